/*
 * Moves or scales scene objects, or feeds a float to a setter, from a start to an end value along
 * an easing curve. The creating calls append an entry and return a handle that looks it up by id
 * on each use, so a handle to a finished tween has no effect. step adds the frame time, begins an
 * entry once its delay is over, applies its progress and finishes it at 1. Ended entries are only
 * marked dead, and sweep erases them when no step is walking the list.
 */
#include "engine/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace eng {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
} // namespace

// Input outside 0 to 1 is clamped, and the curves run from 0 to 1 apart from rounding.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        // Two parabolas that meet at 0.5: t 0.25 gives 0.125 and t 0.75 gives 0.875.
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        // Second half, with u going from -1 to 0: t 0.75 gives u -0.5 and a result of 0.9375.
        const float u = 2 * t - 2;
        return u * u * u / 2 + 1;
    }
    }
    return t;
}

// ---- handle ----

bool Tween::active() const {
    auto* o = owner();
    return o && o->find(mId) != nullptr;
}

Tween& Tween::setEase(Ease ease) {
    if (auto* o = owner())
        if (auto* e = o->find(mId)) e->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* o = owner())
        if (auto* e = o->find(mId))
            if (!e->started) e->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto* o = owner())
        if (auto* e = o->find(mId)) e->onComplete = std::move(callback);
    return *this;
}

void Tween::kill(bool complete) {
    if (auto* o = owner()) o->kill(*this, complete);
}

// ---- service ----

Tweens::Tweens(Engine&) {}

Tweens::~Tweens() {
    // The handles share this token, so those that outlive the service can tell that it is gone.
    mToken->alive = false;
}

Tween Tweens::add(Kind kind, SceneObject* target, float duration, Ease ease) {
    auto e = std::make_unique<Entry>();
    e->id = mNextId++;
    e->kind = kind;
    e->target = target;
    if (target) e->token = target->liveness();
    // A negative duration becomes 0, which finishes on the first step that reaches the end of the
    // delay.
    e->duration = std::max(0.0f, duration);
    e->ease = ease;
    const TweenId id = e->id;
    // A destroyed target gives a tween that is already over.
    if (target && target->destroyed()) e->dead = true;
    mEntries.push_back(std::move(e));
    return Tween(this, mToken, id);
}

Tween Tweens::move(SceneObject* target, Vec3 to, float duration, Ease ease) {
    if (!target) return {};
    Tween t = add(Kind::Move, target, duration, ease);
    // Nothing is found when the target was already destroyed, so the entry is left as it is.
    if (auto* e = find(t.id())) e->to = to;
    return t;
}

Tween Tweens::moveLocal(SceneObject* target, Vec3 to, float duration, Ease ease) {
    if (!target) return {};
    Tween t = add(Kind::MoveLocal, target, duration, ease);
    if (auto* e = find(t.id())) e->to = to;
    return t;
}

Tween Tweens::scale(SceneObject* target, Vec3 to, float duration, Ease ease) {
    if (!target) return {};
    Tween t = add(Kind::Scale, target, duration, ease);
    if (auto* e = find(t.id())) e->to = to;
    return t;
}

// Unlike the other kinds this one accepts a null target; the entry then has no liveness token.
Tween Tweens::value(SceneObject* target, float from, float to, float duration,
                    std::function<void(float)> setter, Ease ease) {
    Tween t = add(Kind::Value, target, duration, ease);
    if (auto* e = find(t.id())) {
        e->fromValue = from;
        e->toValue = to;
        e->setter = std::move(setter);
    }
    return t;
}

Tweens::Entry* Tweens::find(TweenId id) const {
    // Ids rise with creation order, so the list is sorted by id.
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), id,
                               [](const std::unique_ptr<Entry>& e, TweenId v) { return e->id < v; });
    // The search stops at the first id not below the one wanted: looking for 3 among 2 and 5 lands
    // on 5, so the id is compared again.
    if (it == mEntries.end() || (*it)->id != id || !(*it)->alive()) return nullptr;
    return it->get();
}

