#pragma once
#include <memory>
#include <type_traits>

namespace eng {

/// Liveness token shared by an engine thing and every handle to it; cleared on destroy.
struct Liveness {
    bool alive = true;
};
using LivenessPtr = std::shared_ptr<Liveness>;

/// A handle that reads empty once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, LivenessPtr token) : mTarget(target), mToken(std::move(token)) {}
    template <class U> Ref(const Ref<U>& other) : mTarget(other.rawUnchecked()), mToken(other.token()) {}
    /// From a raw pointer to anything that carries a liveness token (objects, components).
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(U* target)
        : mTarget(target), mToken(target ? target->liveness() : nullptr) {}

    T* get() const { return (mTarget && mToken && mToken->alive) ? mTarget : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    T* rawUnchecked() const { return mTarget; }
    const LivenessPtr& token() const { return mToken; }

private:
    T* mTarget = nullptr;
    LivenessPtr mToken;
};

} // namespace eng
