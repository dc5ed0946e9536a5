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
    TakeTransform();
}

[[gnu::noinline]] void csMyFollowUI::TakeTransform() {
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

// Runs for every follower whose target or camera moved; kept in line with the step.
[[gnu::always_inline]] inline bool csMyFollowUI::SeenFrom(const eng::Camera& camera, eng::Vec3 world,
                                                          bool& same) {
    const eng::SceneObject* eye = camera.gameObject();
    const eng::Device& device = camera.engine().device();
    // The camera's own place; its stamp was read, so nothing is worked out here.
    const eng::Vec3 cameraAt = eye->position();
    const float cameraSize = camera.orthographicSize;
    const int screenWidth = device.screenWidth, screenHeight = device.screenHeight;
    Seen& seen = mSeen;
    Key& key = seen.key;
    // Compared where it is kept and written only when it differs: a target on the move fails at its
    // first coordinate, and nothing is copied twice.
    same = key.camera == &camera && Same(key.world, world) && Same(key.cameraAt, cameraAt) &&
           Same(key.cameraSize, cameraSize) && key.screenWidth == screenWidth &&
           key.screenHeight == screenHeight;
    if (same) return seen.visible;
    key.camera = &camera;
    key.world = world;
    key.cameraAt = cameraAt;
    key.cameraSize = cameraSize;
    key.screenWidth = screenWidth;
    key.screenHeight = screenHeight;
    // The field camera is orthographic, so every depth in front of it counts.
    const eng::Vec3 view = camera.worldToViewportPoint(world, cameraAt, screenWidth, screenHeight);
    seen.visible = view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1;
    return seen.visible;
}

[[gnu::always_inline]] inline bool csMyFollowUI::PlaceAt(eng::Vec3 world) {
    auto* self = gameObject();
    Placed& placed = mPlaced;
    // The element's own stamp moves whenever its placement is worked out again: it or a parent
    // moved, turned, was scaled or changed parent. The same world point under the same stamp is
    // where it stands already. A target on the move skips learning the stamp, which only a
    // standing one needs.
    if (placed.valid && Same(placed.world, world)) {
        if (placed.stamp != 0 && self->worldStamp() == placed.stamp) return true;
        self->setPosition(world);
        placed = {world, self->worldStamp(), true};
        return false;
    }
    self->setPosition(world);
    placed = {world, 0, true};
    return false;
}

[[gnu::always_inline]] inline bool csMyFollowUI::FollowMoved(const eng::SceneObject& target,
                                                             const eng::Camera& camera,
                                                             std::uint64_t targetStamp,
                                                             std::uint64_t eyeStamp) {
    const eng::Vec3 world = target.position();
    bool same = false;
    const bool visible = SeenFrom(camera, world, same);
    bool stood = true;
    if (visible) {
        stood = PlaceAt({world.x, world.y, 0});
        if (mOnecFollow) setEnabled(false);
    }
    mStanding = {&target, &camera, targetStamp, eyeStamp,
                 same && stood && mIsVisible == static_cast<int>(visible)};
    if (mIsVisible != static_cast<int>(visible)) {
        mIsVisible = visible;
        if (disableIfInvisible)
            for (auto* child : gameObject()->children())
                child->setActive(visible);
        if (onChange) onChange(visible);
    }
    return visible;
}

// The step once something it depends on has moved, in a frame of its own.
[[gnu::always_inline]] inline bool csMyFollowUI::FollowFrom(const eng::SceneObject& target,
                                                            const eng::Camera& camera) {
    // Read once: neither is worked out again before the step is done.
    const std::uint64_t targetStamp = target.worldStamp();
    const std::uint64_t eyeStamp = camera.gameObject()->worldStamp();
    if (!mTransform) TakeTransform();
    return FollowMoved(target, camera, targetStamp, eyeStamp);
}

// Most frames nothing a standing element depends on has moved since the last step found it in
// place: the stamps say so without a key or a comparison of positions. Nothing is held across the
// calls a stale object makes, so that such a frame saves no registers: each value is read again
// from the follower after a call. At the first difference the step goes on from the start, which
// reads the stamps again and works nothing out twice.
[[gnu::always_inline]] inline bool csMyFollowUI::StandsAsBefore() {
    if (!mStanding.valid || mStanding.target != mTarget.rawUnchecked() ||
        mStanding.target->worldStamp() != mStanding.targetStamp)
        return false;
    if (mStanding.camera != mCamera.rawUnchecked() ||
        mStanding.camera->gameObject()->worldStamp() != mStanding.eyeStamp)
        return false;
    if (!mTransform) TakeTransform();
    const eng::Camera& camera = *mStanding.camera;
    const eng::Device& device = camera.engine().device();
    if (!Same(camera.orthographicSize, mSeen.key.cameraSize) || device.screenWidth != mSeen.key.screenWidth ||
        device.screenHeight != mSeen.key.screenHeight || mIsVisible != static_cast<int>(mSeen.visible))
        return false;
    return !mSeen.visible || gameObject()->worldStamp() == mPlaced.stamp;
}

void csMyFollowUI::update() {
    FollowStep();
}

[[gnu::flatten]] void csMyFollowUI::FollowStep() {
    auto* target = mTarget.get();
    auto* camera = mCamera.get();
    if (!target || !camera || !camera->isActiveAndEnabled()) {
        engine().destroy(gameObject());
        return;
    }
    if (!StandsAsBefore()) {
        FollowAfresh();
        return;
    }
    if (mSeen.visible && mOnecFollow) setEnabled(false);
}

// Only called once the target and the camera were found alive, and nothing since can destroy them.
[[gnu::noinline]] bool csMyFollowUI::FollowAfresh() {
    return FollowFrom(*mTarget.rawUnchecked(), *mCamera.rawUnchecked());
}

[[gnu::flatten]] bool csMyFollowUI::Follow() {
    if (!mTarget || !mCamera) return false;
    if (!StandsAsBefore()) return FollowAfresh();
    if (mSeen.visible && mOnecFollow) setEnabled(false);
    return mSeen.visible;
}
