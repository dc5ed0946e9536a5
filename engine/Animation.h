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
    /// A new animator woke up; it joins the list, in creation order, before the next step.
    void animatorAdded(Animator& animator);
    /// A listed animator was destroyed; it leaves the list before the next step.
    void animatorGone() { mGone = true; }

private:
    void admitAdded();

    Engine& mEngine;
    std::vector<Ref<Animator>> mAnimators; // in creation order
    std::vector<Ref<Animator>> mAdded;
    bool mGone = false; // a listed animator was destroyed since the last sweep
};

} // namespace eng
