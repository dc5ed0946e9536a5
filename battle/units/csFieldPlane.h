#pragma once
#include <cmath>

#include "engine/Math.h"

/// The battle field's plane: units stand and walk in x and y, z is only depth.
namespace csFieldPlane {

/// Below this squared length a point counts as unset.
inline constexpr float kZeroLengthSq = 9.9999994e-11f;

inline bool IsZero(eng::Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z < kZeroLengthSq;
}

/// The distance in the field's plane (x and y).
inline float Planar(eng::Vec3 a, eng::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace csFieldPlane
