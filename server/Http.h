#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gs {

/// One whole request as the handler sees it.
struct HttpRequest {
    std::string method;
    std::string path;                                         ///< the target before "?", percent-decoded
    std::string query;                                        ///< the target after "?", as sent
    std::vector<std::pair<std::string, std::string>> headers; ///< names in lower case, in order
    std::string body;
    std::string remote; ///< the peer's address

    /// The first value of a header (its name in lower case), or "".
    const std::string& header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body; ///< always JSON
};

/// How much a connection may take. Reading never holds a worker: a request reaches the
/// workers only once it has been read whole, and a client too slow for the deadlines is
/// dropped.
struct HttpOptions {
    int threads = 8;                                 ///< request workers
    int io_threads = 2;                              ///< threads that read and write sockets
    int backlog = 1024;                              ///< pending connections the kernel queues
    std::chrono::milliseconds request_timeout{5000}; ///< first byte of a request to its last
    std::chrono::milliseconds idle_timeout{5000};    ///< keep-alive wait for the next request
    std::chrono::milliseconds write_timeout{10000};  ///< one whole reply
    int max_per_address = 8;                         ///< open connections from one address
    int max_connections = 1024;                      ///< open connections in all
    std::size_t max_header_bytes = 16 * 1024;
    std::size_t max_buffered_bytes = 256u << 20; ///< request bodies held at once, all connections
};

/// A small HTTP/1.1 server: keep-alive, TCP_NODELAY, a deadline on every request, a cap
/// of connections per address and of bodies held in memory, and a stop that does not wait
/// for clients.
class HttpServer {
public:
    /// The largest body a request may carry, told from its head (its body still empty).
    using BodyLimit = std::function<std::size_t(const HttpRequest&)>;
    using Handler = std::function<HttpResponse(HttpRequest&)>;
    /// The body of a refusal the server makes itself (400, 413, 431, 500, 503).
    using ErrorBody = std::function<std::string(int status, const char* message)>;
    using Logger = std::function<void(const HttpRequest&, int status)>;

    HttpServer(HttpOptions options, BodyLimit limit, Handler handler, ErrorBody error_body,
               Logger logger = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Listens on host:port (a free port when 0); the port, or -1.
    int bind(const std::string& host, int port);
    /// Serves until `stop`; false when not bound. Runs once.
    bool run();
    /// Ends `run` soon, whatever the clients do; also before `run` has begun.
    void stop();

    struct Impl; ///< the sockets, their sessions and the workers

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace gs
