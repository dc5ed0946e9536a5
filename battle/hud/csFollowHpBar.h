#pragma once
#include "core/screen/csMyFollowUI.h"

/// A follow element with an object (the bar itself) shown while the followed unit is on screen.
/// Unlike the base it stays when its unit or camera is missing, and simply waits.
class csFollowHpBar : public csMyFollowUI {
public:
    eng::Ref<eng::SceneObject> mObject;

protected:
    void FollowStep() override;
};
