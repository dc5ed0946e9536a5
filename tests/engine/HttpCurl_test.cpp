// The libcurl backend against a real HTTP listener on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Random.h"
#include "tests/engine/LoopbackListener.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

// One engine frame, about 16.7 ms. stepUntil sleeps roughly 1 ms per step, so engine time can run
// well ahead of the wall clock here.
constexpr float kFrame = 1.0f / 60.0f;

/// A small server in a thread of its own; `/slow` holds its reply until released.
class LocalServer {
public:
    // Routes are registered before the thread starts. Their handlers run on server threads, so
    // whatever they share with the test goes through mMutex. The constructor returns only once the
    // server is running.
    LocalServer() {
        mServer.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            // Echoes the token so the body shows whether the header arrived. Without X-Token the
            // value is empty and the body is "hello " with its trailing space.
            res.set_content("hello " + req.get_header_value("X-Token"), "text/plain");
        });
        // The fields are stored before the reply goes out, so a test that already has its response
        // can read them without further waiting.
        mServer.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mMutex);
            mLastBody = req.body;
            mLastType = req.get_header_value("Content-Type");
            mLastPackage = req.get_header_value("package");
            res.set_content("{\"status\":\"1\"}", "application/json");
        });
        mServer.Get("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        mServer.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        mServer.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mMutex);
            mSlowArrived = true;
            mWake.notify_all();
            // Waiting gives up the mutex, so release() and slowArrived() can take it while the
            // request is parked. The predicate catches a release that came first, and the 10 s cap
            // keeps a request nobody releases from blocking the thread for good.
            mWake.wait_for(lock, 10s, [this] { return mReleased; });
            res.set_content("finally", "text/plain");
        });
        // The system picks a free port. mPort is written before the thread exists and never
        // changes afterwards, which is why url() reads it without the lock.
        mPort = mServer.bind_to_any_port("127.0.0.1");
        // Bound before the thread starts: connections made until it accepts wait in the backlog.
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // stop() before the loop runs would be missed and leave the thread in accept().
        while (!mServer.is_running())
            std::this_thread::sleep_for(1ms);
    }
    // The order matters: a handler still parked in /slow has to be let go first, or ending the
    // server could wait for the rest of its 10 s. stop() then ends the listen loop, and join()
    // keeps the thread from outliving the members it uses.
    ~LocalServer() {
        release();
        mServer.stop();
        mThread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }
    void release() {
        std::lock_guard lock(mMutex);
        // Set under the mutex so a handler cannot check the flag, miss the change and then sleep
        // through the notification. The flag is never cleared: after one release, later /slow
        // requests answer at once.
        mReleased = true;
        mWake.notify_all();
    }
    bool slowArrived() {
        std::lock_guard lock(mMutex);
        return mSlowArrived;
    }
    // Returns a copy made under the lock, since a handler may overwrite the string on another
    // thread. The two getters below do the same.
    std::string lastBody() {
        std::lock_guard lock(mMutex);
        return mLastBody;
    }
    std::string lastType() {
        std::lock_guard lock(mMutex);
        return mLastType;
    }
    std::string lastPackage() {
        std::lock_guard lock(mMutex);
        return mLastPackage;
    }

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mReleased = false;
    bool mSlowArrived = false;
    std::string mLastBody, mLastType, mLastPackage;
};

/// Steps the engine until the condition holds, giving the network real time between frames.
bool stepUntil(Engine& e, const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    // The deadline is wall-clock time because the transfers are real. The condition is tested
    // before the first step, so one that already holds returns true without advancing the engine;
    // false means the limit passed first.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        e.step(kFrame);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

/// Reads one whole request (head and Content-Length body) from the connection into `got`; with
/// `consume`, the request is taken off the front of `got`.
bool readRequest(int c, std::string& got, bool consume = true) {
    char buf[4096];
    while (true) {
        // TCP may deliver a request in any number of pieces, so the buffer is examined again after
        // each recv. The blank line marks the end of the head.
        const auto head = got.find("\r\n\r\n");
        if (head != std::string::npos) {
            const auto cl = got.find("Content-Length: ");
            // 16 is the length of "Content-Length: ". A request without that header counts as
            // having no body. With the blank line at offset 100 and a length of 10, the request is
            // complete at 100 + 4 + 10 = 114 bytes.
            const std::size_t length = cl == std::string::npos ? 0 : std::stoul(got.substr(cl + 16));
            if (got.size() >= head + 4 + length) {
                // Only this request is removed. Bytes of a following one stay in `got`, so the
                // next call on the same connection must be given the same string.
                if (consume) got.erase(0, head + 4 + length);
                return true;
            }
        }
        const auto n = ::recv(c, buf, sizeof buf, 0);
        // Zero means the peer closed and a negative value is an error. Either way the request is
        // incomplete, and what did arrive stays in `got`.
        if (n <= 0) return false;
        got.append(buf, std::size_t(n));
    }
}

/// A loopback listener whose connections a thread serves; stops with the listener.
class ServedListener {
public:
    // Shutting the socket down makes a blocked accept() fail, which is how the serving thread
    // learns to finish. Joining without it could wait for ever on a connection that never comes.
    ~ServedListener() {
        ::shutdown(mListener.fd, SHUT_RDWR);
        if (mThread.joinable()) mThread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mListener.port) + path;
    }

protected:
    // Derived classes call this from their constructor bodies, when the members their serving
    // function uses have already been built.
    void serveWith(std::function<void()> serve) { mThread = std::thread(std::move(serve)); }
    int accept() { return ::accept(mListener.fd, nullptr, nullptr); }

private:
    nettest::LoopbackListener mListener;
    std::thread mThread;
};

