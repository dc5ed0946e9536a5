/*
 * Checks what a caller of the TCP client hears, and when, against a real peer on the loopback
 * address. Socket work goes on without the frame loop, but the results of connecting, sending and
 * closing are handed over inside engine.step, so the tests alternate frames with short sleeps
 * until a condition holds. The peer side is driven by plain accept, recv and close calls or by a
 * reader thread. The later tests destroy the client while results still wait for delivery, and
 * those results must then be dropped.
 */
#include "engine/TcpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "engine/Engine.h"
#include "tests/engine/LoopbackListener.h"

namespace {

using Listener = nettest::LoopbackListener;

/// Steps frames until the condition holds or 30 s of wall time pass: the network thread may get
/// little of a loaded machine, so the bound is far above what a quiet one needs.
bool stepUntil(eng::Engine& engine, const std::function<bool()>& done) {
    // The steady clock does not jump when the system time is changed, so the limit stays a real 30
    // s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end) {
        // The frame length matches the 5 ms sleep, which leaves the processor to the network
        // thread between frames.
        engine.step(0.005f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more after the loop, so a condition met by the very last frame still counts as
    // success.
    return done();
}

} // namespace

TEST(TcpClient, SendsQueuedBytesInOrderAfterConnecting) {
    eng::Engine engine;
    Listener listener;
    std::vector<std::uint8_t> expected;
    // The peer must read on its own thread: 300000 bytes may be more than the socket buffers hold,
    // and the sends could then not finish while this thread is busy stepping frames.
    auto reader = std::async(std::launch::async, [&] { return listener.acceptAndRead(3 * 100000); });
    eng::TcpClient client;
    std::optional<bool> connected;
    int sendsDone = 0;
    // Sent before the connection exists: they wait for it.
    for (int i = 0; i < 3; ++i) {
        // The chunks are filled with 'a', 'b' and 'c' in turn, so a swapped or interleaved chunk
        // shows up in the comparison.
        std::vector<std::uint8_t> chunk(100000, std::uint8_t('a' + i));
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        // Adds 1 for a success and 0 for a failure, so the count reaches 3 only when the three
        // sends have all succeeded.
        client.sendAsync(chunk, [&](bool ok) { sendsDone += ok; });
    }
    client.connectAsync("127.0.0.1", listener.port, [&](bool ok, const std::string&) { connected = ok; });
    EXPECT_TRUE(stepUntil(engine, [&] { return sendsDone == 3; }));
    EXPECT_EQ(connected, true);
    // Waits for the reader thread to end before comparing.
    EXPECT_EQ(reader.get(), expected);
}

TEST(TcpClient, EventsArriveOnlyInsideStepOnTheMainThread) {
    eng::Engine engine;
    Listener listener;
    eng::TcpClient client;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    client.setClosedHandler([&](const std::string&) {
        events.push_back("closed");
        threads.push_back(std::this_thread::get_id());
    });
    client.connectAsync("127.0.0.1", listener.port, [&](bool ok, const std::string&) {
        events.push_back(ok ? "connected" : "failed");
        threads.push_back(std::this_thread::get_id());
    });
    client.sendAsync({1, 2, 3}, [&](bool ok) {
        events.push_back(ok ? "sent" : "not sent");
        threads.push_back(std::this_thread::get_id());
    });
    // No frame has run yet. These blocking calls return only because connecting and writing need
    // no step; if they did, this thread would wait here for itself.
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    std::uint8_t got[3] = {};
    // MSG_WAITALL keeps recv waiting for the three bytes instead of returning with the first part.
    ASSERT_EQ(::recv(peer, got, sizeof got, MSG_WAITALL), 3);
    // The connection is made and the bytes are written, but nobody heard yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(events.empty());
    // The client's own state follows the delivered events, not the socket: the peer already holds
    // the bytes, yet connected() stays false until a step reports the connection.
    EXPECT_FALSE(client.connected());
    // The peer may read the bytes before the network thread has handed over the send's end, so
    // frames go on until both are heard.
    EXPECT_TRUE(stepUntil(engine, [&] { return events.size() >= 2; }));
    // The send was queued before the connection was made, but its result must come after the
    // connect result.
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "sent"}));
    EXPECT_TRUE(client.connected());
    ::close(peer);
    EXPECT_TRUE(stepUntil(engine, [&] { return events.size() == 3; }));
    EXPECT_EQ(events.back(), "closed");
    EXPECT_FALSE(client.connected());
    for (auto id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(TcpClient, RefusedOrBadAddressReportsFailureAndSendsFail) {
    eng::Engine engine;
    const nettest::RefusingPort refusing;
    // Three ways to fail: a port that refuses, text that is not an address, and port 0. Each must
    // end in a callback with ok false and a message, not in silence.
    for (const auto& [ip, port] :
         {std::pair<std::string, int>{"127.0.0.1", refusing.port}, {"not an ip", 1898}, {"127.0.0.1", 0}}) {
        eng::TcpClient client;
        std::optional<std::pair<bool, std::string>> result;
        client.connectAsync(ip, port, [&](bool ok, const std::string& e) { result = {ok, e}; });
        ASSERT_TRUE(stepUntil(engine, [&] { return result.has_value(); })) << ip << ":" << port;
        EXPECT_FALSE(result->first) << ip << ":" << port;
        EXPECT_FALSE(result->second.empty());
        EXPECT_FALSE(client.connected());
        std::optional<bool> sent;
        // After a failed connect, a send must still get its answer, and the close() that follows
        // may not swallow it. A caller that waits for the result would otherwise wait forever.
        client.sendAsync({1, 2, 3}, [&](bool ok) { sent = ok; });
        client.close();
        EXPECT_TRUE(stepUntil(engine, [&] { return sent.has_value(); }));
        EXPECT_EQ(sent, false);
    }
}

TEST(TcpClient, PeerClosingEndsTheConnection) {
    eng::Engine engine;
    Listener listener;
    eng::TcpClient client;
    std::optional<bool> connected;
    client.connectAsync("127.0.0.1", listener.port, [&](bool ok, const std::string&) { connected = ok; });
    ::close(::accept(listener.fd, nullptr, nullptr));
    // The peer may have closed before the first frame, but the successful connect is still
    // reported first, and the loss of the connection is noticed after that.
    ASSERT_TRUE(stepUntil(engine, [&] { return connected.has_value(); }));
    EXPECT_TRUE(*connected);
    EXPECT_TRUE(stepUntil(engine, [&] { return !client.connected(); }));
    std::optional<bool> sent;
    // A send on a connection that has ended is answered with false through a later step, as after
    // a failed connect.
    client.sendAsync({1}, [&](bool ok) { sent = ok; });
    EXPECT_TRUE(stepUntil(engine, [&] { return sent.has_value(); }));
    EXPECT_EQ(sent, false);
}

TEST(TcpClient, DestroyedClientCallsNothingMore) {
    eng::Engine engine;
    Listener listener;
    bool called = false;
    {
        eng::TcpClient client;
        client.connectAsync("127.0.0.1", listener.port, [&](bool, const std::string&) { called = true; });
        client.sendAsync({1}, [&](bool) { called = true; });
        ::close(::accept(listener.fd, nullptr, nullptr));
        // Gives the network thread time to finish connecting and sending, so that results are
        // waiting when the client is destroyed at the end of this block. The step after it must
        // not deliver them.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    engine.step(0.01f);
    EXPECT_FALSE(called);
}

TEST(TcpClient, ACallbackMayDestroyItsClient) {
    eng::Engine engine;
    Listener listener;
    auto client = std::make_unique<eng::TcpClient>();
    bool sendHeard = false;
    // Destroys the client from inside its own callback. Delivery must not touch the client after
    // this returns, and the send result queued behind it has to be dropped.
    client->connectAsync("127.0.0.1", listener.port, [&](bool, const std::string&) { client.reset(); });
    client->sendAsync({1}, [&](bool) { sendHeard = true; });
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    std::uint8_t got = 0;
    ASSERT_EQ(::recv(peer, &got, 1, MSG_WAITALL), 1); // connected and sent: both events wait
    EXPECT_TRUE(stepUntil(engine, [&] { return !client; }));
    // One more frame, in case the send result was held over instead of being dropped.
    engine.step(0.01f);
    EXPECT_FALSE(sendHeard);
    ::close(peer);
}
