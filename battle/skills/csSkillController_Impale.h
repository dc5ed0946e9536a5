#pragma once
#include "battle/skills/csSkillEffectHit.h"
#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The impale "Skill_Impale": spikes that travel to `mTargetPos`, stop there and go 2 s later.
/// While travelling its box blinks off for a moment every 0.15 s, so every enemy inside meets it
/// afresh and takes another magic cut; once stopped it cuts nobody.
class csSkillController_Impale : public eng::Component, public csSkillEffectHit {
public:
    static constexpr float kSpeed = 1.3f;
    static constexpr float kBlinkSeconds = 0.15f;
    static constexpr float kStaySeconds = 2.0f;

    bool mIsPlay = false;
    eng::Vec3 mTargetPos{};
    float mKnockValue = 0.2f;
    eng::Ref<eng::BoxCollider2D> mBoxCollider;
    float mBlinkTime = 0;
    bool mIsStop = false;

    csSkillController_Impale();
    void DestroyObject();

    /// The blink runs on the physics steps, so that no switch of the box falls between two of them.
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
};
