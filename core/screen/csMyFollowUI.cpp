#include "core/screen/csMyFollowUI.h"

#include <bit>
#include <cstdint>

#include "engine/Device.h"
#include "engine/Engine.h"

namespace {

// Bit for bit, so that a change between 0 and -0 or to NaN counts as a change too.
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool Same(eng::Vec3 a, eng::Vec3 b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

} // namespace

void csMyFollowUI::awake() {
    mTransform = gameObject()->getComponent<eng::UiRect>();
}

void csMyFollowUI::start() {
    if (!mTarget) {
        engine().destroy(gameObject());
        return;
    }
    mCamera = eng::Camera::main(engine());
    FollowStep();
}

void csMyFollowUI::FollowStep() {
    auto* camera = mCamera.get();
    if (!mTarget || !camera || !camera->isActiveAndEnabled()) {
        engine().destroy(gameObject());
        return;
    }
    Follow();
}

bool csMyFollowUI::Follow() {
    auto* target = mTarget.get();
    auto* camera = mCamera.get();
    if (!target || !camera) return false;
    const eng::Vec3 world = target->position();
    const bool visible = SeenFrom(*camera, world);
    if (!mTransform) mTransform = gameObject()->getComponent<eng::UiRect>();
    if (visible) {
        PlaceAt({world.x, world.y, 0});
        if (mOnecFollow) setEnabled(false);
    }
    if (mIsVisible != static_cast<int>(visible)) {
        mIsVisible = visible;
        if (disableIfInvisible)
            for (auto* child : gameObject()->children())
                child->setActive(visible);
        if (onChange) onChange(visible);
    }
    return visible;
}

bool csMyFollowUI::SeenFrom(const eng::Camera& camera, eng::Vec3 world) {
    // A camera at the root stands where its local position says, which spares a walk up its parents.
    const eng::SceneObject* eye = camera.gameObject();
    const eng::Vec3 cameraAt = eye->parent() ? camera.position() : eye->localPosition;
    const eng::Device& device = camera.engine().device();
    Seen& seen = mSeen;
    if (seen.valid && seen.camera == &camera && Same(seen.world, world) && Same(seen.cameraAt, cameraAt) &&
        Same(seen.cameraSize, camera.orthographicSize) && seen.screenWidth == device.screenWidth &&
        seen.screenHeight == device.screenHeight)
        return seen.visible;
    // The field camera is orthographic, so every depth in front of it counts.
    const eng::Vec3 view = camera.worldToViewportPoint(world);
    seen = {&camera,
            world,
            cameraAt,
            camera.orthographicSize,
            device.screenWidth,
            device.screenHeight,
            view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1,
            true};
    return seen.visible;
}

void csMyFollowUI::PlaceAt(eng::Vec3 world) {
    auto* self = gameObject();
    const eng::SceneObject* parent = self->parent();
    Placed& placed = mPlaced;
    // The same world point under the same parent placement gives the same local position, unless
    // something else has moved the element since. A target on the move skips the parent's
    // placement, which only a standing one needs.
    if (!placed.valid || placed.parent != parent || !Same(placed.world, world) ||
        !Same(placed.local, self->localPosition)) {
        self->setPosition(world);
        placed = {parent, {}, world, self->localPosition, false, true};
        return;
    }
    if (!parent) return;
    const eng::SceneObject::Placement parentAt = parent->placement();
    if (placed.parentKnown && Same(placed.parentAt.position, parentAt.position) &&
        Same(placed.parentAt.scale, parentAt.scale) && Same(placed.parentAt.angle, parentAt.angle))
        return;
    self->setPosition(world);
    placed = {parent, parentAt, world, self->localPosition, true, true};
}
