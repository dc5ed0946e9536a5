#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Ref.h"

/// A camera that follows its target: in move mode at a set speed until it arrives (then tells its
/// listener), otherwise a tenth of the gap each frame; in zoom mode its size eases to the goal.
class csCameraTracking : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mTargetObject;
    eng::Ref<eng::SceneObject> mCamera;
    eng::Ref<eng::Camera> mTargetCamera;
    eng::Ref<eng::Animator> mAnimator;
    float mSpeed = 1;
    bool mIsChanging = false;
    float mSizeSpeed = 1;
    bool mIsSizeChanging = false;
    eng::Ref<csEventReceiver> mListener;
    std::string mTag;
    float mCurrentCameraSize = 2;
    float mMoveToSize = 2;
    float mTimeSizeOffset = 1;
    eng::Ref<eng::SceneObject> mMaskBaseObject;

    /// Fires "default" and takes the camera and its size.
    void start() override;
    void update() override;
    /// The mask rides with the camera.
    void lateUpdate() override;

private:
    /// Tells the listener once: listener and tag are cleared first.
    void Notify();
};
