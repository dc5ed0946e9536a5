#pragma once
// A player in memory with the chat client, and the real chat server when a test needs the peer.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/settings/csStaticGameSetting.h"
#include "engine/Engine.h"
#include "social/csZavikSimpleChatManager.h"
#include "tests/engine/ChatServerProcess.h"
#include "tests/state/MemoryPlayer.h"

namespace chat_test {

/// A received record as the server relays it.
inline std::string Record(const std::string& type, const std::string& id, const std::string& message) {
    return nlohmann::json{
        {"MessageType", type}, {"UserID", id}, {"UserNick", "nick_" + id}, {"UserMessage", message}}
        .dump();
}

class ChatTest : public ::testing::Test {
protected:
    void SetUp() override { memory_player::Start(engine); }

    /// The real server on a port of its own, and the client connected to it. False when the test
    /// was skipped (no server packages) or failed, so the caller returns: a skip inside a helper
    /// does not end the test.
    [[nodiscard]] bool ConnectToServer() {
        StartServer();
        if (IsSkipped() || HasFatalFailure()) return false;
        chat = csZavikSimpleChatManager::GetInstance();
        const bool ready = StepUntil([&] { return chat->Ready; });
        EXPECT_TRUE(ready) << "the client did not connect";
        return ready;
    }
    /// The real server on a port of its own, which a chat client made after this connects to.
    void StartServer() {
        if (auto why = nettest::ChatServerProcess::missing(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(server.start());
        csStaticGameSetting::Settings().chatServerPort = server.port();
    }
    /// Steps frames of real time until the condition holds or `seconds` of wall time pass. The
    /// default is far above what a quiet machine needs: the client and the server share a loaded one.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine.step(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    /// Waits up to `seconds` of wall time, without stepping a frame, until the server got at least
    /// `count` records on one event: the client sends on its own thread, and a loaded machine can
    /// take a while to relay.
    bool WaitForReceived(const std::string& event, size_t count, double seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Received(event).size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Received(event).size() >= count;
    }
    /// The records the server got on one event.
    nlohmann::json Received(const std::string& event) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& r : server.received())
            if (r["event"] == event) out.push_back(r["data"]);
        return out;
    }

    eng::Engine engine;
    nettest::ChatServerProcess server;
    csZavikSimpleChatManager* chat = nullptr;
};

} // namespace chat_test
