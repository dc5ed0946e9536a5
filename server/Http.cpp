#include "server/Http.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <malloc.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <unordered_map>

#include "server/Form.h"

namespace gs {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

const std::string& HttpRequest::header(std::string_view name) const {
    static const std::string empty;
    for (const auto& [k, v] : headers)
        if (k == name) return v;
    return empty;
}

namespace {

// A refused request is answered and then the connection is drained this long, so that the
// client reads the answer instead of a reset.
constexpr auto kLingerTime = std::chrono::milliseconds(1000);

std::string lower(beast::string_view s) {
    std::string out(s.data(), s.size());
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A request the parser refused (not a closed or timed-out connection).
bool unreadable(const beast::error_code& ec) {
    static const auto& category = http::make_error_code(http::error::bad_method).category();
    return ec && ec.category() == category && ec != http::error::end_of_stream &&
           ec != http::error::partial_message;
}

// A request body held as a string that grows as its bytes arrive: the declared length is
// never taken on trust (a client may send a head and nothing after it).
struct GrowingBody {
    using value_type = std::string;

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}
        void init(const boost::optional<std::uint64_t>&, beast::error_code& ec) { ec = {}; }
        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec) {
            std::size_t n = 0;
            for (auto b : beast::buffers_range_ref(buffers)) {
                body_.append(static_cast<const char*>(b.data()), b.size());
                n += b.size();
            }
            ec = {};
            return n;
        }
        void finish(beast::error_code& ec) { ec = {}; }

    private:
        value_type& body_;
    };
};

// A body past this size leaves the freed memory to go back to the system, once no other large
// request has come for `kTrimAfter`.
constexpr std::size_t kLargeBody = 1u << 20;
constexpr auto kTrimAfter = std::chrono::seconds(2);
// A counted body's string grows by what it holds, and by at least this.
constexpr std::size_t kBodyStep = 64u << 10;

class Session;

} // namespace

struct HttpServer::Impl {
    HttpOptions options;
    BodyLimit limit;
    Handler handler;
    ErrorBody error_body;
    Logger logger;

    // The open sessions that may be closed to make room, with what each has sent so far.
    struct Entry {
        std::weak_ptr<Session> session;
        std::string address;
        const std::atomic<std::uint64_t>* received = nullptr;
        const std::atomic<bool>* idle = nullptr;     ///< waiting for its next request
        const std::atomic<bool>* replying = nullptr; ///< its request answered, the reply on its way
        int fd = -1;
        bool per_address = false;
    };

    // Declared before the io_context: sessions it still holds release their counts here.
    std::mutex count_mutex;
    std::unordered_map<const Session*, Entry> open;
    std::map<std::string, int> per_address;
    int connections = 0;
    std::atomic<std::size_t> buffered{0};

    asio::io_context ioc;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry_timer;
    asio::thread_pool pool;
    // Hands a large request's freed memory back to the system once large requests have
    // stopped for a while; one after another reuse it (fresh pages cost a fault each).
    asio::strand<asio::io_context::executor_type> trim_strand{ioc.get_executor()};
    asio::steady_timer trim_timer{trim_strand};

    void trim_later() {
        asio::post(trim_strand, [this] {
            trim_timer.expires_after(kTrimAfter);
            trim_timer.async_wait([this](beast::error_code ec) {
                // Walking the heap takes milliseconds: not on a thread that serves sockets.
                if (!ec) asio::post(pool, [] { malloc_trim(0); });
            });
        });
    }

    Impl(HttpOptions o, BodyLimit l, Handler h, ErrorBody e, Logger g)
        : options(o), limit(std::move(l)), handler(std::move(h)), error_body(std::move(e)),
          logger(std::move(g)), ioc(std::max(1, o.io_threads)),
          pool(static_cast<std::size_t>(std::max(1, o.threads))) {}

    enum class Admission { Refused, Busy, Admitted };

