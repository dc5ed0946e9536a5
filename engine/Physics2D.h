#pragma once

namespace eng {

class Engine;

/// 2D trigger contacts and point/ray queries.
class Physics2D {
public:
    explicit Physics2D(Engine& engine) : mEngine(engine) {}
    /// One fixed step: contact exits, enters and stays.
    void fixedStep();

private:
    Engine& mEngine;
};

} // namespace eng
