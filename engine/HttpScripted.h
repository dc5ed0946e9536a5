#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Http.h"

namespace eng {

/// A canned answer of the scripted backend.
struct HttpAnswer {
    HttpResponse response;
    /// Delivered in this poll after the request was sent: 1 is the next frame.
    int polls = 1;
    /// Held until a test answers it by hand (or its timeout passes).
    bool never = false;

    static HttpAnswer reply(int status, std::string body, HttpFields headers = {});
    static HttpAnswer networkError(std::string text = "Cannot connect to destination host");
    static HttpAnswer timedOut();
    static HttpAnswer hold();
    /// Delays delivery to the n-th poll after sending (n >= 1).
    HttpAnswer& afterPolls(int n);
};

/// The backend for unit tests: records every request and answers from a queue, then from
/// a handler, then from the fallback (a network error unless set). A request with a timeout
/// that is not answered within that much real time gets the timed-out error.
class ScriptedHttp : public HttpBackend {
public:
    using Handler = std::function<std::optional<HttpAnswer>(const HttpRequest&)>;

    /// Answers for the next requests, first in first out; they come before the handler.
    void queue(HttpAnswer answer);
    /// Asked for every request the queue does not answer; nullopt passes it to the fallback.
    void setHandler(Handler handler) { mHandler = std::move(handler); }
    void setFallback(HttpAnswer answer) { mFallback = std::move(answer); }

    /// Every request sent, in sending order, as it went out (form encoded into the body).
    const std::vector<HttpRequest>& requests() const { return mRequests; }
    /// The last request sent; throws std::logic_error when there is none.
    const HttpRequest& last() const;
    void clearRequests() { mRequests.clear(); }

    /// Requests sent and not finished yet (held ones included), in sending order.
    std::vector<HttpRequestId> waiting() const;
    /// Gives a waiting request its answer, counted from now (delivered at the next poll by
    /// default). False when the request is not waiting.
    bool answer(HttpRequestId id, HttpAnswer answer);
    /// Answers the oldest waiting request that is held; false when none is.
    bool answerHeld(HttpAnswer answer);

    void start(HttpRequestId id, const HttpRequest& request) override;
    void cancel(HttpRequestId id) override;
    void poll(double realDt, Finished& finished) override;

private:
    struct Waiting {
        HttpAnswer answer;
        int polls = 0;
        double elapsed = 0;
        double timeout = 0;
    };
    std::deque<HttpAnswer> mQueue;
    Handler mHandler;
    HttpAnswer mFallback = HttpAnswer::networkError("No scripted answer");
    std::vector<HttpRequest> mRequests;
    std::map<HttpRequestId, Waiting> mWaiting;
};

} // namespace eng
