#pragma once

// The local game server in a benchmark's own process, on a free loopback port, over a fresh
// database file of its own.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"

namespace bench_support {

class LocalServer {
public:
    /// `folder` names the database's folder under the temporary folder (the process id is added).
    explicit LocalServer(const std::string& folder) {
        dir_ = std::filesystem::temp_directory_path() / (folder + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        gs::Config config;
        config.port = 0;
        config.db_path = (dir_ / "game.db").string();
        store_ = std::make_unique<gs::Store>(config.db_path);
        clock_ = std::make_unique<gs::Clock>(config.utc_offset_minutes, 0);
        server_ = std::make_unique<gs::GameServer>(config, *store_, *clock_);
        port_ = server_->bind();
        thread_ = std::thread([this] { server_->run(); });
    }
    ~LocalServer() {
        server_->stop();
        thread_.join();
        server_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    gs::Store& store() { return *store_; }
    const gs::Clock& clock() const { return *clock_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<gs::Store> store_;
    std::unique_ptr<gs::Clock> clock_;
    std::unique_ptr<gs::GameServer> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace bench_support