/// Takes one connection, keeps the request exactly as it came over the wire and answers 200.
class RawListener : public ServedListener {
public:
    RawListener() {
        serveWith([this] { serveOne(); });
    }
    // Empty until a request has been read. It is stored before the answer is sent, so a test
    // holding the response sees the complete text.
    std::string request() {
        std::lock_guard lock(mMutex);
        return mRequest;
    }

private:
    void serveOne() {
        const int c = accept();
        if (c < 0) return;
        std::string got;
        readRequest(c, got, false);
        {
            std::lock_guard lock(mMutex);
            mRequest = got;
        }
        // Content-Length matches the two bytes of "ok", and "Connection: close" tells the client
        // not to reuse a connection that is closed right after.
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }
    std::mutex mMutex;
    std::string mRequest;
};

/// Answers the first request on the first connection and keeps it open, then reads the second
/// request on it and closes without a word, as a server that acted and then died would. Every
/// later connection gets a normal answer. Counts the requests that arrived.
class DroppingListener : public ServedListener {
public:
    DroppingListener() {
        serveWith([this] { serve(); });
    }
    int hits() const { return mHits.load(); }

private:
    void serve() {
        // With no "Connection: close", an HTTP/1.1 client may keep this connection for its next
        // request, which is what sets up the drop. Both bodies are five bytes, as their
        // Content-Length says.
        const std::string keepOpen = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst";
        const std::string closing = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nagain";
        // Connections are served one at a time, and the index picks the behaviour: 0 is the one
        // that gets dropped. The loop ends when accept() fails, which the base destructor brings
        // about.
        for (int connection = 0;; ++connection) {
            const int c = accept();
            if (c < 0) return;
            std::string got;
            if (readRequest(c, got)) {
                ++mHits;
                if (connection == 0) {
                    ::send(c, keepOpen.data(), keepOpen.size(), MSG_NOSIGNAL);
                    // Blocks until a second request arrives or the client hangs up. A request is
                    // counted but gets no reply, and the close below is all the client sees.
                    if (readRequest(c, got)) ++mHits;
                } else {
                    ::send(c, closing.data(), closing.size(), MSG_NOSIGNAL);
                }
            }
            ::close(c);
        }
    }
    // Atomic because the serving thread counts while the test thread reads.
    std::atomic<int> mHits{0};
};

/// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool writeSelfSigned(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Either allocation may have failed. Both free functions at the end accept null, so a single
    // exit path covers success and failure.
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, long enough for one test run.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed. Signing
        // comes last because the signature covers the fields set above; X509_sign returns 0 on
        // failure.
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certPath.c_str(), "w");
        FILE* k = std::fopen(keyPath.c_str(), "w");
        ok = c && k && PEM_write_X509(c, cert) &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// Members are destroyed in reverse order, so the engine and its transfers go before the server
// they talk to. Each test gets a fresh pair.
class HttpCurl : public ::testing::Test {
protected:
    LocalServer server;
    Engine engine;
};

} // namespace

TEST_F(HttpCurl, GetWithHeadersDeliversInsideStep) {
    std::optional<HttpResponse> got;
    auto req = HttpRequest::get(server.url("/hello"));
    req.setHeader("X-Token", "abc");
    engine.http().send(req, [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got); // never inside send
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->networkError) << got->error;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello abc");
    // The server sent "X-Reply", so this lookup also checks that response header names match in
    // any case.
    EXPECT_EQ(got->header("x-reply"), "yes");
    EXPECT_EQ(got->header("Content-Type"), "text/plain");
}

