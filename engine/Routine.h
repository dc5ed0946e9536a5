#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace eng {

class AsyncOperation;
class Component;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, Child, Async };
    Kind kind = Kind::None;
    int frame = 0;    // NextFrame: the frame it was asked in
    double until = 0; // GameTime / RealTime: clock value to reach
    std::function<bool()> condition;
    std::uint64_t child = 0;
    std::shared_ptr<AsyncOperation> async;
    /// Back to no wait. A routine waits every frame or so: the condition and the operation are
    /// let go only when there is one, without building a fresh wait each time.
    void clear() {
        kind = Kind::None;
        frame = 0;
        until = 0;
        if (condition) condition = nullptr;
        child = 0;
        if (async) async.reset();
    }
};

struct WaitNextFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

/// Resume in the next frame's routine phase.
inline WaitNextFrame nextFrame() {
    return {};
}
/// Resume at the end of this frame.
inline WaitEndOfFrame endOfFrame() {
    return {};
}
/// Resume once this many seconds of game time have passed (frozen while the time scale is 0).
inline WaitSeconds waitSeconds(float s) {
    return {s};
}
/// Resume once this many seconds of real time have passed.
inline WaitRealSeconds waitRealSeconds(float s) {
    return {s};
}
/// Resume in the first routine phase in which the condition holds.
inline WaitUntil waitUntil(std::function<bool()> c) {
    return {std::move(c)};
}
inline WaitUntil waitWhile(std::function<bool()> c) {
    return {[c = std::move(c)] { return !c(); }};
}

/// A routine: a C++20 coroutine that the engine resumes once per frame.
/// `co_await` one of the waits above, another Routine (runs it as a child and waits for it),
/// or an AsyncOperation.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Awaiter {
        promise_type* promise;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        std::uint64_t id = 0;
        Component* owner = nullptr;
        bool done = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        Awaiter await_transform(WaitNextFrame);
        Awaiter await_transform(WaitEndOfFrame);
        Awaiter await_transform(WaitSeconds);
        Awaiter await_transform(WaitRealSeconds);
        Awaiter await_transform(WaitUntil);
        Awaiter await_transform(Routine child);
        Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
    };

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Gives up ownership of the frame (the scheduler takes it).
    Handle release() { return std::exchange(mHandle, {}); }
    explicit operator bool() const { return bool(mHandle); }

private:
    void reset() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

using RoutineId = std::uint64_t;

} // namespace eng
