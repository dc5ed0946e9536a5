/*
 * Turns what a routine can co_await into a wait record in its promise, for the engine to act on.
 * An overload either fills that record and returns an awaiter with false, or finds nothing to wait
 * for and returns one with true, leaving the record clear. Exceptions that escape a routine end in
 * the log.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Engine.h"

namespace eng {

namespace {
Engine& eng() {
    return Engine::current();
}
} // namespace

void Routine::promise_type::unhandled_exception() {
    std::string what = "routine failed";
    try {
        // Rethrows the current exception only to learn its type; both handlers below keep it from
        // going further.
        throw;
    } catch (const std::exception& e) {
        what += std::string(": ") + e.what();
    } catch (...) {
    }
    if (auto* e = Engine::currentOrNull()) e->console().log(LogType::Exception, what);
}

// Only the engine resumes a routine, and it clears the wait first: each wait below starts clear.

Routine::Awaiter Routine::promise_type::await_transform(WaitNextFrame) {
    wait.kind = RoutineWait::Kind::NextFrame;
    wait.frame = eng().time().frameCount;
    return {this, false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitEndOfFrame) {
    wait.kind = RoutineWait::Kind::EndOfFrame;
    return {this, false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    wait.kind = RoutineWait::Kind::GameTime;
    // An absolute deadline: 2.5 seconds asked at time 10 gives 12.5.
    wait.until = eng().time().time + double(w.seconds);
    wait.frame = eng().time().frameCount;
    return {this, false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait.kind = RoutineWait::Kind::RealTime;
    wait.until = eng().time().unscaledTime + double(w.seconds);
    return {this, false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    // A condition that already holds costs no wait.
    if (w.condition && w.condition()) return {this, true};
    wait.kind = RoutineWait::Kind::Until;
    wait.condition = std::move(w.condition);
    return {this, false};
}

Routine::Awaiter Routine::promise_type::await_transform(Routine child) {
    // Without an owner the child is not started and the parent goes on.
    if (!owner) return {this, true};
    const RoutineId id = eng().startRoutine(owner, std::move(child), {});
    // The child may already be finished once startRoutine returns, and then there is nothing to
    // wait for.
    if (eng().routineFinished(id)) return {this, true};
    wait.kind = RoutineWait::Kind::Child;
    wait.child = id;
    return {this, false};
}

Routine::Awaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    if (!op || op->isDone) return {this, true};
    wait.kind = RoutineWait::Kind::Async;
    // The record shares ownership, so the operation lives at least as long as the wait refers to
    // it.
    wait.async = std::move(op);
    return {this, false};
}

} // namespace eng
