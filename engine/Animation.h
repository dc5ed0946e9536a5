#pragma once
#include <vector>

#include "engine/Ref.h"

namespace eng {

class Engine;
class Animator;

/// Steps every animator: triggers, events, state ends.
class Animation {
public:
    explicit Animation(Engine& engine) : mEngine(engine) {}
    /// One frame: every live animator in creation order, with this frame's game delta in seconds.
    void step(float dt);
    /// A new animator woke up; the list is rebuilt before the next step.
    void animatorAdded() { mDirty = true; }

private:
    Engine& mEngine;
    std::vector<Ref<Animator>> mAnimators;
    bool mDirty = false;
};

} // namespace eng
