// The local chat server against clients that break the rules on purpose, over raw websockets so
// that each can send what no game would.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/ChatServerProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nettest::ChatServerProcess;

/// How long a wait for what must come may take: far above a quiet machine's need, as node shares
/// a loaded one. A wait that ends early on what it waits for costs nothing more.
constexpr std::chrono::seconds kPatience{30};

/// One Engine.IO 3 websocket that sends whatever it is told. It always has a read waiting, which
/// runs only while the test waits for frames or for a write.
class RawSocket {
public:
    // Connecting and the handshake block, so they need no running context. The reads and writes
    // after them are asynchronous and progress only while a method here runs mIoc.
    explicit RawSocket(int port) : mWs(mIoc) {
        asio::ip::tcp::resolver resolver(mIoc);
        beast::get_lowest_layer(mWs).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        // Beast fails a read of a message over its limit, and readNext() would take that error for
        // a closed socket.
        mWs.read_message_max(64 * 1024 * 1024);
        mWs.handshake("127.0.0.1", "/socket.io/?EIO=3&transport=websocket");
        mWs.text(true);
        // The first read must be waiting before next() runs the context: with no work pending,
        // run_one_until() returns 0 at once and the wait would end without a frame.
        readNext();
        // The open packet, then the default namespace.
        for (int i = 0; i < 2 && !mClosed; ++i)
            next(kPatience);
    }
    ~RawSocket() {
        beast::error_code ignored;
        // Closing makes the waiting read complete with an error, so that run() below can finish.
        // Its handler uses the members and has to run while they still exist.
        beast::get_lowest_layer(mWs).socket().close(ignored);
        mIoc.restart();
        mIoc.run();
    }

    // Returns only once the write has completed, since the write refers to the caller's frame and
    // the handler to the local flag. Frames that arrive meanwhile are queued by the read handler,
    // and a close seen here sets mClosed. On a closed socket it does nothing.
    void send(const std::string& frame) {
        if (mClosed) return;
        bool done = false;
        mWs.async_write(asio::buffer(frame), [&](beast::error_code ec, std::size_t) {
            done = true;
            if (ec) mClosed = true;
        });
        while (!done) {
            // A context that ran out of work stays stopped until restarted, and run_one() would
            // then return 0 without running a handler.
            mIoc.restart();
            if (mIoc.run_one() == 0) break;
        }
    }
    // In "42", 4 is Engine.IO's message and 2 is Socket.IO's event, so emit("message", "{}") sends
    // 42["message",{}]. The JSON goes in as given, unchecked, which lets a test send any shape.
    void emit(const std::string& event, const std::string& json) {
        send("42[\"" + event + "\"," + json + "]");
    }

    /// The "OnReceiveData" records that arrive within the time (fewer when the socket closes).
    std::vector<std::string> records(std::chrono::milliseconds within) {
        std::vector<std::string> got;
        // One deadline covers all the frames, so a steady stream of them cannot prolong the wait.
        const auto end = std::chrono::steady_clock::now() + within;
        const std::string head = "42[\"OnReceiveData\",";
        for (;;) {
            const auto frame = next(end);
            if (!frame) break;
            // Frames of other kinds are dropped. The cut removes the head and the closing bracket:
            // 42["OnReceiveData",{"a":1}] leaves {"a":1}.
            if (frame->rfind(head, 0) == 0)
                got.push_back(frame->substr(head.size(), frame->size() - head.size() - 1));
        }
        return got;
    }
    /// Whether a record holding the text arrives within the time.
    bool waitFor(const std::string& text, std::chrono::milliseconds within) {
        // Frames up to and including the match are used up, while later ones stay queued. A
        // records() call after this therefore shows only what came after the match.
        const auto end = std::chrono::steady_clock::now() + within;
        while (const auto frame = next(end))
            if (frame->find(text) != std::string::npos) return true;
        return false;
    }
    /// Whether the server closes this socket within the time.
    bool closedWithin(std::chrono::milliseconds within) {
        // Reads on and throws the records away until the socket closes or the time is over.
        // Expecting true ends early, but expecting false costs the whole wait, hence the short
        // times for that.
        records(within);
        return mClosed;
    }
    bool closed() const { return mClosed; }

private:
    std::optional<std::string> next(std::chrono::milliseconds within) {
        return next(std::chrono::steady_clock::now() + within);
    }
    std::optional<std::string> next(std::chrono::steady_clock::time_point end) {
        // Queued frames are handed out even after a close, so what the server sent before it is
        // not lost. The loop checks again after each handler, since one that ran need not have
        // brought a frame.
        while (mFrames.empty() && !mClosed) {
            mIoc.restart();
            if (mIoc.run_one_until(end) == 0) break;
        }
        if (mFrames.empty()) return std::nullopt;
        std::string frame = std::move(mFrames.front());
        mFrames.pop_front();
        return frame;
    }
    // Each completed read queues its frame and starts the next, so one read at most is
    // outstanding, as Beast requires. An error or a closing frame ends the chain.
    void readNext() {
        mWs.async_read(mBuffer, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                mClosed = true;
                return;
            }
            std::string frame = beast::buffers_to_string(mBuffer.data());
            // Beast appends to the buffer, so without this the next frame would begin with the
            // text of this one.
            mBuffer.consume(mBuffer.size());
            // The namespace's disconnect, or the connection's close.
            if (frame == "41" || frame == "1") mClosed = true;
            mFrames.push_back(std::move(frame));
            if (!mClosed) readNext();
        });
    }

    // Declared before the stream built on it, so that it is also destroyed after it.
    asio::io_context mIoc;
    websocket::stream<beast::tcp_stream> mWs;
    beast::flat_buffer mBuffer;
    std::deque<std::string> mFrames;
    bool mClosed = false;
};