    /// Admits a new connection. At the global cap the open connection that has sent least makes
    /// room; at an address's cap, one of that address's own that its client has closed while it
    /// waited for the next request (its session has not heard yet). Those closed to make room are
    /// handed back to be ended.
    Admission admit(const Session* session, Entry entry, std::vector<std::shared_ptr<Session>>& closed) {
        std::lock_guard lock(count_mutex);
        auto least = [&](auto&& eligible) {
            auto victim = open.end();
            for (auto it = open.begin(); it != open.end(); ++it)
                if (eligible(it->second) &&
                    (victim == open.end() || it->second.received->load() < victim->second.received->load()))
                    victim = it;
            return victim;
        };
        if (connections >= options.max_connections) {
            auto victim = least([](const Entry&) { return true; });
            if (victim == open.end()) return Admission::Refused;
            closed.push_back(victim->second.session.lock());
            forget(victim);
        }
        const std::string address = entry.address;
        if (per_address[address] >= options.max_per_address) {
            auto victim = least([&](const Entry& e) {
                return e.per_address && e.address == address && (e.idle->load() || e.replying->load()) &&
                       closed_by_peer(e.fd);
            });
            if (victim != open.end()) {
                closed.push_back(victim->second.session.lock());
                forget(victim);
            }
        }
        int& n = per_address[address];
        ++connections;
        entry.per_address = n < options.max_per_address;
        if (entry.per_address) ++n;
        const bool counted = entry.per_address;
        if (n == 0) per_address.erase(address);
        open.emplace(session, std::move(entry));
        return counted ? Admission::Admitted : Admission::Busy;
    }

    static bool closed_by_peer(int fd) {
        char byte;
        return fd >= 0 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    /// Gives back a session's counts, once however often it is called.
    void release(const Session* session) {
        std::lock_guard lock(count_mutex);
        auto it = open.find(session);
        if (it != open.end()) forget(it);
    }

    void forget(std::unordered_map<const Session*, Entry>::iterator it) {
        --connections;
        if (it->second.per_address) {
            auto a = per_address.find(it->second.address);
            if (a != per_address.end() && --a->second <= 0) per_address.erase(a);
        }
        open.erase(it);
    }

    bool reserve(std::size_t bytes) {
        std::size_t now = buffered.load();
        do {
            if (now + bytes > options.max_buffered_bytes) return false;
        } while (!buffered.compare_exchange_weak(now, now + bytes));
        return true;
    }

    void accept();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& server, tcp::socket&& socket, std::string remote)
        : server_(server), stream_(std::move(socket)), deadline_(stream_.get_executor()),
          remote_(std::move(remote)) {}

    ~Session() {
        server_.buffered -= reserved_;
        server_.release(this);
    }

    HttpServer::Impl::Entry entry() {
        HttpServer::Impl::Entry e;
        e.session = weak_from_this();
        e.address = remote_;
        e.received = &received_;
        e.idle = &idle_;
        e.replying = &replying_;
        e.fd = stream_.socket().native_handle();
        return e;
    }

    void start(bool counted) {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
        if (!counted) {
            request_.remote = remote_;
            refuse(503, "too many connections from this address");
            return;
        }
        wait_for_request();
    }

    /// Closes the connection and gives its place back at once.
    void drop() {
        // Released first: its descriptor is not looked at once it may be another's.
        server_.release(this);
        deadline_.cancel();
        beast::error_code ec;
        stream_.socket().close(ec);
    }

    /// Closed to make room: at once, or once the reply it is busy with has gone.
    void evict() {
        if (!busy_) return drop();
        evicted_ = true;
    }

