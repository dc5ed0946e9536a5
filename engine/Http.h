#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace eng {

class Console;
class ScriptedHttp;

/// Name-value pairs in the order they were added (form fields, headers).
using HttpFields = std::vector<std::pair<std::string, std::string>>;
using HttpRequestId = std::uint64_t;

/// Escapes text for a form or a query: letters, digits and `*-._` stay, a blank becomes '+',
/// every other byte (UTF-8 included) becomes %XX.
std::string urlEscape(std::string_view text);
/// Undoes `urlEscape`: '+' is a blank, %XX a byte; a '%' without two hex digits stays as it is.
std::string urlUnescape(std::string_view text);
/// "a=1&b=2" with names and values escaped, in field order (application/x-www-form-urlencoded).
std::string formEncode(const HttpFields& fields);
/// Splits a form body back into fields, in order.
HttpFields formDecode(std::string_view body);

/// One request. Headers and form fields keep their order on the wire.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpFields headers;
    /// Form fields of a form post; `Http::send` encodes them into `body`.
    HttpFields form;
    std::string body;
    /// Sent as Content-Type when there is a body and no such header was set.
    std::string contentType;
    /// Seconds until the request gives up with a timed-out error; 0 waits for ever.
    double timeout = 0;

    static HttpRequest get(std::string url);
    /// A form post of the fields, encoded as application/x-www-form-urlencoded.
    static HttpRequest postForm(std::string url, HttpFields fields);
    /// A post of a raw body.
    static HttpRequest post(std::string url, std::string body, std::string contentType);

    /// Sets a header; one of the same name (any letter case) is replaced where it stands.
    HttpRequest& setHeader(const std::string& name, std::string value);
    HttpRequest& setTimeout(double seconds);
    /// The header's value (names compared in any letter case), empty when absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    /// The first form field of that name, empty when absent.
    std::string field(std::string_view name) const;
};

/// What came back. A network error means no reply arrived (the request may still have reached the
/// server: the client never sends it again by itself); an HTTP error status is a reply.
struct HttpResponse {
    bool networkError = false;
    bool timedOut = false; // a network error because the time limit passed
    std::string error;     // text of the network error; empty otherwise
    int status = 0;        // HTTP status, 0 without a reply
    std::string body;
    HttpFields headers; // in arrival order, names as the server wrote them

    /// The header's value (names compared in any letter case), empty when absent.
    std::string header(std::string_view name) const;
    bool succeeded() const { return !networkError && status >= 200 && status < 300; }
    bool isHttpError() const { return !networkError && status >= 400; }

    static HttpResponse reply(int status, std::string body, HttpFields headers = {});
    static HttpResponse failure(std::string error);
    /// A network error whose text holds "timed out", as the real backend reports it.
    static HttpResponse timeoutFailure();
};

/// A request in flight, for routines: `co_await` it, then read `response`.
/// `isDone` turns true just before the callback runs (or when the request is cancelled).
class HttpOperation : public AsyncOperation {
public:
    HttpRequestId id = 0;
    HttpResponse response;
};

/// What carries requests; the client talks to exactly one backend at a time.
class HttpBackend {
public:
    using Finished = std::vector<std::pair<HttpRequestId, HttpResponse>>;
    virtual ~HttpBackend() = default;
    virtual void start(HttpRequestId id, const HttpRequest& request) = 0;
    /// Drops a request; it never appears in `poll` afterwards.
    virtual void cancel(HttpRequestId id) = 0;
    /// Appends the requests finished since the last poll; never blocks.
    virtual void poll(double realDt, Finished& finished) = 0;
};

/// The HTTP client. Completions are delivered only inside `poll`, which `Engine::step` calls
/// once per frame on the main thread, in the order the requests finish.
/// The real backend (libcurl) is the default; tests call `useScripted()`.
class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit Http(Console* console = nullptr);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    /// Starts the request. The callback (optional) runs in a later `poll`, never inside `send`.
    /// Form fields of a GET go into the query.
    std::shared_ptr<HttpOperation> send(HttpRequest request, Callback done = {});
    /// The same, but the callback is skipped when the owner is destroyed before the reply.
    std::shared_ptr<HttpOperation> send(HttpRequest request, const Component& owner, Callback done);
    /// Drops a request in flight: its callback never runs, its operation reads done with a
    /// network error "Request aborted". False when it was not in flight.
    bool cancel(HttpRequestId id);
    void cancelAll();
    std::size_t inFlight() const { return mPending.size(); }

    /// Finishes requests and runs their callbacks. `realDt` is the frame's real seconds.
    void poll(double realDt = 0);

    /// Switches to the scripted backend (requests in flight are dropped without callbacks);
    /// when it is already in use, returns it unchanged.
    ScriptedHttp& useScripted();
    /// Switches to the libcurl backend (requests in flight are dropped without callbacks).
    void useCurl();
    bool isScripted() const;
    /// The scripted backend; throws std::logic_error when another one is in use.
    ScriptedHttp& scripted();

private:
    struct Pending {
        std::shared_ptr<HttpOperation> op;
        Callback done;
        LivenessPtr owner; // null: no owner
    };
    std::shared_ptr<HttpOperation> start(HttpRequest request, Callback done, LivenessPtr owner);
    HttpBackend& backend();
    void dropAll();

    Console* mConsole;
    std::unique_ptr<HttpBackend> mBackend;
    ScriptedHttp* mScripted = nullptr;
    std::map<HttpRequestId, Pending> mPending;
    HttpRequestId mNextId = 1;
};

} // namespace eng
