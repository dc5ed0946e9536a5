#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// Leaves a small panel ("TouchPanel") where a single finger touches the screen, 0.1 s later;
/// the object carrying the panels rides with the camera.
class csTouchPoint : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mParentObj;
    eng::Ref<eng::SceneObject> mCam;
    eng::Vec2 mTouchPos;

    csTouchPoint();
    void update() override;
    /// Makes one panel under the marker object at the point stored when it runs.
    void TouchPoint();
};
