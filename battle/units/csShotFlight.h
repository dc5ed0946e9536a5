#pragma once
#include <cmath>

#include "engine/Math.h"
#include "engine/SceneObject.h"

/// The one flight rule of the shots: straight to the point in local x and y, never past it, z 0.
namespace csShotFlight {

/// Moves the shot by at most `distance`; true once it is within 0.01 of the point.
inline bool Step(eng::SceneObject& shot, eng::Vec3 target, float distance) {
    const eng::Vec3 from = shot.localPosition();
    const float dx = target.x - from.x, dy = target.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= distance || length == 0)
        shot.setLocalPosition({target.x, target.y, 0});
    else
        shot.setLocalPosition({from.x + dx * (distance / length), from.y + dy * (distance / length), 0});
    const float ex = target.x - shot.localPosition().x, ey = target.y - shot.localPosition().y;
    return std::sqrt(ex * ex + ey * ey) < 0.01f;
}

} // namespace csShotFlight
