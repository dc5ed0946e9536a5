#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

/// A TCP client socket with asynchronous connect and send over IPv4. Both complete on the
/// client's own network thread, so their callbacks must only touch thread-safe state. Whatever
/// the peer sends is read and thrown away.
class TcpClient {
public:
    /// `ok` false with the system's error text when the connection could not be made.
    using ConnectDone = std::function<void(bool ok, const std::string& error)>;
    /// `ok` false when the connection broke before every byte was written.
    using SendDone = std::function<void(bool ok)>;

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    /// Starts connecting to a dotted IPv4 address; gives up after `timeoutSeconds`. Once only.
    void connectAsync(const std::string& ip, int port, ConnectDone done, double timeoutSeconds = 10);
    /// Queues the bytes behind earlier sends; `done` runs once all are written or the send failed.
    /// A send before the connection is made waits for it.
    void sendAsync(std::vector<std::uint8_t> bytes, SendDone done = {});
    bool connected() const { return mConnected; }
    /// Closes the socket; pending sends complete with false. The destructor does this too.
    void close();

private:
    struct Pending {
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
        SendDone done;
    };
    void run(std::string ip, int port, ConnectDone done, double timeoutSeconds);
    void runConnection(const std::string& ip, int port, ConnectDone done, double timeoutSeconds);
    void failPending();
    void wake();

    std::thread mThread;
    std::atomic<bool> mConnected{false};
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::deque<Pending> mPending;
    int mWake[2] = {-1, -1};
};

} // namespace eng
