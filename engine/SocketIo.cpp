/*
 * Runs a Socket.IO client over a websocket, with the network work of each connection on a thread
 * of its own. Incoming frames are parsed there and posted as events to a queue under a mutex;
 * poll() empties that queue on the caller's thread and runs the subscribed handlers. Outgoing
 * packets take the other way, built by emit() and posted to the network thread. A lost connection
 * is tried again after a pause until close() stops the thread and joins it.
 */
#include "engine/SocketIo.h"

#include <algorithm>
#include <chrono>
#include <deque>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/JsonDepth.h"
#include "engine/Log.h"

namespace eng {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

void SocketIoClients::add(SocketIoClient* client) {
    mClients.push_back(client);
}

// During a poll the entry is only set to null, because erasing it would shift the list under the
// running index and skip a client. poll() sweeps the nulls out once its loop is done.
void SocketIoClients::remove(SocketIoClient* client) {
    for (auto& c : mClients)
        if (c == client) c = nullptr;
    mHoles = true;
    if (!mPolling) std::erase(mClients, nullptr);
}

void SocketIoClients::poll() {
    mPolling = true;
    // The size is read each round, so a client added by a handler is polled in the same pass.
    for (std::size_t i = 0; i < mClients.size(); ++i)
        if (mClients[i]) mClients[i]->poll();
    mPolling = false;
    if (mHoles) {
        mHoles = false;
        std::erase(mClients, nullptr);
    }
}

/// The connection's side on its own thread: every member is touched only by handlers of `ioc`,
/// which runs on that thread; the main thread reaches it only through `asio::post`.
struct SocketIoClient::Network {
    // Copies what it needs, so later changes to the settings do not reach a running connection.
    // Intervals are in seconds and held to at least one: 0.5 becomes 1000 ms, 25 becomes 25000 ms.
    Network(SocketIoClient& client, const SocketIoSettings& s)
        : client(client), host(s.IP), port(s.port),
          pingEvery(std::chrono::milliseconds(std::int64_t(std::max(1.0f, s.pingInterval) * 1000))),
          pongWithin(std::chrono::milliseconds(std::int64_t(std::max(1.0f, s.pingTimeout) * 1000))),
          // A lost server is asked again no faster than once a second, whatever the loop's wait.
          retryAfter(std::chrono::milliseconds(std::max(1000, s.reconnectDelay))) {}

    SocketIoClient& client;
    const std::string host;
    const int port;
    const std::chrono::milliseconds pingEvery, pongWithin, retryAfter;
    asio::io_context ioc;
    // Keeps ioc.run() from returning while no operation is pending; stop() gives it up so that the
    // thread can end.
    asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
    tcp::resolver resolver{ioc};
    asio::steady_timer retry{ioc}, ping{ioc}, pong{ioc};
    // The stream of the last attempt is kept one attempt longer, so handlers it aborted never
    // outlive it.
    std::unique_ptr<websocket::stream<beast::tcp_stream>> ws, previous;
    beast::flat_buffer buffer;
    std::deque<std::string> out;
    bool writing = false;
    bool open = false;      // the websocket is up
    bool announced = false; // "connect" was posted for this connection
    bool stopping = false;
    bool awaitingPong = false; // a ping went out and its pong has not come
    bool reportedFailure = false;
    // Goes up with each attempt, failure and stop. Handlers carry the value they were started with
    // and do nothing once it differs, since a cancelled operation's handler still runs and may
    // even report success.
    int generation = 0;

    void attempt() {
        // The retry timer may already have fired when stop() cancels it, so its handler can still
        // arrive here.
        if (stopping) return;
        const int gen = ++generation;
        previous = std::move(ws);
        ws = std::make_unique<websocket::stream<beast::tcp_stream>>(ioc);
        buffer.clear();
        resolver.async_resolve(
            host, std::to_string(port), [this, gen](error_code ec, tcp::resolver::results_type r) {
                if (gen != generation || stopping) return;
                if (ec) return fail("cannot resolve " + host + ": " + ec.message());
                // Ten seconds for the TCP connection, and a new ten for the handshake below. The
                // limit is lifted once the websocket is up, where silence is normal and the ping
                // time-out finds a dead server.
                beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(*ws).async_connect(r, [this, gen](error_code ec,
                                                                          const tcp::endpoint&) {
                    if (gen != generation || stopping) return;
                    if (ec) return fail(ec.message());
                    beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
                    ws->async_handshake(host + ":" + std::to_string(port),
                                        "/socket.io/?EIO=3&transport=websocket", [this, gen](error_code ec) {
                                            if (gen != generation || stopping) return;
                                            if (ec) return fail("handshake: " + ec.message());
                                            beast::get_lowest_layer(*ws).expires_never();
                                            ws->text(true);
                                            ws->read_message_max(SocketIoClient::kMaxFrameBytes);
                                            // Frames may be sent from here on, but the client
                                            // counts as connected only when the server's "40"
                                            // packet arrives.
                                            open = true;
                                            read(gen);
                                        });
                });
            });
    }