// Uses the raw listener because header order and exact body bytes can only be checked on the text
// that crossed the wire.
TEST_F(HttpCurl, FormPostGoesOutWithHeadersInOrder) {
    RawListener raw;
    std::optional<HttpResponse> got;
    // userdata is escaped here and again by postForm. The quote becomes %22 and then %2522, and
    // the space becomes + and then %2B. nick is escaped once, so its space arrives as a plain +.
    auto req = HttpRequest::postForm(raw.url("/drovel/userdata/setAll"),
                                     {{"userdata", urlEscape("{\"a\":\"b c\"}")}, {"nick", "a b"}});
    req.setHeader("accesstoken", "").setHeader("device", "A").setHeader("package", "DROVEL");
    engine.http().send(req, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "ok");

    const std::string wire = raw.request();
    EXPECT_TRUE(wire.starts_with("POST /drovel/userdata/setAll HTTP/1.1\r\n")) << wire;
    // The leading line break ties each match to the start of a header line, so a name inside
    // another header or the body cannot match by accident.
    const auto token = wire.find("\r\naccesstoken:"); // sent, with an empty value
    const auto device = wire.find("\r\ndevice: A\r\n");
    const auto package = wire.find("\r\npackage: DROVEL\r\n");
    ASSERT_NE(token, std::string::npos) << wire;
    ASSERT_NE(device, std::string::npos) << wire;
    ASSERT_NE(package, std::string::npos) << wire;
    EXPECT_LT(token, device);
    EXPECT_LT(device, package);
    EXPECT_NE(wire.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos)
        << wire;
    // The blank line in the expected ending shows that the body starts right after the head and
    // that nothing follows it.
    EXPECT_TRUE(wire.ends_with("\r\n\r\nuserdata=%257B%2522a%2522%253A%2522b%2Bc%2522%257D&nick=a+b"))
        << wire;
}

