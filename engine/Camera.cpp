/*
 * Picks the camera in use and converts points between world, viewport and screen. Conversions
 * between world and screen go through the viewport. Position and screen size are read on each
 * call, so results follow a moved camera at once.
 */
#include "engine/Camera.h"

#include "engine/Device.h"
#include "engine/Engine.h"

namespace eng {

// A tagged camera wins wherever it stands in the list; otherwise the first active one is returned,
// or null when there is none.
Camera* Camera::main(const Engine& engine) {
    // Followers ask every frame; the engine's own camera list keeps this from walking every component.
    // Tags and activation can change without notice, so they are read here, not cached.
    Camera* first = nullptr;
    for (auto* c : engine.cameras()) {
        if (c->destroyed() || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
        if (c->gameObject()->compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// A width of zero or less counts as 1, so the division in screenToViewportPoint stays defined.
float Camera::screenWidth() const {
    const int w = engine().device().screenWidth;
    return w > 0 ? float(w) : 1.0f;
}

float Camera::screenHeight() const {
    const int h = engine().device().screenHeight;
    return h > 0 ? float(h) : 1.0f;
}

float Camera::aspect() const {
    return screenWidth() / screenHeight();
}

Vec3 Camera::position() const {
    return gameObject()->position();
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Device& device = engine().device();
    return worldToViewportPoint(world, position(), device.screenWidth, device.screenHeight);
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    const Vec3 c = position();
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    // With orthographicSize 5 and aspect 2, halfW is 10, so viewport x 0.75 lies 0.25 * 20 = 5
    // units along x from the camera.
    return {c.x + (viewport.x - 0.5f) * 2 * halfW, c.y + (viewport.y - 0.5f) * 2 * halfH, c.z + viewport.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    return {screen.x / screenWidth(), screen.y / screenHeight(), screen.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * screenWidth(), viewport.y * screenHeight(), viewport.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

} // namespace eng