    void read(int gen) {
        ws->async_read(buffer, [this, gen](error_code ec, std::size_t) {
            if (gen != generation || stopping) return;
            // An oversized frame is reported and then falls through to fail(), so it also costs
            // the connection.
            if (ec == websocket::error::message_too_big)
                refused("a frame larger than " + std::to_string(SocketIoClient::kMaxFrameBytes) + " bytes");
            if (ec) return fail(ec == websocket::error::closed ? "closed by the server" : ec.message());
            std::string frame = beast::buffers_to_string(buffer.data());
            // async_read appends to the buffer, so the old frame must go before the next read.
            buffer.consume(buffer.size());
            frame_in(frame);
            // The frame may have led to fail(), which moves the generation on; reading again then
            // would use a closed stream.
            if (gen == generation && open) read(gen);
        });
    }

    // The first character is the frame type. In 42["chat",1] the 4 marks a message, and
    // 2["chat",1] goes on to packet(). An empty or unknown frame is ignored.
    void frame_in(const std::string& frame) {
        if (frame.empty()) return;
        switch (frame[0]) {
        case '0': // open: the client keeps the beat
            armPing(generation);
            break;
        case '1':
            return fail("closed by the server");
        case '2':
            send("3");
            break;
        case '3':
            // Lets the next ping start a new time-out.
            awaitingPong = false;
            pong.cancel();
            break;
        case '4':
            packet(frame.substr(1));
            break;
        default:
            break;
        }
    }

    void packet(const std::string& p) {
        if (p.empty()) return;
        std::size_t at = 1;
        // Only the default namespace is ours.
        if (at < p.size() && p[at] == '/') {
            const auto comma = p.find(',', at);
            // For 2/,["a"] the name is "/" and reading goes on after the comma; for 2/admin,["a"]
            // the packet is dropped.
            if (p.compare(at, comma == std::string::npos ? std::string::npos : comma - at, "/") != 0) return;
            at = comma == std::string::npos ? p.size() : comma + 1;
        }
        switch (p[0]) {
        case '0':
            // A repeated connect packet on the same connection posts nothing.
            if (!announced) {
                announced = true;
                reportedFailure = false;
                client.post({Event::Kind::Connect, "connect", {}});
            }
            break;
        case '1':
            return fail("namespace closed by the server");
        case '2': {
            while (at < p.size() && p[at] >= '0' && p[at] <= '9')
                ++at; // an acknowledgement id: nothing is acknowledged
            // Measured before it is read: a deep one would take the reader's stack.
            if (eng::JsonNestedDeeper(std::string_view(p).substr(at), SocketIoClient::kMaxEventDepth))
                return refused("an event nested deeper than " +
                               std::to_string(SocketIoClient::kMaxEventDepth));
            // Exceptions are off: bad text gives a discarded value, which is not an array and so
            // ends here.
            auto array = nlohmann::json::parse(p.begin() + std::ptrdiff_t(at), p.end(), nullptr, false);
            if (!array.is_array() || array.empty() || !array[0].is_string()) return;
            // Only the first argument is passed on, as JSON text: ["chat",{"a":1},2] gives "chat"
            // with {"a":1}. Without an argument the data is empty.
            client.post(
                {Event::Kind::Message, array[0].get<std::string>(), array.size() > 1 ? array[1].dump() : ""});
            break;
        }
        default:
            break;
        }
    }

    // Only posts the notice, which poll() logs without calling handlers. The connection stays up
    // unless the caller also fails it, so a too deep event costs just that event.
    void refused(const std::string& what) {
        client.post(
            {Event::Kind::Refused, "refused", "Socket.IO: " + what + " from " + host + " is refused"});
    }

