#pragma once

namespace eng {

/// The engine's clocks. Game time is real time times the time scale.
struct Time {
    float deltaTime = 0;          // game seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;              // game seconds since start
    double unscaledTime = 0;      // real seconds since start
    double fixedTime = 0;         // game time of the last fixed step
    int frameCount = 0;
};

} // namespace eng
