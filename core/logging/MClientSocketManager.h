#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TcpClient.h"

struct MLogData;
class MRoutiner;
namespace eng {
class Console;
}

/// The one connection to the log viewer: connects once, 3 seconds after it is made, then sends
/// one queued record per frame, each as a 4-byte little-endian length and the record's bytes.
/// The socket's callbacks arrive inside the engine's frame on the main thread; only the queue is
/// shared with other threads, since records may be written from any of them.
class MClientSocketManager : public std::enable_shared_from_this<MClientSocketManager> {
public:
    /// Records kept while the viewer is not there; past this the oldest go.
    static constexpr std::size_t kMaxQueued = 1000;
    static constexpr int kDefaultPort = 1898;

    /// The run's shared viewer address ("" until set) and port (1898 until set).
    static std::string& ip();
    static int& port();
    /// The shared connection, made on first use under the lock `syncRoot`.
    static std::shared_ptr<MClientSocketManager> GetInstance();
    /// The first IPv4 address the device's own host name resolves to, or "".
    static std::string GetHostEntry();
    /// Length prefix and body.
    static std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& body);

    ~MClientSocketManager();

    /// Queues a record; any thread.
    void Write(std::shared_ptr<const MLogData> record);
    std::size_t queuedCount();
    std::size_t droppedCount() const { return mDropped; }
    bool connected() const { return _socket.connected(); }

private:
    void start();
    void connect();
    void sendNext();

    std::string mIp;
    int mPort = kDefaultPort;
    eng::Console* mConsole = nullptr;
    std::mutex mQueueMutex;
    std::deque<std::shared_ptr<const MLogData>> _sendLogDataQueue;
    std::atomic<std::size_t> mDropped{0};
    bool _isSocketWorking = false; // a send is under way; main thread only
    std::shared_ptr<MRoutiner> mConnecting;
    std::shared_ptr<MRoutiner> mSending;
    eng::TcpClient _socket; // last: gone first, so no callback of it outlives the rest
};
