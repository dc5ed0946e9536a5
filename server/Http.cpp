#include "server/Http.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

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

} // namespace

struct HttpServer::Impl {
    HttpOptions options;
    BodyLimit limit;
    Handler handler;
    ErrorBody error_body;
    Logger logger;

    // Declared before the io_context: sessions it still holds release their counts here.
    std::mutex count_mutex;
    std::map<std::string, int> per_address;
    int connections = 0;
    std::atomic<std::size_t> buffered{0};

    asio::io_context ioc;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry_timer;
    asio::thread_pool pool;

    Impl(HttpOptions o, BodyLimit l, Handler h, ErrorBody e, Logger g)
        : options(o), limit(std::move(l)), handler(std::move(h)), error_body(std::move(e)),
          logger(std::move(g)), ioc(std::max(1, o.io_threads)),
          pool(static_cast<std::size_t>(std::max(1, o.threads))) {}

    enum class Admission { Refused, Busy, Admitted };

    Admission admit(const std::string& address) {
        std::lock_guard lock(count_mutex);
        if (connections >= options.max_connections) return Admission::Refused;
        ++connections;
        int& n = per_address[address];
        if (n >= options.max_per_address) {
            if (n == 0) per_address.erase(address);
            return Admission::Busy;
        }
        ++n;
        return Admission::Admitted;
    }

    void release(const std::string& address, bool counted) {
        std::lock_guard lock(count_mutex);
        --connections;
        if (!counted) return;
        auto it = per_address.find(address);
        if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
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
    Session(HttpServer::Impl& server, tcp::socket&& socket, std::string remote, bool counted)
        : server_(server), stream_(std::move(socket)), remote_(std::move(remote)), counted_(counted) {}

    ~Session() {
        server_.buffered -= reserved_;
        server_.release(remote_, counted_);
    }

    void start() {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
        if (!counted_) {
            request_.remote = remote_;
            refuse(503, "too many connections from this address");
            return;
        }
        wait_for_request();
    }

private:
    // The keep-alive wait lasts until the first byte; the request's own deadline starts there.
    void wait_for_request() {
        if (buffer_.size() > 0) return read_head();
        stream_.expires_after(server_.options.idle_timeout);
        stream_.async_read_some(buffer_.prepare(16 * 1024),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->drop();
                                    self->buffer_.commit(n);
                                    self->read_head();
                                });
    }

    void read_head() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.options.max_header_bytes));
        // The body's limit depends on the route, set once the head is read.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(server_.options.request_timeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_head(ec); });
    }

    void on_head(beast::error_code ec) {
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
        const std::size_t need =
            length ? static_cast<std::size_t>(*length) : (parser_->chunked() ? limit : 0);
        if (!server_.reserve(need)) return refuse(503, "server busy");
        reserved_ = need;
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

    void read_body() {
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
    }

    void on_body(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse(413, "request too large");
        if (unreadable(ec)) return refuse(400, "unreadable request");
        if (ec) return drop();
        keep_alive_ = parser_->get().keep_alive();
        request_.body = std::move(parser_->get().body());
        parser_.reset();
        asio::post(server_.pool, [self = shared_from_this()] {
            HttpResponse out;
            try {
                out = self->server_.handler(self->request_);
            } catch (...) {
                out = {500, self->server_.error_body(500, "internal error")};
            }
            self->request_.body = std::string();
            asio::post(self->stream_.get_executor(), [self, out = std::move(out)]() mutable {
                self->server_.buffered -= self->reserved_;
                self->reserved_ = 0;
                self->write(std::move(out), self->keep_alive_);
            });
        });
    }

    void write(HttpResponse out, bool keep_alive) {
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
                              if (ec) return self->drop();
                              if (!keep_alive) return self->linger();
                              self->wait_for_request();
                          });
    }

    void refuse(int status, const char* message) {
        parser_.reset();
        write({status, server_.error_body(status, message)}, false);
    }

    // Ends the sending side and reads away what the client still sends, for a short time.
    void linger() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return drop();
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

    void drop() {
        beast::error_code ec;
        stream_.socket().close(ec);
    }

    HttpServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    HttpRequest request_;
    std::string remote_;
    bool counted_ = false;
    bool keep_alive_ = false;
    std::size_t reserved_ = 0;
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
        switch (admit(remote)) {
        case Admission::Refused:
            socket.close(peer_ec);
            break;
        case Admission::Busy:
            std::make_shared<Session>(*this, std::move(socket), remote, false)->start();
            break;
        case Admission::Admitted:
            std::make_shared<Session>(*this, std::move(socket), remote, true)->start();
            break;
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
