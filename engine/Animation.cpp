#include "engine/Animation.h"

#include "engine/Animator.h"
#include "engine/Engine.h"

namespace eng {

void Animation::step(float dt) {
    if (mDirty) {
        mDirty = false;
        mAnimators.clear();
        for (auto* a : mEngine.findAll<Animator>(true))
            mAnimators.emplace_back(a);
    }
    bool dead = false;
    // Animators woken by an event wait for the next frame: the list is walked as it stood.
    const std::size_t count = mAnimators.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = mAnimators[i].get();
        if (!a) {
            dead = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->tick(dt);
    }
    if (dead) std::erase_if(mAnimators, [](const Ref<Animator>& r) { return !r; });
}

} // namespace eng
