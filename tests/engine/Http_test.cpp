/*
 * Checks form escaping, request building and the client's delivery rules without a network, using
 * a scripted backend. A test chooses that backend on its engine, sets up answers, sends requests
 * and steps the engine by hand; send records the request at once, and the callback waits for a
 * later step. Answers come from the queue first, then the handler, then the fallback. The script,
 * the pending requests and the frame clock belong to one engine, so each test builds its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/HttpScripted.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Collects every response a callback receives.
struct Replies {
    std::vector<HttpResponse> got;
    // The callback keeps a pointer to this object, so a Replies must stay alive and unmoved while
    // a request may still call it. Each response is copied, which lets tests inspect it after the
    // step.
    Http::Callback sink() {
        return [this](const HttpResponse& r) { got.push_back(r); };
    }
};

// An empty component that serves as a callback owner and as a host for a routine.
class Sender : public Component {};

} // namespace

// Each row is checked in both directions. The rules are those of form encoding: a space becomes +
// and a real + becomes %2B, while *, -, . and _ stay as they are and ~ does not.
TEST(HttpEscape, FormEscapingTable) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"*-._", "*-._"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"a&b=c", "a%26b%3Dc"},
        {"~/?#%", "%7E%2F%3F%23%25"},
        {"{\"k\":1}", "%7B%22k%22%3A1%7D"},
        {"\xED\x95\x9C", "%ED%95%9C"}, // one Hangul syllable in UTF-8
        {"line\nbreak", "line%0Abreak"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlEscape(c.text), c.escaped) << c.text;
        EXPECT_EQ(urlUnescape(c.escaped), c.text) << c.escaped;
    }
}

TEST(HttpEscape, UnescapeKeepsMalformedPercentAndReadsBothCases) {
    // A percent sign without two hex digits after it is kept as text. "%zz" has the wrong
    // characters and "%4" ends too early.
    EXPECT_EQ(urlUnescape("%zz%4"), "%zz%4");
    EXPECT_EQ(urlUnescape("100%"), "100%");
    EXPECT_EQ(urlUnescape("%e3%81%82"), "\xE3\x81\x82");
    // Escaping twice, as some posts do, needs two unescapes to come back.
    const std::string twice = urlEscape(urlEscape("a b&c"));
    // The first pass gives "a+b%26c". The second escapes its + to %2B and its % to %25, so %26
    // becomes %2526.
    EXPECT_EQ(twice, "a%2Bb%2526c");
    EXPECT_EQ(urlUnescape(urlUnescape(twice)), "a b&c");
}

TEST(HttpEscape, FormBodyKeepsFieldOrderAndRoundTrips) {
    const HttpFields fields = {
        {"zeta", "1"}, {"alpha", "a b"}, {"empty", ""}, {"zeta", "dup"}, {"k&=", "v&="}};
    const std::string body = formEncode(fields);
    // Fields are written in the given order, a repeated name is kept, an empty value still gets
    // its =, and separators inside names or values are escaped so they cannot split a field.
    EXPECT_EQ(body, "zeta=1&alpha=a+b&empty=&zeta=dup&k%26%3D=v%26%3D");
    EXPECT_EQ(formDecode(body), fields);
    // A name without = decodes to an empty value, and the empty pieces left by && and by the final
    // & are dropped.
    EXPECT_EQ(formDecode("a&&b=1&"), (HttpFields{{"a", ""}, {"b", "1"}}));
}

TEST(HttpRequest, SetHeaderReplacesInPlaceAnyCase) {
    auto r = HttpRequest::get("http://x/");
    r.setHeader("accesstoken", "").setHeader("device", "A").setHeader("Package", "P");
    // The new value takes the old header's position and keeps the first spelling of the name, so
    // the order on the wire does not change.
    r.setHeader("ACCESSTOKEN", "t");
    EXPECT_EQ(r.headers, (HttpFields{{"accesstoken", "t"}, {"device", "A"}, {"Package", "P"}}));
    EXPECT_EQ(r.header("package"), "P");
    EXPECT_FALSE(r.hasHeader("dataversion"));
}

TEST(HttpScripted, RecordsRequestsAndDeliversOnlyInsideStep) {
    Engine e;
    auto& script = e.http().useScripted();
    script.queue(HttpAnswer::reply(200, "{\"status\":\"1\"}", {{"Content-Type", "application/json"}}));
    Replies replies;
    auto req =
        HttpRequest::postForm("http://server/drovel/auth/state", {{"Default", "Default"}, {"nick", "a b"}});
    req.setHeader("accesstoken", "").setHeader("package", "DROVEL");
    auto op = e.http().send(req, replies.sink());

    EXPECT_TRUE(replies.got.empty()); // never inside send
    EXPECT_FALSE(op->isDone);
    // The request is recorded during send, before its answer is delivered.
    ASSERT_EQ(script.requests().size(), 1u);
    const HttpRequest& sent = script.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "http://server/drovel/auth/state");
    EXPECT_EQ(sent.body, "Default=Default&nick=a+b");
    // field() reads the value back unescaped, although the body holds "a+b".
    EXPECT_EQ(sent.field("nick"), "a b");
    EXPECT_EQ(sent.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.headers, (HttpFields{{"accesstoken", ""}, {"package", "DROVEL"}}));

    e.step(kFrame);
    ASSERT_EQ(replies.got.size(), 1u);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(replies.got[0].status, 200);
    EXPECT_EQ(replies.got[0].body, "{\"status\":\"1\"}");
    EXPECT_EQ(replies.got[0].header("content-type"), "application/json");
    EXPECT_FALSE(replies.got[0].networkError);
    // Many more frames must not deliver the same response again.
    e.run(0.5f);
    EXPECT_EQ(replies.got.size(), 1u);
    EXPECT_EQ(e.http().inFlight(), 0u);
}

TEST(HttpScripted, AnswersAfterTheirPollCountInCompletionOrder) {
    Engine e;
    auto& script = e.http().useScripted();
    // Queued answers are taken in send order, so request 0 gets the one that needs three polls,
    // request 1 one that is ready at the first poll, and request 2 one that needs two. Each step
    // below polls once, so the replies arrive as 1, 2, 0.
    script.queue(HttpAnswer::reply(200, "slow").afterPolls(3));
    script.queue(HttpAnswer::reply(200, "fast"));
    script.queue(HttpAnswer::networkError("offline").afterPolls(2));
    std::vector<std::string> order;
    auto note = [&](const HttpResponse& r) { order.push_back(r.networkError ? r.error : r.body); };
    for (int i = 0; i < 3; ++i)
        e.http().send(HttpRequest::get("http://x/" + std::to_string(i)), note);

    e.step(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"fast"}));
    e.step(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "offline"}));
    e.step(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "offline", "slow"}));
}

TEST(HttpScripted, QueueThenHandlerThenFallback) {
    Engine e;
    auto& script = e.http().useScripted();
    script.queue(HttpAnswer::reply(201, "queued"));
    script.setHandler([](const HttpRequest& r) -> std::optional<HttpAnswer> {
        if (r.url.ends_with("/time")) return HttpAnswer::reply(200, "handled");
        // An empty result means the handler has no answer for this request, which sends it on to
        // the fallback.
        return std::nullopt;
    });
    Replies replies;
    // The queued answer goes to the first request without the handler being asked. The queue is
    // then empty, so the handler answers /time, and the last request falls through.
    e.http().send(HttpRequest::get("http://x/other"), replies.sink());
    e.http().send(HttpRequest::get("http://x/time"), replies.sink());
    e.http().send(HttpRequest::get("http://x/other"), replies.sink());
    e.step(kFrame);
    ASSERT_EQ(replies.got.size(), 3u);
    EXPECT_EQ(replies.got[0].body, "queued");
    EXPECT_EQ(replies.got[1].body, "handled");
    EXPECT_TRUE(replies.got[2].networkError); // unscripted requests fail like an offline device
    EXPECT_EQ(replies.got[2].status, 0);

    // Replaces the default network error, so the same URL now gets a real reply with an error
    // status.
    script.setFallback(HttpAnswer::reply(404, "none"));
    e.http().send(HttpRequest::get("http://x/other"), replies.sink());
    e.step(kFrame);
    ASSERT_EQ(replies.got.size(), 4u);
    EXPECT_TRUE(replies.got[3].isHttpError());
}

TEST(HttpScripted, HeldRequestsWaitForAHandAnswerOrTheirTimeout) {
    Engine e;
    auto& script = e.http().useScripted();
    // A held request stays pending until the test answers it by id or its own timeout runs out.
    script.setFallback(HttpAnswer::hold());
    Replies held, timed;
    auto op = e.http().send(HttpRequest::get("http://x/held"), held.sink());
    e.http().send(HttpRequest::get("http://x/timed").setTimeout(0.5), timed.sink());
    // Four steps make 0.4 s, just short of the 0.5 s timeout, so both requests must still be
    // waiting.
    for (int i = 0; i < 4; ++i)
        e.step(0.1f);
    EXPECT_TRUE(held.got.empty());
    EXPECT_TRUE(timed.got.empty());
    EXPECT_EQ(script.waiting().size(), 2u);

    e.step(0.1f); // 0.5 s of real time have passed
    ASSERT_EQ(timed.got.size(), 1u);
    EXPECT_TRUE(timed.got[0].networkError);
    EXPECT_TRUE(timed.got[0].timedOut);
    EXPECT_NE(timed.got[0].error.find("timed out"), std::string::npos);

    e.run(5.0f); // no timeout: waits for ever
    EXPECT_TRUE(held.got.empty());
    // Answering by hand only supplies the response. The callback still waits for the next step, as
    // it does for other answers.
    ASSERT_TRUE(script.answer(op->id, HttpAnswer::reply(200, "late")));
    EXPECT_TRUE(held.got.empty());
    e.step(kFrame);
    ASSERT_EQ(held.got.size(), 1u);
    EXPECT_EQ(held.got[0].body, "late");
    // The operation has already finished, so its id no longer matches a waiting request and the
    // second answer is refused.
    EXPECT_FALSE(script.answer(op->id, HttpAnswer::reply(200, "twice")));
}

TEST(HttpScripted, TimeoutsFollowRealTimeNotGameTime) {
    Engine e;
    e.http().useScripted().setFallback(HttpAnswer::hold());
    Replies replies;
    e.http().send(HttpRequest::get("http://x/").setTimeout(1.0), replies.sink());
    // Stops game time completely. A timeout counted in game time would never be reached, while the
    // 1.1 s run below still passes the 1 s limit.
    e.time().timeScale = 0;
    e.run(1.1f, 0.1f);
    ASSERT_EQ(replies.got.size(), 1u);
    EXPECT_TRUE(replies.got[0].timedOut);
}

TEST(HttpScripted, CancelledRequestsNeverCallBack) {
    Engine e;
    auto& script = e.http().useScripted();
    Replies replies;
    auto a = e.http().send(HttpRequest::get("http://x/a"), replies.sink());
    auto b = e.http().send(HttpRequest::get("http://x/b"), replies.sink());
    EXPECT_TRUE(e.http().cancel(a->id));
    // The first cancel already removed the request, so a repeated one reports false and does no
    // harm.
    EXPECT_FALSE(e.http().cancel(a->id));
    EXPECT_TRUE(a->isDone); // a routine waiting on it must not hang
    EXPECT_TRUE(a->response.networkError);
    e.step(kFrame);
    // Only b calls back. Nothing was scripted for it, so its reply is a network error, and that
    // counts as a reply too.
    EXPECT_EQ(replies.got.size(), 1u);
    // Cancelling does not erase the record of what was sent.
    EXPECT_EQ(script.requests().size(), 2u);

    e.http().send(HttpRequest::get("http://x/c"), replies.sink());
    e.http().cancelAll();
    e.run(1.0f);
    EXPECT_EQ(replies.got.size(), 1u);
}

TEST(HttpScripted, CallbacksMaySendAndCancelWithoutSameFrameDelivery) {
    Engine e;
    auto& script = e.http().useScripted();
    script.setHandler([](const HttpRequest&) { return HttpAnswer::reply(200, "ok"); });
    std::vector<std::string> order;
    // Declared ahead of both sends because the first callback captures it by reference. It is
    // assigned before the step, so it is set by the time that callback runs.
    std::shared_ptr<HttpOperation> second;
    e.http().send(HttpRequest::get("http://x/first"), [&](const HttpResponse&) {
        order.push_back("first");
        e.http().cancel(second->id); // finished in this same poll, but not yet delivered
        e.http().send(HttpRequest::get("http://x/third"),
                      [&](const HttpResponse&) { order.push_back("third"); });
    });
    second = e.http().send(HttpRequest::get("http://x/second"),
                           [&](const HttpResponse&) { order.push_back("second"); });
    e.step(kFrame);
    // The second reply was due in this step but was cancelled by the first callback. The third was
    // sent from inside that callback, so it waits for the next step even though the handler
    // answers at once.
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    e.step(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

TEST(HttpScripted, GetFormFieldsGoIntoTheQuery) {
    Engine e;
    auto& script = e.http().useScripted();
    // A GET has no body to carry form fields, so send appends them to the URL in escaped form.
    auto req = HttpRequest::get("http://x/sheet");
    req.form = {{"path", "a b/c"}, {"n", "1"}};
    e.http().send(req);
    auto withQuery = HttpRequest::get("http://x/sheet?id=7");
    withQuery.form = {{"n", "2"}};
    e.http().send(withQuery);
    EXPECT_EQ(script.requests()[0].url, "http://x/sheet?path=a+b%2Fc&n=1");
    EXPECT_EQ(script.requests()[0].body, "");
    // The URL already has a query, so the field is joined with & and not with a second question
    // mark.
    EXPECT_EQ(script.requests()[1].url, "http://x/sheet?id=7&n=2");
}

TEST(HttpScripted, AnOwnedCallbackIsSkippedOnceItsOwnerIsDestroyed) {
    Engine e;
    e.http().useScripted().setHandler([](const HttpRequest&) { return HttpAnswer::reply(200, "ok"); });
    auto* owner = e.createObject("o")->addComponent<Sender>();
    auto* keeper = e.createObject("k")->addComponent<Sender>();
    int ownerCalls = 0, keeperCalls = 0;
    auto op =
        e.http().send(HttpRequest::get("http://x/1"), *owner, [&](const HttpResponse&) { ++ownerCalls; });
    e.http().send(HttpRequest::get("http://x/2"), *keeper, [&](const HttpResponse&) { ++keeperCalls; });
    // The owner is destroyed after the send and before the step, so its answer is ready but its
    // callback must be skipped.
    e.destroy(owner->gameObject());
    e.step(kFrame);
    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(keeperCalls, 1);
    EXPECT_TRUE(op->isDone); // the operation itself still finishes
    EXPECT_EQ(op->response.body, "ok");
}

TEST(HttpScripted, AThrowingCallbackIsLoggedAndOthersStillRun) {
    Engine e;
    e.http().useScripted().setHandler([](const HttpRequest&) { return HttpAnswer::reply(200, ""); });
    Replies replies;
    e.http().send(HttpRequest::get("http://x/1"),
                  [](const HttpResponse&) { throw std::runtime_error("missing field"); });
    e.http().send(HttpRequest::get("http://x/2"), replies.sink());
    e.step(kFrame);
    EXPECT_EQ(replies.got.size(), 1u);
    // The exception must not leave step(). It should appear as an Exception line in this engine's
    // console with its message kept.
    bool logged = false;
    for (auto& line : e.console().lines())
        logged = logged ||
                 (line.type == LogType::Exception && line.text.find("missing field") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST(HttpScripted, ARoutineCanAwaitTheOperation) {
    Engine e;
    e.http().useScripted().queue(HttpAnswer::reply(200, "body").afterPolls(2));
    auto* c = e.createObject("o")->addComponent<Sender>();
    std::string seen;
    int framesWaited = 0;
    // The lambda takes parameters and captures nothing: the closure is gone once this statement
    // ends, while the coroutine's parameters are kept in its own frame. The pointers refer to
    // locals that live through the run below.
    c->startRoutine([](Engine& e, std::string* seen, int* frames) -> Routine {
        auto op = e.http().send(HttpRequest::get("http://x/"));
        const int start = e.time().frameCount;
        co_await op;
        *frames = e.time().frameCount - start;
        *seen = op->response.body;
    }(e, &seen, &framesWaited));
    e.run(0.2f);
    EXPECT_EQ(seen, "body");
    // The answer needs two polls at one per frame, so the routine resumes exactly two frames after
    // it sent the request.
    EXPECT_EQ(framesWaited, 2);
}

TEST(HttpScripted, NoCallbackAfterTheEngineIsGone) {
    Replies replies;
    std::shared_ptr<HttpOperation> op;
    {
        Engine e;
        // The answer is ready for the first poll, but the engine is destroyed without ever being
        // stepped.
        e.http().useScripted().queue(HttpAnswer::reply(200, "too late"));
        op = e.http().send(HttpRequest::get("http://x/"), replies.sink());
    }
    EXPECT_TRUE(replies.got.empty());
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->response.networkError);
}

TEST(HttpScripted, TwoEnginesShareNoState) {
    Engine a;
    Engine b;
    a.http().useScripted().queue(HttpAnswer::reply(200, "for a"));
    auto& scriptB = b.http().useScripted();
    Replies fromA;
    a.http().send(HttpRequest::get("http://x/a"), fromA.sink());
    // Stepping b must neither deliver nor record a's request. Only a's own step, further down,
    // completes it.
    b.run(0.5f);
    EXPECT_TRUE(fromA.got.empty());
    EXPECT_TRUE(scriptB.requests().empty());
    EXPECT_EQ(a.http().scripted().requests().size(), 1u);
    a.step(kFrame);
    ASSERT_EQ(fromA.got.size(), 1u);
    EXPECT_EQ(fromA.got[0].body, "for a");
}

TEST(HttpScripted, SwitchingBackendsDropsRequestsInFlight) {
    Engine e;
    auto& first = e.http().useScripted();
    EXPECT_EQ(&e.http().useScripted(), &first); // asking again keeps the script
    Replies replies;
    first.queue(HttpAnswer::reply(200, "x"));
    e.http().send(HttpRequest::get("http://x/"), replies.sink());
    // Switching drops the pending request together with the script. From here on `first` must not
    // be used, and scripted() throws until a script is chosen again.
    e.http().useCurl();
    EXPECT_FALSE(e.http().isScripted());
    EXPECT_THROW(e.http().scripted(), std::logic_error);
    EXPECT_EQ(e.http().inFlight(), 0u);
    e.step(kFrame);
    EXPECT_TRUE(replies.got.empty());
}
