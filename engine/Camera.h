#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

/// An orthographic camera looking down -z from its object's world position (rotation is ignored).
/// Screen points are pixels from the bottom left of the device screen; viewport points run 0..1.
/// A screen or viewport point's z is the distance in front of the camera.
class Camera : public Component {
public:
    /// Half the height of the view in world units.
    float orthographicSize = 5;
    Color backgroundColor{0, 0, 0, 1};

    /// The first active camera tagged "MainCamera", else the first active camera; nullptr if none.
    static Camera* main(const Engine& engine);

    /// Screen width over height.
    float aspect() const;
    Vec3 position() const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    /// The same answer from the camera's world position and the screen's size in pixels, for a
    /// caller that holds them already: no walk to the object or the device.
    Vec3 worldToViewportPoint(Vec3 world, Vec3 at, int screenWidth, int screenHeight) const {
        const float width = screenWidth > 0 ? float(screenWidth) : 1.0f;
        const float height = screenHeight > 0 ? float(screenHeight) : 1.0f;
        const float halfH = orthographicSize;
        const float halfW = orthographicSize * (width / height);
        if (halfH == 0) return {0.5f, 0.5f, world.z - at.z};
        return {(world.x - at.x) / (2 * halfW) + 0.5f, (world.y - at.y) / (2 * halfH) + 0.5f, world.z - at.z};
    }
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;

private:
    float screenWidth() const;
    float screenHeight() const;
};

} // namespace eng
