/*
 * Links an enemy's logic to its animator and frame pictures in both directions. PlayMove and
 * PlayAttack set triggers on the animator, while the clips call the bound names back at their
 * frames. Those calls either step through the numbered pictures or hand the moment on to the enemy
 * as AttackTiming, AttackEnd or EnemyDestroy. Triggers need a living enemy; the calls from the
 * clips are not held back by that test.
 */
#include "battle/units/csEnemyAnimation.h"

#include "battle/units/csEnemyBase.h"

csEnemyAnimation::csEnemyAnimation() {
    // The clips call these by name at their frames.
    bind("MoveAnimationStart", [this] { MoveAnimationStart(); });
    bind("MoveAnimation", [this] { MoveAnimation(); });
    bind("AttackAnimationStart", [this] { AttackAnimationStart(); });
    bind("AttackAnimation", [this] { AttackAnimation(); });
    bind("AttackTiming", [this] { AttackTiming(); });
    bind("AttackAnimationEnd", [this] { AttackAnimationEnd(); });
    bind("DieEnd", [this] { DieEnd(); });
    bind("IdleAnimation", [this] { IdleAnimation(); });
    bind("PlayAttack6", [this] { PlayAttack6(); });
    bind("PlayAttack14", [this] { PlayAttack14(); });
    bind("PlayAttack21", [this] { PlayAttack21(); });
}

bool csEnemyAnimation::EnemyAlive() const {
    auto* enemy = mEnemyController.get();
    return enemy && enemy->GetAliveState() == csCharacterBase::AliveState_Alive;
}

void csEnemyAnimation::Trigger(const std::string& name) {
    if (!EnemyAlive()) return;
    if (auto* animator = mAnimator.get()) animator->setTrigger(name);
}

std::string csEnemyAnimation::FrameNumber(int index) {
    return csFramePicture::Number(index);
}

void csEnemyAnimation::ShowFrame(csFramePicture::Frames& frames, const std::string& stem, int index) {
    auto* image = mSpriteRenderer.get();
    // A monster drawn without frame pictures keeps its one picture.
    if (!image || stem.empty()) return;
    frames.Show(*image, stem, index);
}

void csEnemyAnimation::PlayMove() {
    auto* animator = mAnimator.get();
    // A walk that is already playing is left alone, since a second trigger could start it over.
    if (animator && animator->isInState("Base Layer.Enemy_Move")) return;
    if (!EnemyAlive()) return;
    mState = "Move";
    if (animator) animator->setTrigger("Move");
}

void csEnemyAnimation::PlayAttack(const std::string& _count) {
    if (!EnemyAlive()) return;
    // The state is set for every count, even one that matches no trigger below.
    mState = "Attack";
    if (_count == "7")
        Trigger("Attack");
    else if (_count == "6")
        Trigger("Attack_6");
    else if (_count == "14")
        Trigger("Attack_14");
    else if (_count == "21")
        Trigger("Attack_21");
}

void csEnemyAnimation::AnimationSpeed(float _speed) {
    if (auto* animator = mAnimator.get()) animator->speed = _speed;
}

void csEnemyAnimation::IdleAnimation() {
    auto* enemy = mEnemyController.get();
    // Other monster types leave here with mState and their picture untouched.
    if (!enemy || enemy->mCurrentMonsterType != csEnemyBase::MonsterType_Normal_Mine) return;
    mState = "Idle";
    if (auto* image = mSpriteRenderer.get()) mStone.Show(*image);
}

void csEnemyAnimation::MoveAnimationStart() {
    mState = "Move";
    // Numbering restarts at 1 with each start call. MoveAnimation then counts up before it shows,
    // so its first call shows picture 2. Nothing here wraps the index, so a clip has to call the
    // start again for each round.
    mMoveIndex = 1;
    ShowFrame(mMoveFrames, mMoveString, mMoveIndex);
}

void csEnemyAnimation::MoveAnimation() {
    mState = "Move";
    ++mMoveIndex;
    ShowFrame(mMoveFrames, mMoveString, mMoveIndex);
}

void csEnemyAnimation::AttackAnimationStart() {
    mState = "Attack";
    mAttackIndex = 1;
    ShowFrame(mAttackFrames, mAttackString, mAttackIndex);
}

void csEnemyAnimation::AttackAnimation() {
    mState = "Attack";
    ++mAttackIndex;
    ShowFrame(mAttackFrames, mAttackString, mAttackIndex);
}

void csEnemyAnimation::AttackTiming() {
    mState = "Attack";
    if (auto* enemy = mEnemyController.get()) enemy->AttackTiming();
}

void csEnemyAnimation::AttackAnimationEnd() {
    mState = "Attack";
    // The figure returns to its first walking picture, but mState stays "Attack" until a walk or
    // idle call changes it.
    ShowFrame(mMoveFrames, mMoveString, 1);
    if (auto* enemy = mEnemyController.get()) enemy->AttackEnd();
}

void csEnemyAnimation::DieEnd() {
    // No alive test here: the enemy is dead when its death clip ends, and such a test would keep
    // it from being removed.
    if (auto* enemy = mEnemyController.get()) enemy->EnemyDestroy();
}
