#pragma once

namespace eng {

class Engine;

/// Steps every animator: triggers, events, state ends.
class Animation {
public:
    explicit Animation(Engine& engine) : mEngine(engine) {}
    void step(float dt);

private:
    Engine& mEngine;
};

} // namespace eng
