#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The skill arrow "Skil_ArrowBase": flies to its point and is gone there; the first enemy inside
/// the attack field it touches takes its hit and the arrow goes with it.
class csSkillArrowController : public eng::Component {
public:
    static constexpr float kSpeed = 0.8f;
    static constexpr float kKnockValue = 0.2f;

    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Vec3 mTargetPos{};
    double mAttack = 0;
    bool mIsPlay = false;
    bool mKnockBack = false;
    std::string mType;
    bool mCri = false;
    double mAttPlus = 0;
    float mResistDown = 0;
    bool mWantedState = false;
    bool mWantedEnemy = false;

    void ShowSkill(eng::SceneObject* _hero, eng::Vec3 _pos, double _att, bool _cri, bool _knockback,
                   double _plus, float _down, bool _wanted = false, bool _wantedEnemy = false);

    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
};
