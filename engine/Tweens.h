#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class Engine;
class SceneObject;
class Tweens;

/// Easing curves, numbered as tween data and older call sites give them (3 is a sine ease-out).
enum class Ease {
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
};

/// Eased progress for a linear progress t in [0, 1]; unknown curves read as linear.
float applyEase(Ease ease, float t);

using TweenId = std::uint64_t;

/// A handle to one tween. It reads inactive once the tween has ended, been killed or lost its target.
/// Setters change a tween still running and return the handle, so calls chain.
class Tween {
public:
    Tween() = default;
    TweenId id() const { return mId; }
    bool active() const;
    explicit operator bool() const { return active(); }
    Tween& setEase(Ease ease);
    /// Game seconds before the tween starts; its start value is read when it starts.
    Tween& setDelay(float seconds);
    /// Called once when the tween reaches its end (not when it is killed without completing).
    Tween& onComplete(std::function<void()> callback);
    /// Stops it; with `complete` it first jumps to its end and calls its end callback.
    void kill(bool complete = false);

private:
    friend class Tweens;
    Tween(Tweens* owner, LivenessPtr ownerToken, TweenId id)
        : mOwner(owner), mOwnerToken(std::move(ownerToken)), mId(id) {}
    Tweens* owner() const { return mOwnerToken && mOwnerToken->alive ? mOwner : nullptr; }
    Tweens* mOwner = nullptr;
    LivenessPtr mOwnerToken;
    TweenId mId = 0;
};

/// Move, size and value tweens on game time, stepped once a frame after the animators.
/// A tween dies silently with its target; a time scale of 0 freezes every tween.
/// Tweens of the same target and property all run; the one started last writes last.
class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// One frame of `dt` game seconds: tweens created during it start in the next one.
    void step(float dt);

    /// World position to `to` over `duration` game seconds.
    Tween move(SceneObject* target, Vec3 to, float duration, Ease ease = Ease::OutQuad);
    /// Local position to `to`.
    Tween moveLocal(SceneObject* target, Vec3 to, float duration, Ease ease = Ease::OutQuad);
    /// Local scale to `to`.
    Tween scale(SceneObject* target, Vec3 to, float duration, Ease ease = Ease::OutQuad);
    /// Feeds `setter` from `from` to `to` (bars). A target, when given, ends the tween with its destroy.
    Tween value(SceneObject* target, float from, float to, float duration, std::function<void(float)> setter,
                Ease ease = Ease::OutQuad);

    void kill(const Tween& tween, bool complete = false);
    /// Stops every tween of the target; returns how many.
    int killAll(const SceneObject* target, bool complete = false);
    bool isTweening(const SceneObject* target) const;
    /// Tweens still running (their targets alive).
    int activeCount() const;

private:
    friend class Tween;
    enum class Kind { Move, MoveLocal, Scale, Value };
    struct Entry {
        TweenId id = 0;
        Kind kind = Kind::Move;
        SceneObject* target = nullptr;
        LivenessPtr token; // the target's; empty for a value tween without one
        Vec3 from, to;
        float fromValue = 0, toValue = 0;
        std::function<void(float)> setter;
        float duration = 0, delay = 0, elapsed = 0;
        bool started = false;
        bool dead = false;
        Ease ease = Ease::OutQuad;
        std::function<void()> onComplete;
        bool alive() const { return !dead && (!token || token->alive); }
    };

    Tween add(Kind kind, SceneObject* target, float duration, Ease ease);
    Entry* find(TweenId id) const;
    void begin(Entry& e);
    void apply(Entry& e, float progress);
    void finish(Entry& e, bool complete);
    void sweep();

    LivenessPtr mToken = std::make_shared<Liveness>();
    std::vector<std::unique_ptr<Entry>> mEntries; // creation order
    TweenId mNextId = 1;
    bool mStepping = false;
};

} // namespace eng
