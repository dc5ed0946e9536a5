/*
 * Converts fields to and from form encoding, builds requests and responses, and runs the client
 * that matches each reply to its caller. A send encodes the form fields, files the operation and
 * callback in mPending under a new id, and hands the request to the current backend. Later, poll
 * collects what that backend finished, takes each entry out of mPending, fills in the shared
 * operation and runs the callback. Cancelling or switching backends also works through mPending:
 * the entry goes, the operation ends with an error, and no callback runs.
 */
#include "engine/Http.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "engine/HttpCurl.h"
#include "engine/HttpScripted.h"
#include "engine/Log.h"

namespace eng {

namespace {

// The cast to unsigned char matters, because tolower is undefined for most negative values and
// bytes above 127 may be negative as plain char.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The first match wins and is returned as a copy. An absent name and a present but empty value
// both give an empty string; for headers, hasHeader tells them apart.
std::string find(const HttpFields& fields, std::string_view name, bool anyCase) {
    for (auto& [n, v] : fields)
        if (anyCase ? sameName(n, name) : n == name) return v;
    return {};
}

// Returns 0 to 15, or -1 for anything that is not a hex digit; urlUnescape relies on the sign to
// reject a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- escaping ----

std::string urlEscape(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string urlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // For %2B this is 2 * 16 + 11 = 43, a plus sign. It goes straight to the output, so it
            // is not turned into a blank.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string formEncode(const HttpFields& fields) {
    std::string out;
    for (auto& [name, value] : fields) {
        // Each pair writes at least '=', so out is empty only before the first pair, even when
        // names are empty.
        if (!out.empty()) out += '&';
        out += urlEscape(name);
        out += '=';
        out += urlEscape(value);
    }
    return out;
}

// Splitting comes before unescaping, so an escaped '&' or '=' stays inside its name or value. Only
// the first '=' of a pair separates: "a=b=c&&d" gives a with "b=c", skips the empty pair, and
// gives d with an empty value.
HttpFields formDecode(std::string_view body) {
    HttpFields fields;
    std::size_t pos = 0;
    while (pos < body.size()) {
        auto amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        auto pair = body.substr(pos, amp - pos);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(urlUnescape(pair), std::string());
            else
                fields.emplace_back(urlUnescape(pair.substr(0, eq)), urlUnescape(pair.substr(eq + 1)));
        }
        pos = amp + 1;
    }
    return fields;
}

// ---- request and response ----

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::postForm(std::string url, HttpFields fields) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.form = std::move(fields);
    r.contentType = "application/x-www-form-urlencoded";
    return r;
}

HttpRequest HttpRequest::post(std::string url, std::string body, std::string contentType) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

HttpRequest& HttpRequest::setHeader(const std::string& name, std::string value) {
    for (auto& [n, v] : headers)
        if (sameName(n, name)) {
            v = std::move(value);
            return *this;
        }
    headers.emplace_back(name, std::move(value));
    return *this;
}

HttpRequest& HttpRequest::setTimeout(double seconds) {
    // A negative time becomes 0, which means no limit.
    timeout = std::max(0.0, seconds);
    return *this;
}

std::string HttpRequest::header(std::string_view name) const {
    return find(headers, name, true);
}

bool HttpRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return sameName(h.first, name); });
}

std::string HttpRequest::field(std::string_view name) const {
    return find(form, name, false);
}

std::string HttpResponse::header(std::string_view name) const {
    return find(headers, name, true);
}

HttpResponse HttpResponse::reply(int status, std::string body, HttpFields headers) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

HttpResponse HttpResponse::failure(std::string error) {
    HttpResponse r;
    r.networkError = true;
    r.error = std::move(error);
    return r;
}

HttpResponse HttpResponse::timeoutFailure() {
    HttpResponse r = failure("Request timed out");
    r.timedOut = true;
    return r;
}

// ---- client ----

Http::Http(Console* console) : mConsole(console) {}

Http::~Http() {
    // Nothing may call back into a game that is going away.
    dropAll();
    // dropAll still cancels through the backend, so the backend goes last.
    mBackend.reset();
}

