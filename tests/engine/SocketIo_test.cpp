/*
 * Runs the Socket.IO client against a real chat server process and, for traffic that server will
 * not send, against a small scripted peer on a thread of its own. Network work goes on in real
 * time while handlers run inside engine steps, so the tests step frames and sleep until a
 * condition holds. They cover packet building, connecting and reconnecting, handler removal,
 * destruction during delivery, ping time-outs and limits on incoming frames.
 */
#include "engine/SocketIo.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "tests/engine/ChatServerProcess.h"

namespace {

using nettest::ChatServerProcess;

/// Steps frames until the condition holds or about `seconds` of wall time pass. The default is far
/// above what a quiet machine needs, for a loaded one.
bool stepUntil(eng::Engine& engine, const std::function<bool()>& done, double seconds = 30) {
    // The limit is wall time, while the engine is told 0.01 s per step whatever really passed. The
    // short sleep leaves the network and the server time to work between frames.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        engine.step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, so a condition met by the very last step counts even when the time is up.
    return done();
}

/// Connects the client to a peer on the port with its own ping beat.
void connectBeating(eng::SocketIoClient& client, int port, float pingInterval, float pingTimeout) {
    // The settings go in before connect(), and those not set here keep their defaults.
    eng::SocketIoSettings s;
    s.port = port;
    s.pingInterval = pingInterval;
    s.pingTimeout = pingTimeout;
    client.setSettings(s);
    client.connect();
}

class SocketIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, so a machine without the
        // server shows a skip and not a failure.
        if (auto why = ChatServerProcess::missing(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(server.start());
    }
    void connect(eng::SocketIoClient& client) {
        eng::SocketIoSettings s;
        s.port = server.port();
        client.setSettings(s);
        client.connect();
    }
    ChatServerProcess server;
};

} // namespace

TEST(SocketIoPacket, EventDataGoesInAsRawJsonAndNonJsonIsRefused) {
    // The packet starts with 4 for a message and 2 for an event. The event name is escaped as a
    // JSON string, the data is put in unchanged, and empty data leaves the argument out. An empty
    // result means the data was refused.
    EXPECT_EQ(eng::SocketIoClient::eventPacket("message", R"({"a":"1"})"), R"(42["message",{"a":"1"}])");
    EXPECT_EQ(eng::SocketIoClient::eventPacket("say \"hi\"", ""), R"(42["say \"hi\""])");
    // Text that would close the array and add arguments of its own is not one JSON value.
    EXPECT_EQ(eng::SocketIoClient::eventPacket("message", R"({"a":1}],["x")"), "");
    EXPECT_EQ(eng::SocketIoClient::eventPacket("message", "hello"), "");
}

TEST(SocketIoClientUnstarted, NeverConnectsAndDropsEmits) {
    eng::Engine engine;
    eng::SocketIoClient client;
    // With no connection the event is refused at once and false tells the caller.
    EXPECT_FALSE(client.emit("message", "{}"));
    engine.step(0.1f);
    EXPECT_FALSE(client.connected());
    // Built from default settings alone, as connect() was not called. The query asks for the
    // websocket transport directly, without polling first.
    EXPECT_EQ(client.url(), "ws://127.0.0.1:8484/socket.io/?EIO=3&transport=websocket");
}

TEST_F(SocketIoTest, ConnectsWithoutAskingAndRelaysAnObjectBackOnTheMainThread) {
    eng::Engine engine;
    eng::SocketIoClient client;
    int connects = 0;
    std::string got;
    std::thread::id where;
    client.on("connect", [&](const std::string&) { ++connects; });
    client.on("OnReceiveData", [&](const std::string& data) {
        // These locals are written without a lock, which holds only because the handler runs on
        // the thread that steps the engine; the thread id checks just that.
        got = data;
        where = std::this_thread::get_id();
    });
    connect(client);
    ASSERT_TRUE(stepUntil(engine, [&] { return client.connected(); }));
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(client.emit("message", R"({"UserID":"u1","UserMessage":"hi <b>"})"));
    ASSERT_TRUE(stepUntil(engine, [&] { return !got.empty(); }));
    EXPECT_EQ(where, std::this_thread::get_id());
    // The server got an object, not a string, and sent it back as one.
    const auto sent = server.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"]["UserMessage"], "hi <b>");
    EXPECT_EQ(nlohmann::json::parse(got)["UserID"], "u1");
}

