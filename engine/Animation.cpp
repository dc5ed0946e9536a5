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
    // The destroyed go before the walk: their memory may be freed since, and a handle's token is
    // all that may be read of them.
    if (mGone) {
        mGone = false;
        std::erase_if(mAnimators, [](const Ref<Animator>& r) { return !r; });
    }
    if (!mAdded.empty()) admitAdded();
    const Time& time = mEngine.time();
    // Animators woken by an event wait for the next frame: the list is walked as it stood, and
    // nothing but the sweep and the admission above changes it. One destroyed during the walk
    // stays in memory to the end of the frame and reads as not running.
    const Ref<Animator>* const end = mAnimators.data() + mAnimators.size();
    const float real = time.unscaledDeltaTime;
    if (!(dt > 0 && real > 0)) {
        for (const Ref<Animator>* at = mAnimators.data(); at != end; ++at) {
            Animator* a = at->rawUnchecked();
            if (a->mRuns) a->step(dt, time);
        }
        return;
    }
    // Both clocks move, as in nearly every frame: Animator::step without asking each animator
    // whether its frame has a length.
    for (const Ref<Animator>* at = mAnimators.data(); at != end; ++at) {
        Animator* a = at->rawUnchecked();
        if (!a->mRuns) continue;
        if (a->speed > 0) {
            const float target = a->mTime + (a->unscaledTime ? real : dt) * a->speed;
            if (target < a->mStopAt) {
                a->mTime = target;
                continue;
            }
        }
        a->tick(dt);
    }
}

} // namespace eng
