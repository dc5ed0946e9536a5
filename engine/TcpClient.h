#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class TcpClient;

/// The TCP clients of one engine; `Engine::step` polls them right after HTTP.
class TcpClients {
public:
    void add(TcpClient* client);
    void remove(TcpClient* client);
    /// Delivers every client's events; a callback may create or destroy clients.
    void poll();

private:
    std::vector<TcpClient*> mClients;
    bool mPolling = false;
    bool mHoles = false;
};

/// A TCP client socket with asynchronous connect and send over IPv4. The network work runs on
/// the client's own thread, but every callback runs in `poll`, which the engine running when the
/// client was made calls inside `step()` on the main thread (a client made outside a run is
/// polled by its owner). Whatever the peer sends is read and thrown away.
class TcpClient {
public:
    /// `ok` false with the system's error text when the connection could not be made.
    using ConnectDone = std::function<void(bool ok, const std::string& error)>;
    /// `ok` false when the connection broke before every byte was written.
    using SendDone = std::function<void(bool ok)>;
    /// A connection that was made has ended from the other side or by an error.
    using Closed = std::function<void(const std::string& reason)>;

    /// Made on the main thread.
    TcpClient();
    /// Closes the socket; callbacks not yet delivered are dropped.
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    /// Starts connecting to a dotted IPv4 address; gives up after `timeoutSeconds`. Once only.
    void connectAsync(const std::string& ip, int port, ConnectDone done, double timeoutSeconds = 10);
    /// Queues the bytes behind earlier sends; `done` runs once all are written or the send failed.
    /// A send before the connection is made waits for it.
    void sendAsync(std::vector<std::uint8_t> bytes, SendDone done = {});
    void setClosedHandler(Closed closed) { mClosed = std::move(closed); }
    /// True from the delivery of a successful connect until the connection ends or is closed.
    bool connected() const { return mConnected; }
    /// Closes the socket; pending sends complete with false at the next poll.
    void close();
    /// Delivers the events that came in since the last poll, in order.
    void poll();

private:
    struct Pending {
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
        SendDone done;
    };
    /// What the network thread hands to the main thread.
    struct Event {
        enum class Kind { Connect, Sent, Closed } kind;
        bool ok = false;
        std::string text;
        SendDone done;
    };
    void run(std::string ip, int port, double timeoutSeconds);
    bool runConnection(const std::string& ip, int port, double timeoutSeconds);
    void post(Event event);
    void failPending();
    void wake();

    std::weak_ptr<TcpClients> mOwner;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true); // a callback may destroy us
    // Main thread only.
    ConnectDone mConnectDone;
    Closed mClosed;
    bool mConnected = false;
    bool mClosing = false;
    std::vector<Event> mDelivering;
    // Shared with the network thread.
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::deque<Pending> mPending;
    std::vector<Event> mEvents;
    int mWake[2] = {-1, -1};
};

} // namespace eng
