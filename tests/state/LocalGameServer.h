#pragma once
// The local game server run inside the test process on a free port, over its own database file.
// The server's HTTP library flags reach a test only when it links the server library.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"

namespace client_test {

struct LocalGameServer {
    std::unique_ptr<gs::Store> store;
    std::unique_ptr<gs::Clock> clock;
    std::unique_ptr<gs::GameServer> server;
    std::thread thread;
    int port = 0;

    /// Starts serving; a second start over the same file is a restart that keeps every write.
    void Start(const std::filesystem::path& dbPath, int threads = 2) {
        gs::Config config;
        config.port = 0;
        config.db_path = dbPath.string();
        config.threads = threads;
        store = std::make_unique<gs::Store>(config.db_path);
        clock = std::make_unique<gs::Clock>(config.utc_offset_minutes, 0);
        server = std::make_unique<gs::GameServer>(config, *store, *clock);
        port = server->bind();
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->run(); });
    }
    void Stop() {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        server.reset();
        store.reset();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
    ~LocalGameServer() { Stop(); }
};

} // namespace client_test
