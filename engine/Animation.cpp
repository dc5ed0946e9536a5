#include "engine/Animation.h"

#include <algorithm>
#include <cstdint>

#include "engine/Animator.h"
#include "engine/Engine.h"

namespace eng {

void Animation::animatorAdded(Animator& animator) {
    mAdded.emplace_back(&animator);
}

void Animation::admitAdded() {
    // Shots and effects bring animators all through a fight; each takes its place by creation
    // order (one woken late may be older than the last), without a look at every component.
    std::erase_if(mAnimators, [](const Ref<Animator>& r) { return !r; });
    for (const auto& added : mAdded) {
        Animator* a = added.get();
        if (!a) continue;
        const auto at = std::lower_bound(
            mAnimators.begin(), mAnimators.end(), a->mSerial,
            [](const Ref<Animator>& r, std::uint64_t serial) { return r.rawUnchecked()->mSerial < serial; });
        if (at != mAnimators.end() && at->get() == a) continue;
        mAnimators.insert(at, added);
    }
    mAdded.clear();
}

void Animation::step(float dt) {
    if (!mAdded.empty()) admitAdded();
    bool dead = false;
    const Time& time = mEngine.time();
    // Animators woken by an event wait for the next frame: the list is walked as it stood, and
    // nothing but the admission above and the sweep below changes it.
    const Ref<Animator>* const end = mAnimators.data() + mAnimators.size();
    for (const Ref<Animator>* at = mAnimators.data(); at != end; ++at) {
        // Each handle is made from its animator, so its token is the animator's own liveness.
        const Ref<Animator>& r = *at;
        if (!r.token()->alive) {
            dead = true;
            continue;
        }
        Animator* a = r.rawUnchecked();
        if (a->mEnabled && a->gameObject()->activeInHierarchy()) a->step(dt, time);
    }
    if (dead) std::erase_if(mAnimators, [](const Ref<Animator>& r) { return !r; });
}

} // namespace eng
