#pragma once
#include "engine/Component.h"

/// Shifts its object along x by a fixed step every physics step, so the drift keeps its speed
/// whatever the frame rate. Off until the object's template switches it on.
class csMonsterMovePosX : public eng::Component {
public:
    bool mIsPlay = false;
    /// World units added to x every physics step.
    float mPosX = 0.01f;

    void fixedUpdate() override;
};
