/*
 * Stands between the hero and the animator. The hero's calls become animator triggers; the clips
 * then call back by the names bound in the constructor, which swaps the sprite frame or hands
 * control to the hero through AttackTiming, AttackEnd and HeroDestroy. mState remembers the last
 * request or the end of a walk clip, so that a walk under way is not triggered again.
 */
#include "battle/units/csHeroAnimation.h"

#include "battle/units/csHeroBase.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/SceneObject.h"

csHeroAnimation::csHeroAnimation() {
    bind("IdleAnimation", [this] { IdleAnimation(); });
    bind("MoveAnimationStart", [this] { MoveAnimationStart(); });
    bind("MoveAnimation", [this] { MoveAnimation(); });
    bind("MoveAnimationEnd", [this] { MoveAnimationEnd(); });
    bind("AttackAnimationStart", [this] { AttackAnimationStart(); });
    bind("AttackAnimation", [this] { AttackAnimation(); });
    bind("AttackTiming", [this] { AttackTiming(); });
    bind("AttackAnimationEnd", [this] { AttackAnimationEnd(); });
    bind("DieEnd", [this] { DieEnd(); });
    bind("SueAttackEffect", [this] { SueAttackEffect(); });
    bind("PvpSetting", [this] { PvpSetting(); });
}

std::string csHeroAnimation::FrameNumber(int index) {
    return csFramePicture::Number(index);
}

void csHeroAnimation::ShowFrame(csFramePicture::Frames& frames, const std::string& prefix, int index) {
    if (auto* renderer = mSpriteRenderer.get()) frames.Show(*renderer, prefix, index);
}

void csHeroAnimation::PlayMove() {
    auto* animator = mAnimator.get();
    // Both tests are needed: MoveAnimationEnd changes mState to "MoveEnd" while the animator may
    // still be in its walk state.
    if (mState == "Move" || (animator && animator->isInState("CharacterImage_Move"))) return;
    mState = "Move";
    if (animator) animator->setTrigger("Move");
}

void csHeroAnimation::PlayAttack() {
    mState = "Attack";
    if (auto* animator = mAnimator.get()) animator->setTrigger(mAttackType);
}

void csHeroAnimation::PlayIdle() {
    if (auto* animator = mAnimator.get()) animator->setTrigger("Idle");
}

void csHeroAnimation::AnimationSpeed(float speed) {
    if (auto* animator = mAnimator.get()) animator->speed = speed;
}

void csHeroAnimation::InitAndIdleAnimation() {
    // PlayIdle leaves mState alone; without clearing it here, a leftover "Move" would make the
    // next PlayMove return at once.
    mState.clear();
    ShowFrame(mMoveFrames, mMoveString, 1);
    PlayIdle();
}

void csHeroAnimation::IdleAnimation() {
    ShowFrame(mMoveFrames, mMoveString, 1);
}

void csHeroAnimation::MoveAnimationStart() {
    mMoveIndex = 1;
    ShowFrame(mMoveFrames, mMoveString, 1);
}

void csHeroAnimation::MoveAnimation() {
    // The count goes up first because MoveAnimationStart has already shown 01, so the first call
    // shows 02. There is no upper limit here: the clip's own calls decide the last frame.
    ShowFrame(mMoveFrames, mMoveString, ++mMoveIndex);
}

void csHeroAnimation::MoveAnimationEnd() {
    mMoveIndex = 1;
    mState = "MoveEnd";
    ShowFrame(mMoveFrames, mMoveString, 1);
}

void csHeroAnimation::AttackAnimationStart() {
    mAttackIndex = 1;
    ShowFrame(mAttackFrames, mAttackString, 1);
}

void csHeroAnimation::AttackAnimation() {
    ShowFrame(mAttackFrames, mAttackString, ++mAttackIndex);
}

void csHeroAnimation::AttackTiming() {
    if (auto* hero = mHeroController.get()) hero->AttackTiming();
}

void csHeroAnimation::AttackAnimationEnd() {
    // The figure returns to its first walk frame before the hero hears of the end, so a frame
    // shown from AttackEnd is not overwritten.
    ShowFrame(mMoveFrames, mMoveString, 1);
    if (auto* hero = mHeroController.get()) hero->AttackEnd();
}

void csHeroAnimation::DieEnd() {
    if (auto* hero = mHeroController.get()) hero->HeroDestroy();
}

void csHeroAnimation::SueAttackEffect() {
    auto* hero = mHeroController.get();
    auto* anchor = mEffectPos.get();
    if (!hero || hero->mHeroKey != "Hero_69" || !anchor) return;
    auto* effect =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Fx_SueAtk", anchor, "etc");
    if (!effect) return;
    effect->setLocalScale({1, 1, 1});
    effect->setLocalPosition({0, 0, 0});
    effect->setLocalEulerAngles({0, hero->mCurrentDir ? 0.0f : 180.0f, 0});
}

void csHeroAnimation::PvpSetting() {
    if (!mPvpHero) return;
    if (auto* hero = mHeroController.get()) hero->StartUpdate();
}
