#pragma once
#include <string>

#include "battle/units/csFramePicture.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csHeroBase;

/// The animation driver of a hero's figure, in battle and in the town: fires the animator triggers
/// the hero asks for, swaps the figure's sprite frame by frame when the clips call it, and relays
/// the hit moment, the end of the attack and the end of the death clip to the hero.
class csHeroAnimation : public eng::Component {
public:
    static inline const std::string kFramePath = "images/HeroImage/Character/CharacterImage/";

    eng::Ref<csHeroBase> mHeroController;
    /// The figure's picture; its sprite name is the frame shown, empty for none.
    eng::Ref<eng::Image> mSpriteRenderer;
    eng::Ref<eng::Animator> mAnimator;
    /// Where the attack effect of "Hero_69" appears.
    eng::Ref<eng::SceneObject> mEffectPos;
    std::string mMoveString;
    std::string mAttackString;
    float mMoveSpeed = 1;
    float mAttackSpeed = 1;
    /// The attack trigger, chosen from the hero's attack frame count by the hero bar.
    std::string mAttackType;
    int mMoveIndex = 1;
    int mAttackIndex = 1;
    int mAttackCount = 0;
    /// "" (idle), "Move", "MoveEnd" or "Attack".
    std::string mState;
    /// A duel hero starts by itself.
    bool mPvpHero = false;

    csHeroAnimation();

    void PlayMove();
    void PlayAttack();
    void PlayIdle();
    void AnimationSpeed(float speed);
    void InitAndIdleAnimation();

    // Called by the clips, by name.
    void IdleAnimation();
    void MoveAnimationStart();
    void MoveAnimation();
    void MoveAnimationEnd();
    void AttackAnimationStart();
    void AttackAnimation();
    void AttackTiming();
    void AttackAnimationEnd();
    void DieEnd();
    void SueAttackEffect();
    void PvpSetting();

    /// Two digits: 1 gives "01", 12 gives "12".
    static std::string FrameNumber(int index);

private:
    void ShowFrame(csFramePicture::Frames& frames, const std::string& prefix, int index);
    csFramePicture::Frames mMoveFrames{kFramePath};
    csFramePicture::Frames mAttackFrames{kFramePath};
};
