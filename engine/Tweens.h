#pragma once

namespace eng {

class Engine;

/// Move and size tweens on game time.
class Tweens {
public:
    explicit Tweens(Engine& engine) : mEngine(engine) {}
    void step(float dt);

private:
    Engine& mEngine;
};

} // namespace eng
