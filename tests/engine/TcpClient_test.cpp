#include "engine/TcpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "tests/engine/LoopbackListener.h"

namespace {

using Listener = nettest::LoopbackListener;

/// A port nobody listens on: bound once, then released.
int closedPort() {
    Listener l;
    return l.port;
}

} // namespace

TEST(TcpClient, SendsQueuedBytesInOrderAfterConnecting) {
    Listener listener;
    std::vector<std::uint8_t> expected;
    auto reader = std::async(std::launch::async, [&] { return listener.acceptAndRead(3 * 100000); });
    eng::TcpClient client;
    std::promise<bool> connected;
    std::atomic<int> sendsDone{0};
    // Sent before the connection exists: they wait for it.
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> chunk(100000, std::uint8_t('a' + i));
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        client.sendAsync(chunk, [&](bool ok) { sendsDone += ok; });
    }
    client.connectAsync("127.0.0.1", listener.port,
                        [&](bool ok, const std::string&) { connected.set_value(ok); });
    EXPECT_TRUE(connected.get_future().get());
    EXPECT_EQ(reader.get(), expected);
    for (int i = 0; i < 200 && sendsDone < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sendsDone, 3);
}

TEST(TcpClient, RefusedOrBadAddressReportsFailureAndSendsFail) {
    for (const auto& [ip, port] :
         {std::pair<std::string, int>{"127.0.0.1", closedPort()}, {"not an ip", 1898}, {"127.0.0.1", 0}}) {
        eng::TcpClient client;
        std::promise<std::pair<bool, std::string>> result;
        client.connectAsync(ip, port, [&](bool ok, const std::string& e) { result.set_value({ok, e}); });
        auto [ok, error] = result.get_future().get();
        EXPECT_FALSE(ok) << ip << ":" << port;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(client.connected());
        std::promise<bool> sent;
        client.sendAsync({1, 2, 3}, [&](bool ok2) { sent.set_value(ok2); });
        client.close();
        EXPECT_FALSE(sent.get_future().get());
    }
}

TEST(TcpClient, PeerClosingEndsTheConnection) {
    Listener listener;
    eng::TcpClient client;
    std::promise<bool> connected;
    client.connectAsync("127.0.0.1", listener.port,
                        [&](bool ok, const std::string&) { connected.set_value(ok); });
    ::close(::accept(listener.fd, nullptr, nullptr));
    ASSERT_TRUE(connected.get_future().get());
    for (int i = 0; i < 400 && client.connected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(client.connected());
    std::promise<bool> sent;
    client.sendAsync({1}, [&](bool ok) { sent.set_value(ok); });
    EXPECT_FALSE(sent.get_future().get());
}