TEST_F(SocketIoTest, AHandlerTakenOffHearsNothingMore) {
    eng::Engine engine;
    eng::SocketIoClient client;
    int heard = 0;
    const int id = client.on("OnReceiveData", [&](const std::string&) { ++heard; });
    connect(client);
    ASSERT_TRUE(stepUntil(engine, [&] { return client.connected(); }));
    // Removal needs the event name and the id that on() returned.
    client.off("OnReceiveData", id);
    ASSERT_TRUE(server.emit({{"a", "1"}}));
    // The condition never holds, so this simply runs half a second of frames in which the event
    // could arrive.
    stepUntil(
        engine, [] { return false; }, 0.5);
    EXPECT_EQ(heard, 0);
}

TEST_F(SocketIoTest, ALostServerIsToldAndTheClientConnectsAgainWhenItIsBack) {
    eng::Engine engine;
    eng::SocketIoClient client;
    int connects = 0, disconnects = 0;
    client.on("connect", [&](const std::string&) { ++connects; });
    client.on("disconnect", [&](const std::string&) { ++disconnects; });
    connect(client);
    ASSERT_TRUE(stepUntil(engine, [&] { return client.connected(); }));
    // Kept before the stop, because the client goes on trying this port and the new server must
    // listen there.
    const int port = server.port();
    server.stop();
    ASSERT_TRUE(stepUntil(engine, [&] { return !client.connected(); }));
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(client.emit("message", "{}"));
    ASSERT_TRUE(server.start(port));
    ASSERT_TRUE(stepUntil(engine, [&] { return client.connected(); }));
    // A reconnect tells "connect" again, so a handler for it must expect more than one call.
    EXPECT_EQ(connects, 2);
}

TEST_F(SocketIoTest, DestroyedFromItsOwnHandlerItDeliversNothingMore) {
    eng::Engine engine;
    auto client = std::make_unique<eng::SocketIoClient>();
    int after = 0;
    // The handler destroys the client while the client is still delivering this event. The second
    // handler for the same event must then be left out, and delivery must not touch the destroyed
    // object.
    client->on("connect", [&](const std::string&) { client.reset(); });
    client->on("connect", [&](const std::string&) { ++after; });
    connect(*client);
    ASSERT_TRUE(stepUntil(engine, [&] { return !client; }));
    // One more step gives anything still queued for the client a chance to show itself.
    engine.step(0.01f);
    EXPECT_EQ(after, 0);
}

TEST_F(SocketIoTest, PingsKeepTheConnectionWhileTheServerAnswers) {
    eng::Engine engine;
    eng::SocketIoClient client;
    int disconnects = 0;
    client.on("disconnect", [&](const std::string&) { ++disconnects; });
    // A pong missing for 2.5 s would drop the connection within the wait below, while a loaded
    // machine holding the server's answer back for a second or two does not.
    connectBeating(client, server.port(), 2.5, 2.5);
    ASSERT_TRUE(stepUntil(engine, [&] { return client.connected(); }));
    // Eight seconds hold three beats of 2.5 s. A first ping left unanswered at 2.5 s would end the
    // connection at about 5 s, well inside the wait.
    stepUntil(
        engine, [] { return false; }, 8);
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(disconnects, 0);
}

