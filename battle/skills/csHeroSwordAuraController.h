#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The blade of the sword auras and the drill: while `mIsPlay` it travels to `mTargetPos` and
/// cuts every enemy it passes. The skills arm it by its fields.
class csHeroSwordAuraController : public eng::Component {
public:
    bool mIsPlay = false;
    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Vec3 mTargetPos{};
    double mAtt = 0;
    bool mCri = false;
    float mKnockValue = 0.2f;
    double mAttPlus = 0;
    float mResistDown = 0;
    bool mWantedState = false;
    bool mWantedEnemy = false;
};
