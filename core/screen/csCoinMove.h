#pragma once
#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

/// A coin that flies to a fixed point of the screen 0.3 s after it appears and vanishes there.
class csCoinMove : public eng::Component {
public:
    eng::Vec3 mGoalPos{-2.89f, 1.73f, 0};
    bool mIsPlay = false;

    csCoinMove();
    void start() override { invoke("Move", 0.3f); }
    void Move() { mIsPlay = true; }
    void update() override;
};

/// An item box that drifts towards its drift point and, when released, flies to its own fixed
/// point; it vanishes on arrival or 3 s after it appeared, whichever comes first.
class csItemBoxMove : public eng::Component {
public:
    eng::Ref<eng::Collider2D> mCollider;
    float mSpeed = 2;
    eng::Vec3 mGoalPosition{-5, 0, 0};
    eng::Vec3 mGoalPos{-2.58f, -0.98f, 0};
    bool mIsPlay = false;

    csItemBoxMove();
    void start() override { invoke("DestroyObject", 3); }
    /// Switches the touch area off and starts the flight.
    void Move();
    void DestroyObject();
    void update() override;
};

/// The flight of both: a straight step of at most 10 units a second; depth follows y; gone within
/// 0.05 of the goal. Returns whether the object went.
namespace csFlyEffect {
bool Step(eng::Component& mover, const eng::Vec3& goal);
}
