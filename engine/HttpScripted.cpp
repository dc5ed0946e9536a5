/*
 * Answers requests from prepared data instead of a network. A started request is recorded and
 * paired at once with an answer from the queue, the handler or the fallback, then waits in
 * mWaiting. Each poll advances the poll count and elapsed time of the waiting requests and hands
 * back those whose answer or time limit is due.
 */
#include "engine/HttpScripted.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

HttpAnswer HttpAnswer::reply(int status, std::string body, HttpFields headers) {
    return {HttpResponse::reply(status, std::move(body), std::move(headers))};
}

HttpAnswer HttpAnswer::networkError(std::string text) {
    return {HttpResponse::failure(std::move(text))};
}

HttpAnswer HttpAnswer::timedOut() {
    return {HttpResponse::timeoutFailure()};
}

HttpAnswer HttpAnswer::hold() {
    HttpAnswer a;
    a.never = true;
    return a;
}

HttpAnswer& HttpAnswer::afterPolls(int n) {
    polls = std::max(1, n);
    return *this;
}

void ScriptedHttp::queue(HttpAnswer answer) {
    mQueue.push_back(std::move(answer));
}

const HttpRequest& ScriptedHttp::last() const {
    if (mRequests.empty()) throw std::logic_error("no request was sent");
    return mRequests.back();
}

std::vector<HttpRequestId> ScriptedHttp::waiting() const {
    std::vector<HttpRequestId> ids;
    for (auto& [id, w] : mWaiting)
        ids.push_back(id);
    return ids;
}

bool ScriptedHttp::answer(HttpRequestId id, HttpAnswer answer) {
    auto it = mWaiting.find(id);
    if (it == mWaiting.end()) return false;
    it->second.answer = std::move(answer);
    // Counting restarts so that a delay in the new answer runs from now, but elapsed is kept: the
    // time limit still runs from the sending.
    it->second.polls = 0;
    return true;
}

bool ScriptedHttp::answerHeld(HttpAnswer answer) {
    for (auto& [id, w] : mWaiting)
        if (w.answer.never) return this->answer(id, std::move(answer));
    return false;
}

void ScriptedHttp::start(HttpRequestId id, const HttpRequest& request) {
    mRequests.push_back(request);
    Waiting w;
    w.timeout = request.timeout;
    if (!mQueue.empty()) {
        w.answer = std::move(mQueue.front());
        mQueue.pop_front();
    } else if (auto a = mHandler ? mHandler(request) : std::nullopt) {
        w.answer = std::move(*a);
    } else {
        // Copied rather than moved, because later requests may need it too.
        w.answer = mFallback;
    }
    mWaiting[id] = std::move(w);
}

void ScriptedHttp::cancel(HttpRequestId id) {
    mWaiting.erase(id);
}

void ScriptedHttp::poll(double realDt, Finished& finished) {
    for (auto it = mWaiting.begin(); it != mWaiting.end();) {
        Waiting& w = it->second;
        // Counted before the test, so an answer with polls = 1 is due in the first poll and one
        // with 3 in the third.
        ++w.polls;
        w.elapsed += realDt;
        // An answer due in the same frame as the time limit still wins.
        if (!w.answer.never && w.polls >= w.answer.polls) {
            finished.emplace_back(it->first, std::move(w.answer.response));
        } else if (w.timeout > 0 && w.elapsed >= w.timeout) {
            finished.emplace_back(it->first, HttpResponse::timeoutFailure());
        } else {
            ++it;
            continue;
        }
        it = mWaiting.erase(it);
    }
}

} // namespace eng
