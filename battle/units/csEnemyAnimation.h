#pragma once
#include <string>

#include "battle/units/csFramePicture.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csEnemyBase;

/// The animation driver of an enemy's figure: triggers for walking, attacking and dying, frame
/// pictures named after the monster, and the clips' timed events passed on to the enemy (the
/// moment of the hit, the end of the attack, the end of the death). The factory names the frame
/// stems from the monster's row; the clips come with the enemy's figure.
class csEnemyAnimation : public eng::Component {
public:
    static inline const std::string kFramePath = "images/HeroImage/Enemy/";

    eng::Ref<eng::Image> mSpriteRenderer;
    eng::Ref<eng::Animator> mAnimator;
    eng::Ref<csEnemyBase> mEnemyController;
    std::string mMoveString;
    std::string mAttackString;
    float mMoveSpeed = 1;
    float mAttackSpeed = 1;
    /// "Move", "Attack" or "Idle"; the enemy looks at it to avoid restarting the walk.
    std::string mState;
    int mMoveIndex = 1;
    int mAttackIndex = 1;

    csEnemyAnimation();

    void PlayMove();
    /// "7" "Attack", "6" "Attack_6", "14" "Attack_14", "21" "Attack_21"; other counts set no trigger.
    void PlayAttack(const std::string& _count);
    void PlayAttack6() { Trigger("Attack_6"); }
    void PlayAttack14() { Trigger("Attack_14"); }
    void PlayAttack21() { Trigger("Attack_21"); }
    void AnimationSpeed(float _speed);
    /// A mine rock shows its stone.
    void IdleAnimation();
    void MoveAnimationStart();
    void MoveAnimation();
    void AttackAnimationStart();
    void AttackAnimation();
    void AttackTiming();
    void AttackAnimationEnd();
    void DieEnd();

    /// "01", "02", ... "10".
    static std::string FrameNumber(int index);

private:
    bool EnemyAlive() const;
    void Trigger(const std::string& name);
    void ShowFrame(csFramePicture::Frames& frames, const std::string& stem, int index);
    csFramePicture::Frames mMoveFrames{kFramePath};
    csFramePicture::Frames mAttackFrames{kFramePath};
    csFramePicture::Picture mStone{kFramePath, "stone"};
};
