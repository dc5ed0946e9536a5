#pragma once
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The fire ball "Skill_Fireball": flies to its point and is gone there. At any enemy it meets it
/// stops and bursts: every enemy of the list it was thrown with that still lives inside the attack
/// field within 0.4 of it takes a magic hit with knock-back. Its burst clip ends it.
class csFireBallController : public eng::Component {
public:
    static constexpr float kSpeed = 1.0f;
    static constexpr float kBurstReach = 0.4f;
    static constexpr float kKnockValue = 0.2f;

    /// The enemies on the field when it was thrown.
    std::vector<eng::Ref<eng::SceneObject>> mSelectEnemy;
    eng::Vec3 mTargetPos{};
    eng::Ref<eng::Animator> mAnim;
    eng::Ref<eng::SceneObject> mHero;
    double mAtt = 0;
    bool mCri = false;
    double mAttPlus = 0;
    float mResistDown = 0;
    bool mIsPlay = false;
    bool mWantedState = false;
    bool mWantedEnemy = false;

    void ShowFireBall(eng::SceneObject* _hero, double _att, eng::Animator* _anim, eng::Vec3 _pos, bool _cri,
                      double _plus, float _down, bool _wanted = false, bool _wantedEnemy = false);
    /// The burst over the list.
    void Boom();

    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
};
