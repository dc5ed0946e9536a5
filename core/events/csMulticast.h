#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

/// A multicast callback: invoking it calls every target in the order they were added.
/// An empty one reads as false, and holders test that before invoking.
template <class... Args> class csMulticast {
public:
    using Target = std::function<void(Args...)>;
    using Token = std::uint64_t;

    csMulticast() = default;
    csMulticast(std::nullptr_t) {}
    template <class F>
    requires std::is_invocable_v<F, Args...> csMulticast(F f) { add(std::move(f)); }

    /// Adds a target; the token removes it again.
    Token add(Target target) {
        if (!target) return 0;
        mTargets.emplace_back(++mNext, std::move(target));
        return mNext;
    }
    void remove(Token token) {
        std::erase_if(mTargets, [token](auto& t) { return t.first == token; });
    }
    /// Combines: the other's targets run after this one's.
    csMulticast& operator+=(const csMulticast& other) {
        for (auto& t : other.mTargets)
            add(t.second);
        return *this;
    }
    void clear() { mTargets.clear(); }
    explicit operator bool() const { return !mTargets.empty(); }
    std::size_t size() const { return mTargets.size(); }

    /// Calls every target; one that is added or removed meanwhile does not change this call.
    void operator()(Args... args) const {
        auto targets = mTargets;
        for (auto& t : targets)
            t.second(args...);
    }

private:
    std::vector<std::pair<Token, Target>> mTargets;
    Token mNext = 0;
};
