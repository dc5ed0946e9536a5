#pragma once
#include <vector>

#include "battle/skills/csSkillEffectHit.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// The fireball "Skill_Fireball": flies toward its point and bursts on the first enemy it touches.
class csFireBallController : public eng::Component {
public:
    /// The enemies on the field when it was thrown.
    std::vector<eng::Ref<eng::SceneObject>> mSelectEnemy;
    csSkillEffectHit mHit;
    eng::Ref<eng::Animator> mAnimator;
    eng::Vec3 mTargetPos{};
    bool mIsPlay = false;

    void ShowFireBall(eng::SceneObject* hero, double damage, eng::Animator* animator, eng::Vec3 target,
                      bool cri, double plus, float resistDown, bool wanted = false,
                      bool wantedEnemy = false) {
        mHit = {hero ? hero->ref() : nullptr, damage, plus, cri, resistDown, wanted, wantedEnemy};
        mAnimator = animator;
        mTargetPos = target;
        mIsPlay = true;
    }
};