namespace {

/// A peer that opens the namespace and sends the given frames, for what the real server refuses
/// to send.
class ScriptedPeer {
public:
    // Port 0 lets the system pick a free port. The acceptor already listens when its constructor
    // returns, so a client can connect before the thread reaches accept().
    explicit ScriptedPeer(std::vector<std::string> frames)
        : mAcceptor(mIoc, {boost::asio::ip::tcp::v4(), 0}) {
        mThread = std::thread([this, frames = std::move(frames)] {
            namespace websocket = boost::beast::websocket;
            // Accept, read and write report through this code instead of throwing; an exception
            // leaving the thread would end the whole test program.
            boost::beast::error_code ec;
            boost::asio::ip::tcp::socket socket(mIoc);
            mAcceptor.accept(socket, ec);
            if (ec) return;
            websocket::stream<boost::asio::ip::tcp::socket> ws(std::move(socket));
            ws.accept(ec);
            ws.text(true);
            // The packet 0 opens the session and the 40 after it opens the namespace, as a server
            // would do before sending events.
            ws.write(boost::asio::buffer(std::string(
                         R"(0{"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":60000})")),
                     ec);
            ws.write(boost::asio::buffer(std::string("40")), ec);
            for (const auto& f : frames)
                ws.write(boost::asio::buffer(f), ec);
            // Holds the connection until the client goes.
            boost::beast::flat_buffer buffer;
            // Whatever the client sends, pings included, is read and not answered. The loop ends
            // when the client closes and the read fails.
            while (!ec)
                ws.read(buffer, ec);
        });
    }
    // join() waits for the read loop, which runs until the client has gone. A test must therefore
    // declare the peer before the client: locals are destroyed in reverse order, so the client
    // closes first.
    ~ScriptedPeer() {
        boost::system::error_code ignored;
        mAcceptor.close(ignored);
        mThread.join();
    }
    int port() const { return mAcceptor.local_endpoint().port(); }

private:
    // Declared before the acceptor, which is built from it and must be destroyed before it.
    boost::asio::io_context mIoc;
    boost::asio::ip::tcp::acceptor mAcceptor;
    std::thread mThread;
};

// Looks at error lines only; the same text logged at another level does not count.
bool Logged(eng::Engine& engine, const std::string& part) {
    for (const auto& line : engine.console().lines())
        if (line.type == eng::LogType::Error && line.text.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(SocketIoPing, AServerThatStopsAnsweringIsDroppedAlthoughPingsGoOnInTheMeanTime) {
    // The peer reads every ping and answers none; pings go out more often than the time-out.
    ScriptedPeer peer({});
    eng::Engine engine;
    eng::SocketIoClient client;
    std::string why;
    client.on("disconnect", [&](const std::string& reason) { why = reason; });
    // A ping each second against a limit of 2.5 s: if every new ping restarted the wait, it would
    // never run out and the silent peer would be kept for ever.
    connectBeating(client, peer.port(), 1, 2.5);
    ASSERT_TRUE(stepUntil(engine, [&] { return client.connected(); }));
    EXPECT_TRUE(stepUntil(engine, [&] { return !why.empty(); }));
    EXPECT_NE(why.find("no pong"), std::string::npos) << why;
}

TEST(SocketIoBounds, ADeepEventIsDroppedUnreadAndAHugeFrameDropsTheConnection) {
    // The brackets balance, so this is valid JSON and is dropped for its depth, not for bad
    // syntax.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // Of the four frames only the second may be heard. The first is dropped with the connection
    // kept, the third ends the connection, and the fourth would show that reading went on. The
    // third is 22 bytes over the limit: kMaxFrameBytes of x plus the packet text around them.
    ScriptedPeer peer(
        {"42[\"OnReceiveData\"," + deep + "]", R"(42["OnReceiveData",{"a":"1"}])",
         "42[\"OnReceiveData\",\"" + std::string(eng::SocketIoClient::kMaxFrameBytes, 'x') + "\"]",
         R"(42["OnReceiveData",{"after":"1"}])"});
    eng::Engine engine;
    eng::SocketIoClient client;
    std::vector<std::string> got;
    client.on("OnReceiveData", [&](const std::string& data) { got.push_back(data); });
    eng::SocketIoSettings s;
    s.port = peer.port();
    client.setSettings(s);
    client.connect();
    ASSERT_TRUE(stepUntil(engine, [&] { return Logged(engine, "larger than") && !client.connected(); }))
        << [&] {
               // Built only on failure: the console lines, then the size of each event heard,
               // since the content could be huge.
               std::string all;
               for (const auto& line : engine.console().lines())
                   all += line.text + "\n";
               for (const auto& g : got)
                   all += std::to_string(g.size()) + " ";
               return all;
           }();
    EXPECT_EQ(got, std::vector<std::string>{R"({"a":"1"})"});
    EXPECT_TRUE(Logged(engine, "nested deeper than"));
    EXPECT_FALSE(client.connected());
}
