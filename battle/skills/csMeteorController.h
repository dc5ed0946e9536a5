#pragma once
#include "battle/skills/csSkillEffectHit.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// The meteor "Skill_meteor": falls to its point and deals its damage there.
class csMeteorController : public eng::Component {
public:
    csSkillEffectHit mHit;
    eng::Vec3 mTargetPos{};
    bool mKnockBack = false;
    bool mIsMeteor = false;
    bool mIsPlay = false;

    void ShowMeteor(eng::SceneObject* hero, eng::Vec3 target, double damage, bool cri, bool knockback,
                    bool meteor, double plus, float resistDown, bool wanted = false,
                    bool wantedEnemy = false) {
        mHit = {hero ? hero->ref() : nullptr, damage, plus, cri, resistDown, wanted, wantedEnemy};
        mTargetPos = target;
        mKnockBack = knockback;
        mIsMeteor = meteor;
        mIsPlay = true;
    }
};
