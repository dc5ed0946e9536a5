#pragma once
#include "battle/skills/csSkillEffectHit.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// An arrow or paper shower: rains on the enemies in its area for 16 rounds.
class csArrowShawerController : public eng::Component {
public:
    static constexpr int kRounds = 16;
    csSkillEffectHit mHit;
    /// One sixteenth of the damage.
    double mArrowDamage = 0;
    bool mIsPlay = false;

    void ShowArrowShawer(double damage, eng::SceneObject* hero, bool cri, double plus, float resistDown,
                         bool wanted = false, bool wantedEnemy = false) {
        mHit = {hero ? hero->ref() : nullptr, damage, plus, cri, resistDown, wanted, wantedEnemy};
        mArrowDamage = damage / kRounds;
        mIsPlay = true;
    }
};
