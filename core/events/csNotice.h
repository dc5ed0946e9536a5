#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "core/events/csMulticast.h"
#include "engine/Engine.h"

/// A run-scoped, typed notice that something many screens show has changed. The store that
/// changes raises it; bars, marks and labels listen while they live. Each notice is its own type:
///
///     struct RosterChanged : csNotice<RosterChanged> {};
///     RosterChanged::Raise();
///     mRosterHeard = RosterChanged::Listen([self] { ... });   // a csNoticeSubscription member
///
/// Listeners run in the order they started listening. A new engine (a new run, a new test) starts
/// with none; raising without an engine does nothing.
class csNoticeSubscription {
public:
    csNoticeSubscription() = default;
    csNoticeSubscription(std::function<void()> stop) : mStop(std::move(stop)) {}
    csNoticeSubscription(csNoticeSubscription&& other) noexcept : mStop(std::exchange(other.mStop, {})) {}
    csNoticeSubscription& operator=(csNoticeSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            mStop = std::exchange(other.mStop, {});
        }
        return *this;
    }
    csNoticeSubscription(const csNoticeSubscription&) = delete;
    csNoticeSubscription& operator=(const csNoticeSubscription&) = delete;
    /// Stops listening.
    ~csNoticeSubscription() { Reset(); }

    /// Stops listening now (a component's onDestroy or onDisable); safe to repeat.
    void Reset() {
        if (auto stop = std::exchange(mStop, {})) stop();
    }
    explicit operator bool() const { return bool(mStop); }

private:
    std::function<void()> mStop;
};

template <class Notice, class... Args> class csNotice {
public:
    using Listeners = csMulticast<Args...>;

    /// Hears every raise of this run until the subscription goes or is reset.
    [[nodiscard]] static csNoticeSubscription Listen(typename Listeners::Target listener) {
        auto* engine = eng::Engine::currentOrNull();
        if (!engine || !listener) return {};
        std::shared_ptr<Listeners> listeners = engine->runScoped<Slot>().listeners;
        const auto token = listeners->add(std::move(listener));
        // The run may end before the listener: then there is nothing left to leave.
        return csNoticeSubscription([weak = std::weak_ptr<Listeners>(listeners), token] {
            if (auto held = weak.lock()) held->remove(token);
        });
    }
    static void Raise(Args... args) {
        auto* engine = eng::Engine::currentOrNull();
        if (!engine || engine->shuttingDown()) return;
        const Listeners& listeners = *engine->runScoped<Slot>().listeners;
        if (listeners) listeners(args...);
    }
    /// How many listen in this run.
    static std::size_t ListenerCount() {
        auto* engine = eng::Engine::currentOrNull();
        return engine ? engine->runScoped<Slot>().listeners->size() : 0;
    }

private:
    struct Slot {
        std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();
    };
};
