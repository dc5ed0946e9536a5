#pragma once
// The local chat server (server/chat, the npm Socket.IO server on node) as a child process on a
// port of its own, for the tests that need the real peer; its admin calls act as the other side.

#include <httplib.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

namespace nettest {

class ChatServerProcess {
public:
    /// Why the server cannot run here (node or the npm packages missing), empty when it can.
    static std::string missing() {
        const std::filesystem::path dir = std::filesystem::path(GAME_SOURCE_DIR) / "server/chat";
        if (!std::filesystem::exists(dir / "node_modules/socket.io"))
            return "server/chat/node_modules is missing: run scripts/setup.sh";
        if (std::system("command -v node >/dev/null 2>&1") != 0)
            return "node is not installed: run scripts/setup.sh";
        return {};
    }

    /// Starts on `port` (0: a free one) and waits until it listens.
    bool start(int port = 0) {
        char name[] = "/tmp/chat_server_XXXXXX";
        const int log = ::mkstemp(name);
        if (log < 0) return false;
        mLog = name;
        const std::string script = std::string(GAME_SOURCE_DIR) + "/server/chat/chat_server.js";
        const std::string portText = std::to_string(port);
        mPort = 0;
        std::random_device random;
        mSecret = "test-" + std::to_string(random()) + std::to_string(random());
        mPid = ::fork();
        if (mPid == 0) {
            ::setenv("CHAT_SERVER_ADMIN_SECRET", mSecret.c_str(), 1);
            ::dup2(log, STDOUT_FILENO);
            ::close(log);
            ::execlp("node", "node", script.c_str(), "--port", portText.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(log);
        // Node may take many seconds to start on a loaded machine; a child that ended will not.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (mPort == 0 && std::chrono::steady_clock::now() < end && running()) {
            std::ifstream in(mLog);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto at = text.find("listening on 127.0.0.1:");
            if (at != std::string::npos)
                mPort = std::atoi(text.c_str() + at + 23);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return mPort > 0;
    }
    void stop() {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            ::waitpid(mPid, nullptr, 0);
            mPid = -1;
        }
        if (!mLog.empty()) std::filesystem::remove(mLog);
        mLog.clear();
    }
    ~ChatServerProcess() { stop(); }

    int port() const { return mPort; }
    /// The admin requests' secret, given to the server at start.
    const std::string& secret() const { return mSecret; }
    /// Whether the process still runs.
    bool running() const { return mPid > 0 && ::waitpid(mPid, nullptr, WNOHANG) == 0; }
    /// Sends one record to every client as "OnReceiveData".
    bool emit(const nlohmann::json& record) {
        httplib::Client c = admin();
        auto r = c.Post("/admin/emit", {{"adminsecret", mSecret}}, record.dump(), "application/json");
        return r && r->status == 200;
    }
    /// Every record the clients sent: [{"event": ..., "data": ...}].
    nlohmann::json received() {
        httplib::Client c = admin();
        auto r = c.Get("/admin/received", {{"adminsecret", mSecret}});
        return r && r->status == 200 ? nlohmann::json::parse(r->body, nullptr, false)
                                     : nlohmann::json::array();
    }

private:
    /// A client for the admin calls, patient with a server that shares a loaded machine.
    httplib::Client admin() const {
        httplib::Client c("127.0.0.1", mPort);
        c.set_connection_timeout(30);
        c.set_read_timeout(30);
        c.set_write_timeout(30);
        return c;
    }

    pid_t mPid = -1;
    int mPort = 0;
    std::string mLog;
    std::string mSecret;
};

} // namespace nettest