    void armPing(int gen) {
        // Setting the expiry cancels a wait still pending, so a second open frame replaces the
        // beat and does not add another.
        ping.expires_after(pingEvery);
        ping.async_wait([this, gen](error_code ec) {
            if (ec || gen != generation || stopping || !open) return;
            send("2");
            // The time-out runs from the first unanswered ping: a later ping must not restart it,
            // or a server that stops answering is never dropped while the interval is shorter.
            if (!awaitingPong) {
                awaitingPong = true;
                // With a ping every 5 seconds and a time-out of 12, unanswered pings leave at 5,
                // 10 and 15, and the connection is dropped at 17.
                pong.expires_after(pongWithin);
                pong.async_wait([this, gen](error_code ec) {
                    if (!ec && gen == generation && !stopping) fail("no pong within the ping time-out");
                });
            }
            armPing(gen);
        });
    }

    void send(std::string frame) {
        // Frames for a connection that is not up are dropped, not kept for the next one.
        if (!open || stopping) return;
        out.push_back(std::move(frame));
        flush(generation);
    }

    // Keeps one write in flight, as a websocket stream allows no two at once. The front string is
    // popped after its write, and a deque leaves it in place while send() appends more.
    void flush(int gen) {
        if (writing || out.empty() || !open) return;
        writing = true;
        ws->async_write(asio::buffer(out.front()), [this, gen](error_code ec, std::size_t) {
            if (gen != generation || stopping) return;
            writing = false;
            if (ec) return fail("write: " + ec.message());
            out.pop_front();
            flush(gen);
        });
    }

    // Ends the current connection and plans the next attempt. The generation moves first, so
    // handlers aborted by the close below do not fail a second time. Handlers hear "disconnect" if
    // the connection was announced, otherwise "error" once until a connection succeeds.
    void fail(const std::string& why) {
        ++generation;
        if (ws) {
            error_code ignored;
            beast::get_lowest_layer(*ws).socket().close(ignored);
        }
        ping.cancel();
        pong.cancel();
        awaitingPong = false;
        open = false;
        writing = false;
        out.clear();
        if (announced) {
            announced = false;
            client.post({Event::Kind::Disconnect, "disconnect", why});
        } else if (!reportedFailure) {
            // A server that stays away is said once, not at every retry.
            reportedFailure = true;
            client.post({Event::Kind::Message, "error", nlohmann::json(why).dump()});
        }
        if (stopping) return;
        // The pause is the same after every failure and does not grow.
        retry.expires_after(retryAfter);
        retry.async_wait([this](error_code ec) {
            if (!ec) attempt();
        });
    }