std::string Line(const std::string& id, const std::string& nick, const std::string& text) {
    return nlohmann::json{
        {"MessageType", "NormalChat"}, {"UserID", id}, {"UserNick", nick}, {"UserMessage", text}}
        .dump();
}

class ChatServerHostile : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp, so nothing is started and the test body does not run.
        if (auto why = ChatServerProcess::missing(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(server.start());
    }
    /// An honest player still gets a line through.
    bool serves() {
        if (!server.running()) return false;
        RawSocket honest(server.port());
        // The server lives through all the cases, so each check speaks under a fresh id: honest1,
        // honest2 and so on. The check relies on the server sending a line back to its own sender.
        honest.emit("message", Line("honest" + std::to_string(++mHonest), "Honest", "still here"));
        return honest.waitFor("still here", kPatience);
    }
    int status(const std::string& method, const std::string& path, const std::string& secret,
               const std::string& body = {}) {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(kPatience);
        c.set_write_timeout(kPatience);
        httplib::Headers headers;
        // An empty secret leaves the header out altogether, which is a different case from a wrong
        // one.
        if (!secret.empty()) headers.emplace("adminsecret", secret);
        auto r = method == "GET" ? c.Get(path, headers) : c.Post(path, headers, body, "application/json");
        // No answer at all gives -1, which no expected status can match.
        return r ? r->status : -1;
    }
    ChatServerProcess server;
    int mHonest = 0;
};

} // namespace