    auto executor() { return stream_.get_executor(); }

private:
    // The keep-alive wait lasts until the first byte; the request's own deadline starts there.
    void wait_for_request() {
        busy_ = false;
        replying_ = false;
        idle_ = true;
        if (buffer_.size() > 0) return read_head();
        stream_.expires_after(server_.options.idle_timeout);
        stream_.async_read_some(buffer_.prepare(16 * 1024),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->drop();
                                    self->received_ += n;
                                    self->buffer_.commit(n);
                                    self->read_head();
                                });
    }

    void read_head() {
        idle_ = false;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.options.max_header_bytes));
        // The body's limit depends on the route, set once the head is read.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        // The request's deadline is a timer of its own, so that a client too slow for it still
        // hears why it is closed.
        stream_.expires_never();
        timed_out_ = false;
        deadline_.expires_after(server_.options.request_timeout);
        deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->timed_out_ = true;
            beast::error_code ignored;
            self->stream_.socket().cancel(ignored);
        });
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->received_ += n;
                                    self->on_head(ec);
                                });
    }

    void on_head(beast::error_code ec) {
        if (timed_out_) return refuse(408, "request too slow");
        if (ec == http::error::header_limit) return refuse(431, "request head too large");
        if (unreadable(ec)) return refuse(400, "unreadable request");
        if (ec) return drop();

        auto& head = parser_->get();
        request_ = HttpRequest{};
        request_.method = std::string(head.method_string());
        const std::string target(head.target());
        const std::size_t q = target.find('?');
        const std::string raw_path = target.substr(0, q);
        request_.path = percent_decode(raw_path, false).value_or(raw_path);
        if (q != std::string::npos) request_.query = target.substr(q + 1);
        for (const auto& f : head)
            request_.headers.emplace_back(lower(f.name_string()), std::string(f.value()));
        request_.remote = remote_;

        const std::size_t limit = server_.limit(request_);
        const auto length = parser_->content_length();
        if (length && *length > limit) return refuse(413, "request too large");
        parser_->body_limit(limit);

        if (lower(head[http::field::expect]) == "100-continue") {
            auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *go_on,
                              [self = shared_from_this(), go_on](beast::error_code ec, std::size_t) {
                                  if (ec) return self->drop();
                                  self->read_body();
                              });
            return;
        }
        read_body();
    }

    // The body is read a piece at a time; memory is counted against the shared budget as it
    // arrives, never on the strength of the declared length.
    void read_body() {
        if (parser_->is_done()) return on_body({});
        if (!parser_->chunked() && parser_->content_length_remaining())
            return read_counted_body(static_cast<std::size_t>(*parser_->content_length_remaining()));
        http::async_read_some(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                  self->received_ += n;
                                  if (ec) return self->on_body(ec);
                                  if (!self->hold_body()) return self->refuse(503, "server busy");
                                  self->read_body();
                              });
    }

    // A body of a declared length goes straight from the socket into its string, as much as has
    // arrived at a time (a save is megabytes; through the parser it came 64 KiB at a time and was
    // copied once more). The string grows with what has arrived, never to the declared length at once.
    void read_counted_body(std::size_t left) {
        std::string& body = parser_->get().body();
        const std::size_t early = std::min(buffer_.size(), left); // read with the head
        body.append(static_cast<const char*>(buffer_.data().data()), early);
        buffer_.consume(early);
        received_ += early;
        body_have_ = body.size();
        read_body_rest(left - early);
    }

    void read_body_rest(std::size_t left) {
        std::string& body = parser_->get().body();
        if (left == 0) {
            body.resize(body_have_);
            return on_body({});
        }
        if (body.size() == body_have_) {
            body.resize(body_have_ + std::min(left, std::max(body_have_, kBodyStep)));
            if (!hold_body()) return refuse(503, "server busy");
        }
        const std::size_t room = std::min(left, body.size() - body_have_);
        stream_.async_read_some(asio::buffer(body.data() + body_have_, room),
                                [self = shared_from_this(), left](beast::error_code ec, std::size_t n) {
                                    self->received_ += n;
                                    self->body_have_ += n;
                                    if (ec) return self->on_body(ec);
                                    self->read_body_rest(left - n);
                                });
    }

    bool hold_body() {
        const std::size_t have = parser_->get().body().capacity();
        if (have <= reserved_) return true;
        if (!server_.reserve(have - reserved_)) return false;
        reserved_ = have;
        return true;
    }

    void on_body(beast::error_code ec) {
        if (timed_out_) return refuse(408, "request too slow");
        if (ec == http::error::body_limit) return refuse(413, "request too large");
        if (unreadable(ec)) return refuse(400, "unreadable request");
        if (ec) return drop();
        deadline_.cancel();
        busy_ = true;
        keep_alive_ = parser_->get().keep_alive();
        request_.body = std::move(parser_->get().body());
        parser_.reset();
        asio::post(server_.pool, [self = shared_from_this()] {
            HttpResponse out;
            const bool large = self->request_.body.size() > kLargeBody;
            try {
                out = self->server_.handler(self->request_);
            } catch (const std::bad_alloc&) {
                out = {503, self->server_.error_body(503, "server busy")};
            } catch (...) {
                out = {500, self->server_.error_body(500, "internal error")};
            }
            self->request_.body = std::string();
            asio::post(self->stream_.get_executor(), [self, out = std::move(out)]() mutable {
                self->server_.buffered -= self->reserved_;
                self->reserved_ = 0;
                self->write(std::move(out), self->keep_alive_);
            });
            if (large) self->server_.trim_later();
        });
    }

    void write(HttpResponse out, bool keep_alive) {
        busy_ = true;
        replying_ = true;
        if (server_.logger) server_.logger(request_, out.status);
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(out.status));
        response_.set(http::field::content_type, "application/json; charset=utf-8");
        response_.keep_alive(keep_alive);
        response_.body() = std::move(out.body);
        response_.prepare_payload();
        stream_.expires_after(
            keep_alive ? server_.options.write_timeout
                       : std::min(server_.options.write_timeout, std::chrono::milliseconds(kLingerTime)));
        http::async_write(stream_, response_,
                          [self = shared_from_this(), keep_alive](beast::error_code ec, std::size_t) {
                              self->response_ = {};
                              if (ec || self->evicted_) return self->drop();
                              if (!keep_alive) return self->linger();
                              self->wait_for_request();
                          });
    }

    void refuse(int status, const char* message) {
        deadline_.cancel();
        parser_.reset();
        server_.buffered -= reserved_;
        reserved_ = 0;
        write({status, server_.error_body(status, message)}, false);
    }

    // Ends the sending side and reads away what the client still sends, for a short time.
    void linger() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return drop();
        // A connection on its way out holds no place.
        server_.release(this);
        stream_.expires_after(kLingerTime);
        drain();
    }

    void drain() {
        stream_.async_read_some(asio::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) return self->drop();
                                    self->drain();
                                });
    }

    HttpServer::Impl& server_;
    beast::tcp_stream stream_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<GrowingBody>> parser_;
    http::response<http::string_body> response_;
    HttpRequest request_;
    std::string remote_;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<bool> idle_{true};
    std::atomic<bool> replying_{false};
    bool busy_ = false; ///< in a worker or writing its reply
    bool evicted_ = false;
    bool timed_out_ = false;
    bool keep_alive_ = false;
    std::size_t reserved_ = 0;
    std::size_t body_have_ = 0; ///< bytes of a counted body read so far
    char scratch_[4096];
};

} // namespace