// The start value is read when the delay is over and not at creation, so the tween continues from
// wherever the object has got to by then.
void Tweens::begin(Entry& e) {
    e.started = true;
    switch (e.kind) {
    case Kind::Move:
        e.from = e.target->position();
        break;
    case Kind::MoveLocal:
        e.from = e.target->localPosition();
        break;
    case Kind::Scale:
        e.from = e.target->localScale();
        break;
    case Kind::Value:
        break;
    }
}

void Tweens::apply(Entry& e, float progress) {
    // At the end the curve is skipped and the target value itself is written, so rounding in the
    // curve or the interpolation cannot leave the object slightly off.
    const float k = progress >= 1 ? 1.0f : applyEase(e.ease, progress);
    switch (e.kind) {
    case Kind::Move:
        e.target->setPosition(k >= 1 ? e.to : lerp(e.from, e.to, k));
        break;
    case Kind::MoveLocal:
        e.target->setLocalPosition(k >= 1 ? e.to : lerp(e.from, e.to, k));
        break;
    case Kind::Scale:
        e.target->setLocalScale(k >= 1 ? e.to : lerp(e.from, e.to, k));
        break;
    case Kind::Value:
        if (e.setter) {
            auto setter = e.setter; // the setter may kill its own tween
            setter(k >= 1 ? e.toValue : e.fromValue + (e.toValue - e.fromValue) * k);
        }
        break;
    }
}

// Marked dead before the callback, so a kill from inside it finds nothing and the callback cannot
// run twice. It is moved to a local because such a call may sweep the entry away while it runs.
void Tweens::finish(Entry& e, bool complete) {
    e.dead = true;
    if (!complete || !e.onComplete) return;
    auto callback = std::move(e.onComplete);
    e.onComplete = nullptr;
    callback();
}

void Tweens::kill(const Tween& tween, bool complete) {
    if (tween.owner() != this) return;
    Entry* e = find(tween.id());
    if (!e) return;
    if (complete) {
        if (!e->started) begin(*e);
        apply(*e, 1);
        if (!e->alive()) return; // the setter killed it or destroyed its target
    }
    finish(*e, complete);
    sweep();
}

int Tweens::killAll(const SceneObject* target, bool complete) {
    if (!target) return 0;
    // Ids are gathered first because kill erases from mEntries and callbacks may add to it. The
    // result counts the tweens alive at this point, even if a callback ends some before their
    // turn.
    std::vector<TweenId> ids;
    for (auto& e : mEntries)
        if (e->alive() && e->target == target) ids.push_back(e->id);
    for (TweenId id : ids)
        kill(Tween(this, mToken, id), complete);
    return int(ids.size());
}

bool Tweens::isTweening(const SceneObject* target) const {
    for (auto& e : mEntries)
        if (e->alive() && e->target == target) return true;
    return false;
}

int Tweens::activeCount() const {
    int n = 0;
    for (auto& e : mEntries)
        if (e->alive()) ++n;
    return n;
}

// Erasing during a step would shift its indices and free the entry in use; step sweeps when its
// loop is over.
void Tweens::sweep() {
    if (mStepping) return;
    std::erase_if(mEntries, [](const std::unique_ptr<Entry>& e) { return !e->alive(); });
}

void Tweens::step(float dt) {
    if (dt > 0) {
        mStepping = true;
        // Fixed before the loop, so tweens added by callbacks first advance in the next step.
        const std::size_t count = mEntries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = *mEntries[i]; // entries are heap-held: a callback adding more does not move this one
            if (!e.alive()) continue;
            e.elapsed += dt;
            if (e.elapsed < e.delay) continue;
            if (!e.started) begin(e);
            // elapsed includes the delay: with delay 1 and duration 2, an elapsed time of 2 gives
            // 0.5. Time past the delay within the starting frame counts too. A zero duration goes
            // straight to 1 without dividing.
            const float progress = e.duration > 0 ? std::min(1.0f, (e.elapsed - e.delay) / e.duration) : 1.0f;
            apply(e, progress);
            // apply may have ended the tween through its setter, and then it must not be finished
            // again.
            if (progress >= 1 && e.alive()) finish(e, true);
        }
        mStepping = false;
    }
    sweep();
}

} // namespace eng
