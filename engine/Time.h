#pragma once

namespace eng {

/// The engine's clocks. Game time is real time times the time scale.
struct Time {
    float deltaTime = 0;         // game seconds of this frame
    float unscaledDeltaTime = 0; // real seconds of this frame
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    /// Game seconds of fixed steps one frame may run. A longer frame runs that much and drops
    /// the steps it still owes (warned once per run), so a stall or a step(600) cannot turn
    /// into thousands of physics steps in one frame. Timers and waits still see the whole frame.
    float maximumFixedStepTime = 1.0f / 3.0f;
    double time = 0;         // game seconds since start
    double unscaledTime = 0; // real seconds since start
    double fixedTime = 0;    // game time of the last fixed step
    int frameCount = 0;
};

} // namespace eng