TEST_F(HttpCurl, FormPostThroughARealServer) {
    std::optional<HttpResponse> got;
    // The & inside the value must become %26, or the server would see a second field named c.
    auto req = HttpRequest::postForm(server.url("/form"), {{"nick", "a b&c"}});
    req.setHeader("package", "DROVEL");
    engine.http().send(req, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{\"status\":\"1\"}");
    EXPECT_EQ(got->header("content-type"), "application/json");
    EXPECT_EQ(server.lastBody(), "nick=a+b%26c");
    EXPECT_EQ(server.lastType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(server.lastPackage(), "DROVEL");
}

TEST_F(HttpCurl, ARedirectIsTheReplyAndTheTokenGoesNowhereElse) {
    std::optional<HttpResponse> got;
    auto req = HttpRequest::get(server.url("/moved"));
    req.setHeader("X-Token", "secret");
    engine.http().send(req, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->networkError) << got->error;
    EXPECT_EQ(got->status, 302);
    // A client that followed the redirect would have fetched /hello and received "hello secret",
    // token included.
    EXPECT_EQ(got->body.find("hello"), std::string::npos) << got->body;
}

TEST_F(HttpCurl, ServerErrorIsAReplyNotANetworkError) {
    std::optional<HttpResponse> got;
    engine.http().send(HttpRequest::get(server.url("/fail")), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    // The exchange itself worked, so the failure shows only in the status and isHttpError(), and
    // the body is still delivered.
    EXPECT_FALSE(got->networkError);
    EXPECT_EQ(got->status, 500);
    EXPECT_TRUE(got->isHttpError());
    EXPECT_EQ(got->body, "broken");
}

TEST_F(HttpCurl, RefusedConnectionIsANetworkError) {
    std::optional<HttpResponse> got;
    // Kept in scope for the whole test because the request relies on this port refusing
    // connections until the reply is in.
    const nettest::RefusingPort refusing;
    const std::string url = "http://127.0.0.1:" + std::to_string(refusing.port) + "/";
    engine.http().send(HttpRequest::get(url), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->networkError);
    EXPECT_FALSE(got->timedOut);
    EXPECT_FALSE(got->error.empty());
    EXPECT_EQ(got->status, 0);
}

TEST_F(HttpCurl, SlowServerTimesOut) {
    std::optional<HttpResponse> got;
    // 0.3 s is far below both the 10 s that /slow holds its reply and the 10 s limit of stepUntil,
    // so the client's own timeout is what ends the wait.
    engine.http().send(HttpRequest::get(server.url("/slow")).setTimeout(0.3),
                       [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->networkError);
    EXPECT_TRUE(got->timedOut);
    EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

// A POST the server read and then lost the connection over is a failed request: sending it again on
// a fresh connection could apply it twice.
TEST_F(HttpCurl, APostLostOnAReusedConnectionGoesOnTheWireOnce) {
    // The first request leaves an open connection behind, the second is read on it and then
    // dropped, and later connections are answered normally.
    DroppingListener peer;
    std::optional<HttpResponse> first, second;
    engine.http().send(HttpRequest::postForm(peer.url("/drovel/coupon/use"), {{"couponId", "A"}}),
                       [&](const HttpResponse& r) { first = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return first.has_value(); }));
    ASSERT_EQ(first->body, "first");

    // Request A has to be finished by now, so its connection is idle and can be reused. That is
    // where the listener reads B and hangs up.
    engine.http().send(HttpRequest::postForm(peer.url("/drovel/coupon/use"), {{"couponId", "B"}}),
                       [&](const HttpResponse& r) { second = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return second.has_value(); }));
    EXPECT_TRUE(second->networkError);
    EXPECT_EQ(second->status, 0);
    // "again" is sent only on later connections, so receiving it would mean that B had been sent a
    // second time.
    EXPECT_NE(second->body, "again");
    // Give a replay every chance to arrive before counting.
    for (int i = 0; i < 30; ++i) {
        engine.step(kFrame);
        std::this_thread::sleep_for(2ms);
    }
    // A and B, once each. A repeat of B would be accepted as a new connection and make this 3.
    EXPECT_EQ(peer.hits(), 2);

    // The client is not stuck: the next request goes out on a fresh connection.
    std::optional<HttpResponse> third;
    engine.http().send(HttpRequest::postForm(peer.url("/drovel/coupon/use"), {{"couponId", "C"}}),
                       [&](const HttpResponse& r) { third = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return third.has_value(); }));
    EXPECT_EQ(third->body, "again");
    EXPECT_EQ(peer.hits(), 3);
}

TEST_F(HttpCurl, NoCallbackAfterTheEngineIsGone) {
    bool called = false;
    std::shared_ptr<HttpOperation> op;
    {
        Engine doomed;
        // The shared operation outlives the engine, so its final state can be read after the scope
        // ends.
        op = doomed.http().send(HttpRequest::get(server.url("/slow")),
                                [&](const HttpResponse&) { called = true; });
        // Let the request reach the server, so shutdown has a live transfer to drop.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!server.slowArrived() && std::chrono::steady_clock::now() < end) {
            doomed.step(kFrame);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(server.slowArrived());
        // Proves the transfer is unfinished when the engine goes away. If it had already
        // completed, the checks below would say nothing about shutdown.
        ASSERT_FALSE(op->isDone);
    }
    // Lets the parked handler reply now that there is no engine left to receive it.
    server.release();
    EXPECT_FALSE(called);
    // Shutdown finishes the operation as a network error without calling back, so code that
    // watches isDone does not wait for ever.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->response.networkError);
}

TEST_F(HttpCurl, EachEngineFinishesOnlyItsOwnRequests) {
    Engine other;
    std::optional<HttpResponse> mine, theirs;
    // Sent before the request on `engine`, so a state shared between engines would have every
    // chance to complete it there.
    other.http().send(HttpRequest::get(server.url("/hello")), [&](const HttpResponse& r) { theirs = r; });
    engine.http().send(HttpRequest::get(server.url("/hello")), [&](const HttpResponse& r) { mine = r; });
    ASSERT_TRUE(stepUntil(engine, [&] { return mine.has_value(); }));
    for (int i = 0; i < 10; ++i)
        engine.step(kFrame);
    EXPECT_FALSE(theirs); // nothing moves without its own engine's step
    ASSERT_TRUE(stepUntil(other, [&] { return theirs.has_value(); }));
    EXPECT_EQ(theirs->body, "hello ");
}

TEST(HttpCurlTls, AnUntrustedCertificateIsRefused) {
    // The random suffix keeps runs at the same time from sharing certificate files.
    const auto dir = std::filesystem::temp_directory_path() / ("tls-test-" + Random::strongHex(6));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    ASSERT_TRUE(writeSelfSigned(cert, key));
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running())
        std::this_thread::sleep_for(1ms);

    // The server itself works for a client that does not check...
    httplib::SSLClient careless("127.0.0.1", port);
    careless.enable_server_certificate_verification(false);
    auto direct = careless.Get("/");
    // Rules out a broken server as the reason for the failure expected below.
    EXPECT_TRUE(direct && direct->body == "secret");

    // ...but the game's client verifies the peer and refuses it.
    Engine engine;
    std::optional<HttpResponse> got;
    engine.http().send(HttpRequest::get("https://127.0.0.1:" + std::to_string(port) + "/"),
                       [&](const HttpResponse& r) { got = r; });
    // An EXPECT and not an ASSERT: returning here would destroy a joinable std::thread, which
    // terminates the process. The fatal check waits until the server is stopped, the thread joined
    // and the directory removed.
    EXPECT_TRUE(stepUntil(engine, [&] { return got.has_value(); }));
    tls.stop();
    serving.join();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->networkError);
    EXPECT_EQ(got->status, 0);
    EXPECT_TRUE(got->body.empty());
}
