/*
 * Moves its object after the target each frame and, as a separate mode, eases the camera's
 * orthographic size; without a target neither happens. Both modes report through the one stored
 * listener, which Notify uses up, so a further report needs the listener to be set again. The mask
 * is placed in lateUpdate, once update has moved the object.
 */
#include "core/screen/csCameraTracking.h"

#include <algorithm>
#include <cmath>

#include "core/screen/csScreenMove.h"
#include "engine/Engine.h"

void csCameraTracking::start() {
    if (auto* animator = mAnimator.get()) animator->setTrigger("default");
    if (!mTargetCamera)
        if (auto* holder = mCamera.get()) mTargetCamera = holder->getComponent<eng::Camera>();
    if (auto* camera = mTargetCamera.get()) mCurrentCameraSize = camera->orthographicSize;
}

void csCameraTracking::Notify() {
    // Copied and cleared before the call, so that a listener registering again from inside
    // Listener keeps its new entry.
    auto listener = mListener;
    const std::string tag = mTag;
    mListener = {};
    mTag.clear();
    if (auto* receiver = listener.get()) receiver->Listener(tag);
}

void csCameraTracking::update() {
    auto* target = mTargetObject.get();
    if (!target) return;
    const float dt = engine().time().deltaTime;
    auto* self = gameObject();
    const eng::Vec3 goal = target->position();
    const eng::Vec3 at = self->position();
    if (mIsChanging) {
        const eng::Vec2 next = csScreenMove::Towards(at.xy(), goal.xy(), mSpeed * dt);
        self->setPosition({next.x, next.y, -10});
        if (csScreenMove::Near(next, goal.xy(), 0.1f)) {
            // Cleared before Notify, so that the listener can start the next move from its
            // callback.
            mIsChanging = false;
            if (mListener) Notify();
        }
    } else {
        // The share is per frame, whatever the frame time: a gap of 1 becomes 0.9, then 0.81.
        self->setPosition({at.x + (goal.x - at.x) * 0.1f, at.y + (goal.y - at.y) * 0.1f, -10});
    }
    if (!mIsSizeChanging) return;
    if (std::fabs(std::fabs(mCurrentCameraSize) - std::fabs(mMoveToSize)) < 0.01f && mListener) {
        Notify();
        mIsSizeChanging = false;
        return;
    }
    // Clamped so that a long frame lands on the goal instead of passing it: 0.5 s at speed 3 gives
    // 1.5, cut to 1.
    const float t = std::clamp(dt * mSizeSpeed, 0.0f, 1.0f);
    mCurrentCameraSize += (mMoveToSize - mCurrentCameraSize) * t;
    if (auto* camera = mTargetCamera.get()) camera->orthographicSize = mCurrentCameraSize;
}

void csCameraTracking::lateUpdate() {
    auto* mask = mMaskBaseObject.get();
    if (!mask || !mask->activeInHierarchy()) return;
    const eng::Vec3 at = gameObject()->position();
    mask->setPosition({at.x, at.y, -30});
}
