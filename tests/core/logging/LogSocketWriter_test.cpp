/*
 * Checks the writer that sends log records over TCP, against a loopback listener or a port that
 * refuses. Records logged through Debug queue up in the connection manager; engine steps let it
 * connect and take them off the queue, while a network thread does its work between frames. The
 * tests therefore log first, fetch the connection from the writer, and step the engine until the
 * wanted state is reached. On the wire each record is a length and a body, which the tests take
 * apart again.
 */
#include "core/logging/MLogSocketWriter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/engine/LoopbackListener.h"

#include "core/logging/MClientSocketManager.h"
#include "core/logging/MLogData.h"
#include "core/logging/MLogger.h"
#include "tests/core/LogTestSupport.h"

using logtest::LogRun;

namespace {

using Listener = nettest::LoopbackListener;

std::string socketSettings(int port) {
    return logtest::settingsWith("<MLogWriter xsi:type=\"MLogSocketWriter\"><ip>127.0.0.1</ip><port>" +
                                 std::to_string(port) + "</port></MLogWriter>");
}

// Call it after the first log call, which loads the settings; before that, at(0) throws. The cast
// is unchecked and holds only because socketSettings puts the socket writer first.
std::shared_ptr<MClientSocketManager> connection() {
    return static_cast<MLogSocketWriter&>(*Debug::activeLoggerList().at(0)->writerList.at(0)).connection();
}

/// Steps the engine until the condition holds, giving the network thread time between frames, for
/// at most 30 s of wall time: far above a quiet machine's need, for a loaded one.
template <class F> bool stepUntil(eng::Engine& engine, F condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        engine.step(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more look after the deadline, so a condition met by the very last step still counts.
    return condition();
}

/// Reads frames from the peer until `count` have arrived.
std::vector<std::vector<std::uint8_t>> readFrames(int peer, std::size_t count) {
    // Bytes are kept between reads, because TCP may deliver half a frame or several at once.
    std::vector<std::uint8_t> buffer;
    std::vector<std::vector<std::uint8_t>> frames;
    std::uint8_t chunk[4096];
    while (frames.size() < count) {
        // Blocks until data comes. A closed or failed connection ends the loop early, so callers
        // must check how many frames they got.
        const auto n = ::recv(peer, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.insert(buffer.end(), chunk, chunk + n);
        while (buffer.size() >= 4) {
            // Little-endian: 2C 01 00 00 gives 44 + 256 = 300. The top byte is widened before its
            // shift, since shifting it as an int could run into the sign bit.
            const std::uint32_t len =
                buffer[0] | buffer[1] << 8 | buffer[2] << 16 | std::uint32_t(buffer[3]) << 24;
            if (buffer.size() < 4 + len) break;
            frames.emplace_back(buffer.begin() + 4, buffer.begin() + 4 + len);
            buffer.erase(buffer.begin(), buffer.begin() + 4 + len);
        }
    }
    return frames;
}

} // namespace

// 300 is 0x012C, so the low byte 2C comes first; two non-zero bytes make a swapped order visible.
// The length counts the body alone, not its own four bytes.
TEST(MLogSocketWriter, FrameIsALittleEndianLengthAndTheBody) {
    const std::vector<std::uint8_t> body(300, 0x5A);
    const auto frame = MClientSocketManager::Frame(body);
    ASSERT_EQ(frame.size(), 304u);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 4),
              (std::vector<std::uint8_t>{0x2C, 0x01, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin() + 4, frame.end()), body);
}

TEST(MLogSocketWriter, RecordsWrittenBeforeTheConnectionArriveInOrderOnePerFrame) {
    Listener listener;
    const auto settings = socketSettings(listener.port);
    LogRun run(&settings);
    for (int i = 0; i < 10; ++i)
        Debug::LogWarning("record " + std::to_string(i));
    auto conn = connection();
    ASSERT_TRUE(conn);
    // Nothing has been connected yet, so all ten are still waiting. The 50 steps that follow add
    // up to 2.5 s of engine time, within the quiet period.
    EXPECT_EQ(conn->queuedCount(), 10u);
    // Nothing is tried in the first 3 seconds.
    for (int i = 0; i < 50; ++i)
        run.engine->step(0.05f);
    EXPECT_FALSE(conn->connected());
    ASSERT_TRUE(stepUntil(*run.engine, [&] { return conn->connected(); }));
    // The system completes the handshake for a listening socket by itself, so the client can be
    // connected before accept is called.
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    const auto before = conn->queuedCount();
    run.engine->step(0.05f);
    EXPECT_GE(before - conn->queuedCount(), 0u);
    EXPECT_LE(before - conn->queuedCount(), 1u);
    // Empty the queue before reading: readFrames blocks this thread, and no frame would run
    // meanwhile to send the rest.
    ASSERT_TRUE(stepUntil(*run.engine, [&] { return conn->queuedCount() == 0; }));
    const auto frames = readFrames(peer, 10);
    ::close(peer);
    ASSERT_EQ(frames.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const auto record = MLogData::FromBytes(frames[std::size_t(i)]);
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->message, "record " + std::to_string(i));
        EXPECT_EQ(record->level, MLogLevel::WARNING);
        ASSERT_GE(record->stackDataList.size(), 1u);
        EXPECT_EQ(record->stackDataList[0].filePath, std::string(__FILE__));
    }
}

