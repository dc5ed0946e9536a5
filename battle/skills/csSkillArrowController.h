#pragma once
#include "battle/skills/csSkillEffectHit.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// The skill arrow "Skil_ArrowBase": flies toward its point; the first enemy it touches takes the hit.
class csSkillArrowController : public eng::Component {
public:
    csSkillEffectHit mHit;
    eng::Vec3 mTargetPos{};
    bool mKnockBack = false;
    bool mIsPlay = false;

    void ShowSkill(eng::SceneObject* hero, eng::Vec3 target, double damage, bool cri, bool knockback,
                   double plus, float resistDown, bool wanted = false, bool wantedEnemy = false) {
        mHit = {hero ? hero->ref() : nullptr, damage, plus, cri, resistDown, wanted, wantedEnemy};
        mTargetPos = target;
        mKnockBack = knockback;
        mIsPlay = true;
    }
};