HttpBackend& Http::backend() {
    // Made on first use: most engines never send anything.
    if (!mBackend) mBackend = std::make_unique<CurlHttp>();
    return *mBackend;
}

void Http::dropAll() {
    // The loop works on a private map, so mPending is already empty while operations are being
    // ended. The callbacks in it are destroyed uncalled.
    auto pending = std::move(mPending);
    mPending.clear();
    for (auto& [id, p] : pending) {
        if (mBackend) mBackend->cancel(id);
        p.op->response = HttpResponse::failure("Request aborted");
        p.op->isDone = true;
    }
}

std::shared_ptr<HttpOperation> Http::send(HttpRequest request, Callback done) {
    return start(std::move(request), std::move(done), nullptr);
}

std::shared_ptr<HttpOperation> Http::send(HttpRequest request, const Component& owner, Callback done) {
    return start(std::move(request), std::move(done), owner.liveness());
}

std::shared_ptr<HttpOperation> Http::start(HttpRequest request, Callback done, LivenessPtr owner) {
    if (!request.form.empty()) {
        // A GET has its fields added to the query, so "/list?x=1" with a=2 becomes
        // "/list?x=1&a=2". For other methods the encoded fields replace any body the request
        // already had.
        if (request.method == "GET")
            request.url +=
                (request.url.find('?') == std::string::npos ? "?" : "&") + formEncode(request.form);
        else
            request.body = formEncode(request.form);
    }
    auto op = std::make_shared<HttpOperation>();
    op->id = mNextId++;
    mPending[op->id] = {op, std::move(done), std::move(owner)};
    backend().start(op->id, request);
    return op;
}

bool Http::cancel(HttpRequestId id) {
    auto it = mPending.find(id);
    if (it == mPending.end()) return false;
    // Copied out first because erasing the entry destroys its share of the operation, and the
    // caller may have kept none.
    auto op = it->second.op;
    mPending.erase(it);
    if (mBackend) mBackend->cancel(id);
    op->response = HttpResponse::failure("Request aborted");
    op->isDone = true;
    return true;
}

void Http::cancelAll() {
    dropAll();
}

void Http::poll(double realDt) {
    if (!mBackend) return;
    HttpBackend::Finished finished;
    mBackend->poll(realDt, finished);
    for (auto& [id, response] : finished) {
        // A callback may have cancelled this one, or switched backends.
        auto it = mPending.find(id);
        if (it == mPending.end()) continue;
        Pending p = std::move(it->second);
        // Removed before the callback runs, so the callback can send, cancel or switch backends
        // without disturbing this entry, and inFlight no longer counts it.
        mPending.erase(it);
        p.op->response = std::move(response);
        p.op->progress = 1;
        p.op->isDone = true;
        // The operation is already complete here, so whoever holds it can read the reply even when
        // there is no callback or its owner is gone.
        if (!p.done || (p.owner && !p.owner->alive)) continue;
        try {
            p.done(p.op->response);
        } catch (const std::exception& e) {
            if (mConsole) mConsole->log(LogType::Exception, std::string("HTTP callback failed: ") + e.what());
        } catch (...) {
            if (mConsole) mConsole->log(LogType::Exception, "HTTP callback failed");
        }
    }
}

ScriptedHttp& Http::useScripted() {
    if (mScripted) return *mScripted;
    dropAll();
    auto scripted = std::make_unique<ScriptedHttp>();
    // mScripted only points at the object that mBackend owns, so the two must change together.
    // References returned from here end with a switch to curl.
    mScripted = scripted.get();
    mBackend = std::move(scripted);
    return *mScripted;
}

void Http::useCurl() {
    dropAll();
    mScripted = nullptr;
    mBackend = std::make_unique<CurlHttp>();
}

bool Http::isScripted() const {
    return mScripted != nullptr;
}

ScriptedHttp& Http::scripted() {
    if (!mScripted) throw std::logic_error("the HTTP client is not scripted; call useScripted() first");
    return *mScripted;
}

} // namespace eng
