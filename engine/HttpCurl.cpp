#include "engine/HttpCurl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>

namespace eng {

struct CurlHttp::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    // The request went out, and whether anything of a reply came back since.
    bool sent = false;
    bool answered = false;
    bool replayRefused = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* multiOf(void* p) {
    return static_cast<CURLM*>(p);
}

std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const std::size_t n = size * count;
    t->answered = true;
    if (t->response.body.size() + n > CurlHttp::kMaxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->response.body.append(data, n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const std::size_t n = size * count;
    t->answered = true;
    std::string_view line(data, n);
    // A status line starts a new reply (after a redirect or a 100 Continue): keep only the last.
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        t->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return n;
}

// Called before every send of the request on a connection. libcurl sends a request again by itself
// when a reused connection closes before any reply; the server may well have acted on it already
// (a coupon used, a mail claimed), so a second send without an answer to the first is refused and
// the request fails like any other lost answer. A redirect comes after a reply and still goes.
int beforeSend(void* user, char*, char*, int, int) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    if (t->sent && !t->answered) {
        t->replayRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    t->sent = true;
    t->answered = false;
    return CURL_PREREQFUNC_OK;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlHttp::CurlHttp() {
    initCurlOnce();
    mMulti = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    for (auto& [id, t] : mTransfers)
        release(*t);
    mTransfers.clear();
    if (mMulti) curl_multi_cleanup(multiOf(mMulti));
}

void CurlHttp::release(Transfer& t) {
    if (t.easy) {
        if (mMulti) curl_multi_remove_handle(multiOf(mMulti), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
}

void CurlHttp::start(HttpRequestId id, const HttpRequest& request) {
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->easy = curl_easy_init();
    if (!t->easy || !mMulti) {
        mFailedAtStart.emplace_back(id, HttpResponse::failure("Could not start the request"));
        if (t->easy) curl_easy_cleanup(t->easy);
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, beforeSend);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    // No signals: timeouts must not interrupt the game's main thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // No redirect is followed: the game's server never sends one, and following it would hand
    // the request's headers (the access token) to wherever it points. A 3xx is the reply.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (request.timeout > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(request.timeout * 1000.0)));

    const bool hasBody = !request.body.empty() || request.method == "POST";
    if (request.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (hasBody && request.method != "GET" && request.method != "HEAD") {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }

    bool haveType = false;
    bool haveExpect = false;
    for (auto& [name, value] : request.headers) {
        haveType = haveType || sameName(name, "Content-Type");
        haveExpect = haveExpect || sameName(name, "Expect");
        if (name.empty()) continue;
        // "Name;" is how curl sends a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // A line break in a value must not smuggle in another header.
        std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (hasBody && !haveType && !request.contentType.empty())
        t->headers = curl_slist_append(t->headers, ("Content-Type: " + request.contentType).c_str());
    // Waiting for "100 Continue" costs a round trip on every larger post.
    if (!haveExpect) t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(multiOf(mMulti), e) != CURLM_OK) {
        release(*t);
        mFailedAtStart.emplace_back(id, HttpResponse::failure("Could not start the request"));
        return;
    }
    mTransfers[id] = std::move(t);
}

void CurlHttp::cancel(HttpRequestId id) {
    auto it = mTransfers.find(id);
    if (it != mTransfers.end()) {
        release(*it->second);
        mTransfers.erase(it);
    }
    std::erase_if(mFailedAtStart, [id](auto& f) { return f.first == id; });
}

void CurlHttp::poll(double, Finished& finished) {
    for (auto& f : mFailedAtStart)
        finished.push_back(std::move(f));
    mFailedAtStart.clear();
    if (!mMulti || mTransfers.empty()) return;

    int running = 0;
    curl_multi_perform(multiOf(mMulti), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(mMulti), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        const CURLcode code = msg->data.result;
        HttpResponse& r = t->response;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
        } else {
            const std::string detail = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            r = HttpResponse::failure(t->tooLarge        ? "Reply too large"
                                      : t->replayRefused ? "The connection closed before the reply"
                                                         : detail);
            if (code == CURLE_OPERATION_TIMEDOUT) {
                r.timedOut = true;
                // Callers look for "timed out" in the text to tell a timeout from other failures.
                if (r.error.find("timed out") == std::string::npos) r.error = "Request timed out: " + r.error;
            }
        }
        const HttpRequestId id = t->id;
        finished.emplace_back(id, std::move(r));
        release(*t);
        mTransfers.erase(id);
    }
}

} // namespace eng