TEST(MLogSocketWriter, WithNoViewerOneWarningNoFramesAndABoundedQueue) {
    const nettest::RefusingPort refusing;
    const int port = refusing.port;
    const auto settings = socketSettings(port);
    LogRun run(&settings);
    Debug::Log("first");
    auto conn = connection();
    const std::string warning =
        "[MLogSocketWriter] SocketException : can not connect to 127.0.0.1:" + std::to_string(port);
    auto warnings = [&] {
        int n = 0;
        for (auto& l : run.engine->console().lines())
            n += l.type == eng::LogType::Warning && l.text == warning;
        return n;
    };
    std::vector<std::thread::id> warnedOn;
    // The hook notes which thread each warning is logged on; it is added before the first step so
    // that none is missed.
    const int hook =
        run.engine->console().addHook([&](const std::string& text, const std::string&, eng::LogType) {
            if (text == warning) warnedOn.push_back(std::this_thread::get_id());
        });
    ASSERT_TRUE(stepUntil(*run.engine, [&] { return warnings() > 0; }));
    // Two more seconds of engine time, in which a failed connection must not repeat its warning.
    for (int i = 0; i < 40; ++i)
        run.engine->step(0.05f);
    EXPECT_EQ(warnings(), 1);
    // Removed before the flood of records below, which has nothing to do with the warning.
    run.engine->console().removeHook(hook);
    EXPECT_EQ(warnedOn, std::vector<std::thread::id>{std::this_thread::get_id()}) << "told inside a frame";
    EXPECT_FALSE(conn->connected());
    // With "first" still queued, this makes kMaxQueued + 100 records: the queue stays at its limit
    // and exactly 100 are counted as dropped.
    for (int i = 0; i < int(MClientSocketManager::kMaxQueued) + 99; ++i)
        Debug::Log("r" + std::to_string(i));
    EXPECT_EQ(conn->queuedCount(), MClientSocketManager::kMaxQueued);
    EXPECT_EQ(conn->droppedCount(), 100u);
}

// A port of 0 means unset: SetDefault falls back to 1898 and also stores it in the shared setting,
// while an address already given there is taken over.
TEST(MLogSocketWriter, DefaultsComeFromTheSharedSettings) {
    LogRun run(nullptr);
    MClientSocketManager::ip() = "10.1.2.3";
    MClientSocketManager::port() = 0;
    MLogSocketWriter writer;
    writer.SetDefault();
    EXPECT_EQ(writer.ip, "10.1.2.3");
    EXPECT_EQ(writer.port, 1898);
    EXPECT_EQ(MClientSocketManager::port(), 1898);
}