TEST_F(ChatServerHostile, EachAttackIsRefusedAndTheServerGoesOn) {
    using namespace std::chrono_literals;
    // Well-formed JSON of 40000 characters, so it is the depth and not the syntax or the size that
    // is tried. It serves both the socket and the admin request.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    struct Case {
        const char* name;
        std::function<void()> attack;
    };
    const Case cases[] = {
        {"a record nested 20000 deep closes its socket",
         [&] {
             RawSocket s(server.port());
             s.emit("message", deep);
             EXPECT_TRUE(s.closedWithin(kPatience));
         }},
        {"a record of 900 KB closes its socket",
         [&] {
             RawSocket s(server.port());
             s.emit("message", Line("big", "Big", std::string(900 * 1024, 'x')));
             EXPECT_TRUE(s.closedWithin(kPatience));
         }},
        {"a sender that is not a text closes its socket",
         [&] {
             RawSocket s(server.port());
             s.emit("message", R"({"MessageType":"NormalChat","UserID":{"a":[1]},"UserMessage":"x"})");
             EXPECT_TRUE(s.closedWithin(kPatience));
         }},
        {"a nickname without a sender is taken for no one",
         [&] {
             RawSocket s(server.port());
             s.emit("message", R"({"MessageType":"NormalChat","UserNick":"GM","UserMessage":"x"})");
             EXPECT_TRUE(s.closedWithin(kPatience));
         }},
        {"a flood is cut off before it is all relayed",
         [&] {
             RawSocket listener(server.port());
             RawSocket s(server.port());
             // The sends themselves run the context, so closed() turns true in the middle of the
             // loop once the server cuts the socket off.
             for (int i = 0; i < 300 && !s.closed(); ++i)
                 s.emit("message", Line("flood", "Flood", "spam"));
             EXPECT_TRUE(s.closedWithin(kPatience));
             // The listener has its own context, which did not run during the flood; its backlog
             // is read here.
             EXPECT_LT(listener.records(1s).size(), 100u);
         }},
        {"a second socket cannot speak, join or be reached as a bound player",
         [&] {
             RawSocket seven(server.port());
             seven.emit("message", Line("7", "Seven", "I am seven"));
             // Hearing its own line back shows that the server has handled it, so id 7 is bound
             // before the others try to use it.
             ASSERT_TRUE(seven.waitFor("I am seven", kPatience));
             EXPECT_TRUE(seven.records(500ms).empty());
             RawSocket thief(server.port());
             thief.emit("newUserJoinChannel", Line("7", "UnKnown", ""));
             EXPECT_TRUE(thief.closedWithin(kPatience));
             RawSocket liar(server.port());
             liar.emit("message", Line("7", "Seven", "I am seven too"));
             EXPECT_TRUE(liar.closedWithin(kPatience));
             // A record for user 7 reaches the socket bound to 7 and nobody else.
             RawSocket other(server.port());
             other.emit("message", Line("8", "Eight", "hello"));
             ASSERT_TRUE(other.waitFor("hello", kPatience));
             ASSERT_TRUE(seven.waitFor("hello", kPatience));
             // For this event the UserID names the receiver: socket 8 sends it, and socket 7 gets
             // it.
             other.emit("message_target", Line("7", "UnKnown", "for seven only"));
             EXPECT_TRUE(seven.waitFor("for seven only", kPatience));
             // Neither a second copy for 7 nor an echo to the sender may follow.
             EXPECT_TRUE(seven.records(500ms).empty());
             EXPECT_TRUE(other.records(500ms).empty());
         }},
        {"a bound socket that names another sender or nickname is closed",
         [&] {
             // Stays open to the end of the case, so that the nickname is in use when another id
             // asks for it below.
             RawSocket gm(server.port());
             gm.emit("message", Line("1", "GM", "hello from the GM"));
             RawSocket s(server.port());
             s.emit("message", Line("20", "Twenty", "hi"));
             // The first line has to be accepted, or the close after the changed id would prove
             // nothing.
             ASSERT_FALSE(s.closedWithin(500ms));
             s.emit("message", Line("21", "Twenty", "now I am 21"));
             EXPECT_TRUE(s.closedWithin(kPatience));
             RawSocket nick(server.port());
             nick.emit("message", Line("22", "GM", "I am the GM"));
             EXPECT_TRUE(nick.closedWithin(kPatience));
             // A refused line must not be kept in the server's record either.
             for (const auto& r : server.received())
                 EXPECT_NE(r["data"]["UserMessage"], "I am the GM");
         }},
        {"admin requests need the secret and a bounded body",
         [&] {
             EXPECT_EQ(status("GET", "/admin/received", ""), 403);
             EXPECT_EQ(status("GET", "/admin/received", "wrong"), 403);
             EXPECT_EQ(status("POST", "/admin/emit", "", R"({"UserID":"x"})"), 403);
             // The body is 1048584 bytes, the 1 << 20 letters and 8 of JSON around them. The right
             // secret is given so that the size alone can be the cause.
             EXPECT_EQ(status("POST", "/admin/emit", server.secret(),
                              "{\"a\":\"" + std::string(1 << 20, 'x') + "\"}"),
                       413);
             EXPECT_EQ(status("POST", "/admin/emit", server.secret(), deep), 400);
             EXPECT_EQ(status("GET", "/admin/received", server.secret()), 200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT that fails inside the lambda leaves only that lambda, so the check below and
        // the other cases still run. The case's sockets are closed by then.
        c.attack();
        EXPECT_TRUE(serves());
    }
}

TEST_F(ChatServerHostile, WhatItKeepsIsBounded) {
    // Many well-behaved sockets, each under the flood limit.
    for (int socket = 0; socket < 60; ++socket) {
        RawSocket s(server.port());
        for (int i = 0; i < 25; ++i)
            s.emit("message", Line("k" + std::to_string(socket), "K", std::to_string(i)));
        // Reads for a moment before the socket is closed at the end of the pass.
        s.records(std::chrono::milliseconds(20));
    }
    std::size_t kept = 0;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    // 60 sockets with 25 lines each send 1500, so a record without a bound would pass 1000.
    // Polling allows for a server that is still working through them.
    while ((kept = server.received().size()) < 1000 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Past the bound, more would have come in by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.received().size(), 1000u);
    EXPECT_EQ(kept, 1000u);
    EXPECT_TRUE(serves());
}
