#pragma once

// Runs the game server in-process on a free loopback port, over a database file of its own.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"
#include "tests/server/RawClient.h"

namespace gs_test {

using json = nlohmann::json;

/// The folder of that name under the temporary folder, emptied or made, for a test's database.
inline std::filesystem::path FreshFolder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// The admin secret the test servers are given.
inline constexpr const char* kAdminSecret = "test-admin-secret";

/// A game server in a child process of its own, so a test can kill it in the middle of a write.
struct ForkedServer {
    pid_t pid = -1;
    int port = -1; ///< stays -1 when the child never told its port
};

/// Forks a server over that database file on a free port and waits for the port it bound.
inline ForkedServer ForkServer(const std::string& db_path) {
    ForkedServer forked;
    int pipe_fd[2];
    if (::pipe(pipe_fd) != 0) return forked;
    forked.pid = ::fork();
    if (forked.pid == 0) {
        ::close(pipe_fd[0]);
        gs::Config config;
        config.port = 0;
        gs::Store store(db_path);
        gs::Clock clock;
        gs::GameServer server(config, store, clock);
        int port = server.bind();
        if (::write(pipe_fd[1], &port, sizeof port) != sizeof port) ::_exit(1);
        server.run();
        ::_exit(0);
    }
    ::close(pipe_fd[1]);
    if (forked.pid > 0 && ::read(pipe_fd[0], &forked.port, sizeof forked.port) != sizeof forked.port)
        forked.port = -1;
    ::close(pipe_fd[0]);
    return forked;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = FreshFolder("game_server_test_" + std::to_string(::getpid()) + "_" + info->name());
        db_path_ = (dir_ / "game.db").string();
        start();
    }

    void TearDown() override {
        shut_down();
        std::filesystem::remove_all(dir_);
    }

    /// Settings of a test's own, applied over the fixture's.
    virtual void configure(gs::Config&) {}

    /// Starts the server over the database file (again, after `shut_down`).
    void start() {
        gs::Config config;
        config.port = 0;
        config.db_path = db_path_;
        config.threads = 4;
        config.max_data_bytes = 64 * 1024;
        config.admin_secret = kAdminSecret;
        configure(config);
        store_ = std::make_unique<gs::Store>(db_path_);
        clock_ = std::make_unique<gs::Clock>(config.utc_offset_minutes, 0);
        server_ = std::make_unique<gs::GameServer>(config, *store_, *clock_);
        port_ = server_->bind();
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->run(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        // Far above a quiet machine's need: the sanitizer build and a loaded machine are much slower.
        client_->set_read_timeout(60, 0);
        client_->set_write_timeout(60, 0);
    }

    /// Stops the server and closes its database.
    void shut_down() {
        client_.reset();
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
        store_.reset();
    }

    struct Answer {
        int http = 0;
        std::string body;
        json j; ///< the parsed body (discarded when it is not JSON)
        std::string status() const {
            return j.is_object() && j.contains("status") ? j["status"].get<std::string>() : "";
        }
    };

    Answer post(const std::string& path, const httplib::Params& form, const std::string& token = "") {
        httplib::Headers headers{{"accesstoken", token},
                                 {"device", "A"},
                                 {"dataversion", "0"},
                                 {"appversion", "1.0.0"},
                                 {"package", "DROVEL"}};
        return answer_of(client_->Post(path.c_str(), headers, form));
    }

    Answer post_raw(const std::string& path, const std::string& body, const std::string& type,
                    const std::string& token = "") {
        httplib::Headers headers{{"accesstoken", token}};
        return answer_of(client_->Post(path.c_str(), headers, body, type.c_str()));
    }
    /// The answer of a request (all empty when it never came).
    static Answer answer_of(const httplib::Result& res) {
        Answer a;
        if (!res) return a;
        a.http = res->status;
        a.body = res->body;
        a.j = json::parse(res->body, nullptr, false);
        return a;
    }

    Answer admin(const std::string& what, const json& body, const std::string& secret = kAdminSecret) {
        httplib::Headers headers{{"adminsecret", secret}};
        return answer_of(client_->Post(("/admin/" + what).c_str(), headers, body.dump(), "application/json"));
    }

    /// Logs in as a guest with that id; the access token.
    std::string login(const std::string& id) {
        Answer a = post("/drovel/auth/login",
                        {{"deviceType", "A"}, {"deviceId", id}, {"authType", "guest"}, {"authId", id}});
        EXPECT_EQ(a.status(), "1") << a.body;
        if (a.status() != "1") return "";
        return a.j["result"]["ACCESSTOKEN"].get<std::string>();
    }

    Answer get_all(const std::string& token) {
        return post("/drovel/userdata/getAll", {{"Func", "/drovel/userdata/getAll"}}, token);
    }
    Answer set_all(const std::string& token, const std::string& json_text) {
        return post("/drovel/userdata/setAll", {{"userdata", url_escape(json_text)}}, token);
    }
    Answer set_elements(const std::string& token, const std::string& json_text) {
        return post("/drovel/userdata/setElements", {{"elements", json_text}}, token);
    }
    /// The "DATA" text of a getAll reply exactly as sent.
    static std::string data_text(const Answer& a) {
        const std::string marker = "\"DATA\":";
        auto at = a.body.find(marker);
        if (at == std::string::npos) return "";
        return a.body.substr(at + marker.size(), a.body.size() - at - marker.size() - 2);
    }

    std::filesystem::path dir_;
    std::string db_path_;
    std::unique_ptr<gs::Store> store_;
    std::unique_ptr<gs::Clock> clock_;
    std::unique_ptr<gs::GameServer> server_;
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
    int port_ = 0;
};

} // namespace gs_test
