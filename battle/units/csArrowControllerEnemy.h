#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class csEnemyBase;
namespace eng {
class Collider2D;
}

/// The shot of a ranged enemy. It flies straight to its point and hurts the first living hero,
/// or the standing crack gate, that it touches; dead heroes and a fallen gate let it pass.
class csArrowControllerEnemy : public eng::Component {
public:
    /// World units per second; the enemy's shots all fly at this pace.
    static constexpr float kSpeed = 0.8f;

    eng::Ref<csEnemyBase> mEnemyController;
    eng::Vec3 mTargetPos{};
    int mAttack = 0;
    bool mIsPlay = false;
    /// The shooter's "Type" ("Arrow", "Long", ...): picks the hit sound.
    std::string mAttackType;

    /// One step of flight; the shot goes at its point.
    void MoveArrow();

    void update() override {
        if (mIsPlay) MoveArrow();
    }
    void onTriggerEnter2D(eng::Collider2D& other) override;
};
