#pragma once
#include "battle/skills/csSkillEffectHit.h"
#include "core/events/csEventReceiver.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The blade of the sword auras and the drill: while `mIsPlay` it travels to `mTargetPos` and is
/// gone there; every enemy it meets within the blades' limits takes a hit with knock-back, and the
/// blade goes on. The skills arm it by its fields. A tutorial blade tells its listener "EnemyDie"
/// once, when it has passed x 1.0.
class csHeroSwordAuraController : public eng::Component, public csSkillEffectHit {
public:
    static constexpr float kSpeed = 2.0f;
    static constexpr float kTutorialX = 1.0f;

    bool mIsPlay = false;
    eng::Vec3 mTargetPos{};
    float mKnockValue = 0.2f;
    eng::Ref<csEventReceiver> mTutorialListener;
    bool mTutorial = true;

    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
};
