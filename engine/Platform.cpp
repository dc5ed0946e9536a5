/*
 * Answers sign-in calls from a script. A call takes the front of its own queue, or a copy of the
 * fallback when that queue is empty; the answer then goes to a coroutine on the engine's global
 * runner, or the callback is held. Held callbacks are answered oldest first through the same
 * coroutine.
 */
#include "engine/Platform.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace eng {

PlatformAnswer PlatformAnswer::success(PlatformAccount account) {
    PlatformAnswer a;
    a.kind = Kind::Success;
    a.account = std::move(account);
    return a;
}

PlatformAnswer PlatformAnswer::verified(PlatformSignature signature) {
    PlatformAnswer a;
    a.kind = Kind::Success;
    a.signature = std::move(signature);
    return a;
}

PlatformAnswer PlatformAnswer::failure(std::string error, int code) {
    PlatformAnswer a;
    a.kind = Kind::Failure;
    a.error = std::move(error);
    a.errorCode = code;
    return a;
}

PlatformAnswer PlatformAnswer::never() {
    PlatformAnswer a;
    a.kind = Kind::Never;
    return a;
}

PlatformAnswer& PlatformAnswer::afterFrames(int n) {
    // At least 1, so afterFrames(0) still waits one frame and the callback cannot run inside the
    // call.
    frames = std::max(1, n);
    return *this;
}

void PlatformSignIn::start(Call call, Done done) {
    mCalls.push_back(call);
    PlatformAnswer answer = mFallback;
    auto& queue = mQueues[call];
    if (!queue.empty()) {
        answer = std::move(queue.front());
        queue.pop_front();
    }
    if (answer.kind == PlatformAnswer::Kind::Never) {
        mHeld.push_back(std::move(done));
        return;
    }
    deliver(std::move(done), std::move(answer));
}

bool PlatformSignIn::answerHeld(PlatformAnswer answer) {
    // A Never answer is refused before the list is touched, so the held callback keeps its place.
    if (mHeld.empty() || answer.kind == PlatformAnswer::Kind::Never) return false;
    Done done = std::move(mHeld.front());
    mHeld.pop_front();
    deliver(std::move(done), std::move(answer));
    return true;
}

namespace {

// Both parameters are taken by value because the coroutine outlives the call that starts it.
Routine DeliverLater(PlatformSignIn::Done done, PlatformAnswer answer) {
    for (int i = 0; i < answer.frames; ++i)
        co_await nextFrame();
    if (done) done(answer);
}

} // namespace

void PlatformSignIn::deliver(Done done, PlatformAnswer answer) {
    Engine::current().globalRunner().startRoutine(DeliverLater(std::move(done), std::move(answer)));
}

} // namespace eng
