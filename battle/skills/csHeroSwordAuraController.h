#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The blade of the sword auras and the drill: while `mIsPlay` it travels to `mTargetPos` and is
/// gone there; every enemy it meets within the blades' limits takes a hit with knock-back, and the
/// blade goes on. The skills arm it by its fields. A tutorial blade tells its listener "EnemyDie"
/// once, when it has passed x 1.0.
class csHeroSwordAuraController : public eng::Component {
public:
    static constexpr float kSpeed = 2.0f;
    static constexpr float kTutorialX = 1.0f;

    bool mIsPlay = false;
    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Vec3 mTargetPos{};
    double mAtt = 0;
    bool mCri = false;
    float mKnockValue = 0.2f;
    double mAttPlus = 0;
    float mResistDown = 0;
    eng::Ref<csEventReceiver> mTutorialListener;
    bool mTutorial = true;
    bool mWantedState = false;
    bool mWantedEnemy = false;

    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
};
