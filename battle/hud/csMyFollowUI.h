#pragma once
#include <functional>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// Base of the screen elements that follow a unit on the field through the field camera: each
/// frame the element stands over the unit while the camera sees it, and its children hide while
/// it does not.
class csMyFollowUI : public eng::Component {
public:
    using OnVisibilityChange = std::function<void(bool visible)>;

    bool disableIfInvisible = true;
    OnVisibilityChange onChange;
    eng::Ref<eng::SceneObject> mTarget;
    eng::Ref<eng::Camera> mCamera;
    /// -1 until the first step has seen the unit or not.
    int mIsVisible = -1;
    eng::Ref<eng::UiRect> mTransform;
    /// Follows once, then the per-frame step switches itself off.
    bool mOnecFollow = false;

    /// Takes its own screen rectangle.
    void awake() override;
    /// Without a unit it goes; otherwise it takes the main camera and follows at once.
    void start() override;
    void update() override { FollowStep(); }

protected:
    /// Goes when the unit has gone or the camera is disabled; otherwise follows.
    virtual void FollowStep();
    /// Projects the unit into the camera's view and stands over it while it is seen; the
    /// visibility change shows or hides the children and is told to `onChange`. Returns whether
    /// the unit is seen.
    bool Follow();
};
