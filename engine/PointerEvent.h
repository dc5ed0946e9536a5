#pragma once
#include "engine/Math.h"

namespace eng {

class SceneObject;

/// What a pointer handler is told about the touch or click.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position;      // screen pixels
    Vec2 pressPosition; // where the press began
    Vec2 delta;
    SceneObject* target = nullptr;
};

} // namespace eng
