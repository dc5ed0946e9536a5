#pragma once
#include "engine/Math.h"

/// The straight step every mover of the screen helpers takes: x and y towards the goal by at most
/// `maxStep`, stopping on it.
namespace csScreenMove {

inline eng::Vec2 Towards(eng::Vec2 from, eng::Vec2 goal, float maxStep) {
    const eng::Vec2 gap = goal - from;
    const float distance = gap.length();
    if (distance <= maxStep || distance == 0) return goal;
    return from + gap * (maxStep / distance);
}

/// Closer than `limit` in x and y together.
inline bool Near(eng::Vec2 a, eng::Vec2 b, float limit) {
    return (a - b).length() < limit;
}

} // namespace csScreenMove