    // Runs on the network thread, posted by close(). Cancelling all timers and closing the socket
    // lets pending handlers finish early, and posts no event; close() queues the disconnect
    // itself.
    void stop() {
        stopping = true;
        ++generation;
        resolver.cancel();
        retry.cancel();
        ping.cancel();
        pong.cancel();
        awaitingPong = false;
        if (ws) {
            error_code ignored;
            beast::get_lowest_layer(*ws).socket().close(ignored);
        }
        work.reset();
    }
};

// Without a current engine the client joins no list, so poll() has to be called by its holder. The
// list is held weakly, as it may go before the client does.
SocketIoClient::SocketIoClient() {
    if (auto* engine = Engine::currentOrNull()) {
        mOwner = engine->socketIoClients();
        if (auto owner = mOwner.lock()) owner->add(this);
    }
}

SocketIoClient::~SocketIoClient() {
    *mAlive = false;
    // The flag is cleared before this, so a poll() or deliver() further up the stack stops after
    // the handler that destroyed the client.
    close();
    if (auto owner = mOwner.lock()) owner->remove(this);
}

std::string SocketIoClient::url() const {
    return "ws://" + mSettings.IP + ":" + std::to_string(mSettings.port) +
           "/socket.io/?EIO=3&transport=websocket";
}

void SocketIoClient::connect() {
    if (mStarted) return;
    // Set before the TLS check and left set by close(), so a later call does nothing in either
    // case.
    mStarted = true;
    if (mSettings.sslEnabled) {
        log("Socket.IO: TLS is not offered; not connecting to " + mSettings.IP, true);
        return;
    }
    mNetwork = std::make_unique<Network>(*this, mSettings);
    // Queued before the thread starts, so the first attempt already runs on the network thread.
    asio::post(mNetwork->ioc, [n = mNetwork.get()] { n->attempt(); });
    mThread = std::thread([n = mNetwork.get()] { n->ioc.run(); });
}

void SocketIoClient::close() {
    if (mNetwork) {
        asio::post(mNetwork->ioc, [n = mNetwork.get()] { n->stop(); });
        // Blocks until the network thread has ended. Its handlers use the Network and this client,
        // so neither may go before the join.
        if (mThread.joinable()) mThread.join();
        mNetwork.reset();
    }
    if (mConnected) {
        // Only a connection that handlers were told of gets a disconnect, and they hear it at the
        // next poll().
        mConnected = false;
        std::lock_guard lock(mMutex);
        mEvents.push_back({Event::Kind::Disconnect, "disconnect", "closed"});
    }
}

// Builds 42["chat",{"a":1}] from "chat" and {"a":1}, or 42["chat"] when the data is empty. The
// name is dumped as JSON, so quotes in it are escaped. Data that is not JSON gives an empty
// string, which no valid packet can be.
std::string SocketIoClient::eventPacket(std::string_view event, std::string_view json) {
    std::string packet = "42[" + nlohmann::json(std::string(event)).dump();
    if (!json.empty()) {
        if (!nlohmann::json::accept(json)) return {};
        packet += ",";
        packet += json;
    }
    return packet + "]";
}

bool SocketIoClient::emit(const std::string& event, const std::string& json) {
    std::string packet = eventPacket(event, json);
    if (packet.empty()) {
        log("Socket.IO: the data of '" + event + "' is not JSON; not sent", true);
        return false;
    }
    // The data is checked first, so a bad payload is logged even while offline. True means handed
    // to the network thread; the frame is still dropped if the connection falls before send()
    // runs.
    if (!mConnected || !mNetwork) return false;
    asio::post(mNetwork->ioc,
               [n = mNetwork.get(), packet = std::move(packet)]() mutable { n->send(std::move(packet)); });
    return true;
}

int SocketIoClient::on(const std::string& event, Handler handler) {
    const int id = mNextId++;
    mSubscriptions.push_back({event, id, std::move(handler)});
    return id;
}

// Both event and id must match; otherwise nothing is removed.
void SocketIoClient::off(const std::string& event, int id) {
    std::erase_if(mSubscriptions, [&](const Subscription& s) { return s.event == event && s.id == id; });
}

void SocketIoClient::post(Event event) {
    std::lock_guard lock(mMutex);
    mEvents.push_back(std::move(event));
}

void SocketIoClient::poll() {
    {
        std::lock_guard lock(mMutex);
        if (mEvents.empty()) return;
        // Swapped out so that handlers run without the mutex: the network thread can go on
        // posting, and a handler may call close(), which locks it. Events posted meanwhile wait
        // for the next poll.
        mDelivering.swap(mEvents);
    }
    // A copy of the shared pointer, so the flag can still be read after a handler has destroyed
    // the client.
    const auto alive = mAlive;
    for (std::size_t i = 0; *alive && i < mDelivering.size(); ++i) {
        // Moved to a local because deliver() takes its name and data by reference, and the list
        // would die with the client.
        Event e = std::move(mDelivering[i]);
        if (e.kind == Event::Kind::Connect) {
            if (!mNetwork) continue; // closed before it was told
            // Set before delivery, so a "connect" handler can already emit.
            mConnected = true;
        } else if (e.kind == Event::Kind::Disconnect) {
            mConnected = false;
        } else if (e.kind == Event::Kind::Refused) {
            log(e.data, true);
            continue;
        } else if (e.name == "error" && !mConnected) {
            // Logged as a warning and then still delivered to "error" handlers.
            log("Socket.IO: cannot reach " + url() + ": " +
                    nlohmann::json::parse(e.data, nullptr, false).dump(),
                false);
        }
        deliver(e.name, e.data);
    }
    if (*alive) mDelivering.clear();
}

void SocketIoClient::deliver(const std::string& name, const std::string& data) {
    // Copied: a handler may add or take off handlers.
    std::vector<Handler> handlers;
    // A handler taken off during delivery is still called for this event, and one added waits for
    // the next.
    for (const auto& s : mSubscriptions)
        if (s.event == name) handlers.push_back(s.handler);
    const auto alive = mAlive;
    for (auto& h : handlers) {
        if (!*alive) return;
        h(data);
    }
}

void SocketIoClient::log(const std::string& message, bool error) {
    if (auto* engine = Engine::currentOrNull())
        engine->console().log(error ? LogType::Error : LogType::Warning, message);
}

} // namespace eng
