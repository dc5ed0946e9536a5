#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng {

class SocketIoClient;

/// The Socket.IO clients of one engine; `Engine::step` polls them right after TCP.
class SocketIoClients {
public:
    void add(SocketIoClient* client);
    void remove(SocketIoClient* client);
    /// Delivers every client's events; a handler may create or destroy clients.
    void poll();

private:
    std::vector<SocketIoClient*> mClients;
    bool mPolling = false;
    bool mHoles = false;
};

/// What a client is told to connect with; copied in before `connect`.
struct SocketIoSettings {
    std::string IP = "127.0.0.1";
    int port = 8484;
    /// TLS is not offered: a client told to use it refuses to connect and says so.
    bool sslEnabled = false;
    /// Milliseconds of wait in the connection loop; a retry after a loss waits at least a second.
    int reconnectDelay = 5;
    float ackExpirationTime = 1800;
    /// Seconds between the client's pings, and how long it waits for the pong before it drops
    /// the connection and reconnects.
    float pingInterval = 25;
    float pingTimeout = 60;
};

/// One Socket.IO connection over Engine.IO 3, websocket only, at
/// "ws://IP:port/socket.io/?EIO=3&transport=websocket". The server opens the default namespace by
/// itself ("40"), so the client never asks for it. The socket lives on the client's own thread;
/// every handler runs in `poll`, which the engine running when the client was made calls inside
/// `step()` on the main thread. After a loss it connects again by itself until `close`.
class SocketIoClient {
public:
    /// A frame longer than this drops the connection (it connects again); an event nested deeper
    /// is dropped unread. Both are logged as errors.
    static constexpr std::size_t kMaxFrameBytes = 256 * 1024;
    static constexpr int kMaxEventDepth = 32;

    /// Gets the event's first argument as raw JSON text (empty when the event had none).
    using Handler = std::function<void(const std::string& data)>;

    SocketIoClient();
    /// Closes the connection; events not yet delivered are dropped.
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    void setSettings(const SocketIoSettings& settings) { mSettings = settings; }
    const SocketIoSettings& settings() const { return mSettings; }
    /// "ws://" + IP + ":" + port + the Engine.IO 3 websocket path.
    std::string url() const;

    /// Starts connecting; once only. "connect" is raised when the server has opened the namespace,
    /// "disconnect" (with the reason as data) when a connection that was open is lost.
    void connect();
    /// Closes the connection and stops reconnecting.
    void close();
    /// True from the delivery of "connect" until "disconnect" or `close`.
    bool connected() const { return mConnected; }

    /// Sends an event whose one argument is `json` inserted as it stands, so the server receives
    /// an object and not a string. Text that is not one JSON value is refused and logged, so a
    /// caller's text can never add arguments or packets. Dropped while not connected.
    bool emit(const std::string& event, const std::string& json = {});
    /// Adds a handler of an event; the id it gives takes it off again.
    int on(const std::string& event, Handler handler);
    void off(const std::string& event, int id);

    /// Delivers the events that came in since the last poll, in order.
    void poll();

    /// The Engine.IO text of an event packet: "42" + ["event", json]; empty when `json` is not
    /// one JSON value.
    static std::string eventPacket(std::string_view event, std::string_view json);

private:
    struct Event {
        enum class Kind { Connect, Disconnect, Message, Refused } kind;
        std::string name;
        std::string data;
    };
    struct Network;
    struct Subscription {
        std::string event;
        int id;
        Handler handler;
    };
    void post(Event event);
    void deliver(const std::string& name, const std::string& data);
    void log(const std::string& message, bool error);

    SocketIoSettings mSettings;
    std::weak_ptr<SocketIoClients> mOwner;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true); // a handler may destroy us
    // Main thread only.
    std::vector<Subscription> mSubscriptions;
    int mNextId = 1;
    bool mConnected = false;
    bool mStarted = false;
    std::vector<Event> mDelivering;
    // Shared with the network thread.
    std::mutex mMutex;
    std::vector<Event> mEvents;
    std::unique_ptr<Network> mNetwork;
    std::thread mThread;
};

} // namespace eng
