#pragma once
#include "battle/skills/csSkillEffectHit.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// The blue fire "Skill_BlueFire": goes toward its point; it carries no extra damage.
class csBlueFireController : public eng::Component {
public:
    csSkillEffectHit mHit;
    eng::Vec3 mTargetPos{};
    bool mIsPlay = false;

    void SettingFire(eng::SceneObject* hero, double damage, bool cri, eng::Vec3 target, bool wanted = false) {
        mHit = {hero ? hero->ref() : nullptr, damage, 0, cri, 0, wanted, false};
        mTargetPos = target;
        mIsPlay = true;
    }
};