void HttpServer::Impl::accept() {
    acceptor->async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
            // Out of descriptors, most likely: wait a little rather than spin.
            retry_timer.emplace(ioc, std::chrono::milliseconds(50));
            retry_timer->async_wait([this](beast::error_code e) {
                if (!e) accept();
            });
            return;
        }
        beast::error_code peer_ec;
        tcp::endpoint peer = socket.remote_endpoint(peer_ec);
        std::string remote = peer_ec ? std::string() : peer.address().to_string();
        auto session = std::make_shared<Session>(*this, std::move(socket), remote);
        std::vector<std::shared_ptr<Session>> closed;
        const Admission admission = admit(session.get(), session->entry(), closed);
        for (auto& other : closed)
            if (other) asio::post(other->executor(), [other] { other->evict(); });
        if (admission == Admission::Refused) {
            session->drop();
        } else {
            session->start(admission == Admission::Admitted);
        }
        accept();
    });
}

HttpServer::HttpServer(HttpOptions options, BodyLimit limit, Handler handler, ErrorBody error_body,
                       Logger logger)
    : impl_(std::make_unique<Impl>(options, std::move(limit), std::move(handler), std::move(error_body),
                                   std::move(logger))) {}

HttpServer::~HttpServer() {
    stop();
}

int HttpServer::bind(const std::string& host, int port) {
    beast::error_code ec;
    tcp::resolver resolver(impl_->ioc);
    auto found = resolver.resolve(host, std::to_string(port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec) return -1;
    for (const auto& entry : found) {
        tcp::acceptor a(impl_->ioc);
        a.open(entry.endpoint().protocol(), ec);
        if (ec) continue;
        a.set_option(asio::socket_base::reuse_address(true), ec);
        a.bind(entry.endpoint(), ec);
        if (ec) continue;
        a.listen(impl_->options.backlog, ec);
        if (ec) continue;
        const int bound = a.local_endpoint(ec).port();
        if (ec) continue;
        impl_->acceptor.emplace(std::move(a));
        return bound;
    }
    return -1;
}

bool HttpServer::run() {
    if (!impl_->acceptor) return false;
    impl_->accept();
    auto serve = [this] {
        for (;;) {
            try {
                impl_->ioc.run();
                return;
            } catch (...) {
                // A failed connection must not end the server; its session is gone already.
            }
        }
    };
    std::vector<std::thread> io;
    for (int i = 1; i < impl_->options.io_threads; ++i)
        io.emplace_back(serve);
    serve();
    for (std::thread& t : io)
        t.join();
    // Requests not yet begun are dropped; the running ones end (their answers are not sent).
    impl_->pool.stop();
    impl_->pool.join();
    beast::error_code ec;
    impl_->acceptor->close(ec);
    return true;
}

void HttpServer::stop() {
    impl_->ioc.stop();
}

} // namespace gs
