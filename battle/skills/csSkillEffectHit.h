#pragma once
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}

/// The values a skill hands to an effect that strikes on its own: the caster, the damage of each
/// hit with its extra ("plus") damage, the critical flag and the cut of enemy resistance. The
/// effect object reads them when it flies, rains or bursts.
struct csSkillEffectHit {
    eng::Ref<eng::SceneObject> mHeroObj;
    double mAtt = 0;
    double mAttPlus = 0;
    bool mCri = false;
    float mResistDown = 0;
    bool mWantedState = false;
    bool mWantedEnemy = false;
};
