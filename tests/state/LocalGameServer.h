#pragma once
// The local game server run inside the test process on a free port, over its own database file.
// The server's HTTP library flags reach a test only when it links the server library.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"
#include "tests/state/ClientTestSupport.h"

namespace client_test {

/// The admin secret the server is given; the admin requests send it.
inline constexpr const char* kAdminSecret = "test-admin-secret";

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
        config.admin_secret = kAdminSecret;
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

/// The game against the local game server: the server over a database in a folder of the test's
/// own, and the game's run, which ends before the server stops.
class LocalServerTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine.reset();
        local.Stop();
        std::filesystem::remove_all(dir);
    }

    /// Makes the folder ("<prefix>-" and a random tail) and starts the server over it.
    void StartLocal(const std::string& prefix, int threads) {
        dir = std::filesystem::temp_directory_path() / (prefix + "-" + eng::Random::strongHex(6));
        std::filesystem::create_directories(dir);
        StartServer(threads);
    }
    /// Starts the server over the folder's database (again, after `local.Stop()`).
    void StartServer(int threads) {
        local.Start(dir / "game.db", threads);
        port = local.port;
    }
    /// The game's run, its test base this server.
    void StartGame() {
        engine = std::make_unique<eng::Engine>();
        UseTestBase(local.Base());
    }
    /// Posts the JSON text to the server's admin route of that name; the server must take it.
    void Admin(const std::string& what, const std::string& json) {
        httplib::Client admin("127.0.0.1", port);
        admin.set_read_timeout(60, 0); // far above a quiet machine's need
        auto res =
            admin.Post(("/admin/" + what).c_str(), {{"adminsecret", kAdminSecret}}, json, "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    std::filesystem::path dir;
    LocalGameServer local;
    int port = 0;
    std::unique_ptr<eng::Engine> engine;
};

} // namespace client_test
