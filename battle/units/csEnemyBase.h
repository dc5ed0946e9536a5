#pragma once
#include <string>

#include "battle/units/csCharacterBase.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Tweens.h"
#include "engine/Widgets.h"

class csEnemyAnimation;
class csHeroProgressBarController;

/// Every enemy on the battle field: monsters, bosses, mine rocks, the gold-mine target and the
/// tower castle. The enemy factory fills in its values from the monster's row when it makes it;
/// the enemy then starts, roams, chases and attacks (the subclasses drive it each frame), takes
/// every hit through the full `SubHp`, dies and leaves the field.
class csEnemyBase : public csCharacterBase {
public:
    enum MonsterType {
        MonsterType_Normal = 0,
        MonsterType_MiddleBoss = 1,
        MonsterType_Boss = 2,
        MonsterType_Castle = 3,
        MonsterType_Tree = 4,
        MonsterType_Normal_Mine = 5,
        MonsterType_Gold_Mine = 6,
        MonsterType_Dragon = 7,
    };

    MonsterType mCurrentMonsterType = MonsterType_Normal;
    eng::Ref<eng::Camera> mUiCam;
    eng::Ref<eng::Camera> mMainCam;
    /// The body picture.
    eng::Ref<eng::Image> mSprite;
    /// The enemy acts (moves, touches) only while set.
    bool mIsPlay = false;
    /// The current roaming point; zero while none is chosen.
    eng::Vec3 mMoveRandomPos{};
    eng::Ref<eng::SceneObject> mTargetObj;
    eng::Ref<eng::SceneObject> mMoveTargetObj;
    /// Anchor of the HP bar and the stun mark; the factory puts it above the sprite.
    eng::Ref<eng::SceneObject> mHpBarPos;
    /// Anchor of the damage numbers; the HP bar's anchor serves when it is missing.
    eng::Ref<eng::SceneObject> mDamagePos;
    eng::Ref<csEnemyAnimation> mAnimation;
    eng::Ref<eng::Animator> mCastleAnim;
    /// The figure's own look and the hit flash; pictures carry no materials here, so these are names.
    std::string mDefaultMaterial;
    std::string mHitMaterial;
    bool mMaterialChange = false;
    /// None for a boss made from the table.
    eng::Ref<csHeroProgressBarController> mHpBar;
    float mRange = 0;
    bool mIsMove = true;
    bool mIsTargetMove = false;
    bool mIsAttack = false;
    /// Facing right.
    bool mDirection = false;
    bool mCurrDir = false;
    float mMoveSpeed = 0;
    float mAttackSpeed = 1;
    int mAttack = 0;
    int mRewardMoney = 0;
    bool mEnableMoving = true;
    eng::Ref<eng::SceneObject> mSilencePos;
    eng::Ref<eng::SceneObject> mSilenceObj;
    float mCri = 0;
    bool mIsAgainAttack = false;
    int mMaxAgainAttack = 0;
    int mCurrentAgainAttack = 0;
    std::string mSkillKey;
    bool mIsKnockBackState = true;
    bool mIsKnockBack = false;
    float mKnockBackValue = 0.2f;
    eng::Vec3 mKnockBackMove{};
    bool mIsDevilStage = false;
    /// Percent chance of a boss skill at a hit.
    int mSkillPer = 0;
    /// The chance a stage's boss is made with; the enemy figure is one for every monster, and
    /// only bosses cast boss skills.
    static constexpr int kBossSkillPer = 5;
    bool mIsSkill = false;
    bool mIsCastleMode = false;
    std::string mAttackType;
    /// The row's "Type": "NULL" melee, "Arrow", "Long", "Ent" and others ranged.
    std::string mEnemyType;
    bool mIsArrow = false;
    bool mIsStun = false;
    /// A new stun is refused while set.
    bool mStunDelay = false;
    std::string mAttackCount;
    bool mIsEntAttack = false;
    eng::Ref<eng::SceneObject> mStunObj;
    bool mIsWaveStage = false;
    std::string mEnemyKey;
    /// Fractions of physical and magic damage ignored (0.25: a quarter).
    float mDamageDown = 0;
    float mMagicDamageDown = 0;
    bool mStunFindTarget = true;
    bool mIsHeaven = false;
    eng::Ref<eng::SceneObject> mShieldPos;
    /// While a boss shield exists, hits heal.
    eng::Ref<eng::SceneObject> mShieldObj;
    int mThunderCount = 0;
    int mSoundMaxCount = 0;
    int mSoundCount = 0;
    // Event bosses; only object templates set these.
    bool mHalloweenBoss = false;
    bool mChristmasBoss = false;
    bool mNewYearBoss = false;
    bool mValentineBoss = false;
    bool mGoblinBoss = false;
    bool mDamageUpState = false;

    csEnemyBase();

    // Life cycle.
    /// The start-up: the enemy begins to act half a second later.
    virtual void Start();
    /// Removal from the field through the factory.
    virtual void EnemyDestroy();
    /// `_controller` keeps the stage from counting the kill.
    void Die(bool _controller) override;
    void PlayStart() { mIsPlay = true; }
    /// Every 5 s on a devil stage: 3 % of the maximum back (1 % in heaven).
    void DevilRefreshHp();
    /// Every 3 s while a regular boss has nothing to attack: 5 % of the maximum back.
    void RefreshHp();
    MonsterType GetMonsterType() const { return mCurrentMonsterType; }
    void SetMonsterType(MonsterType type) { mCurrentMonsterType = type; }
    /// A boss of the stage's own kind; event bosses are none.
    bool IsRegularBoss() const;

    // Damage intake.
    AliveState SubHp(const csHit& _hit) override;
    using csCharacterBase::SubHp;
    virtual void StunSetting(bool _stun);
    virtual void RefreshStun();
    virtual void DealyStun() { mStunDelay = false; }
    void EnemySilence();
    void HeroSilenceEnd();
    void MaterialChange();
    void DamageUpStateOn(float _time);
    void DamageupStateOff() { mDamageUpState = false; }

    // Targeting, movement and attack.
    virtual void MoveToRandom();
    virtual void TargetToMove();
    virtual void KnockBackMove();
    void KnockBackMoveEnd();
    virtual void FindTarget();
    virtual void DistanceCheck();
    virtual void AttackTiming() {}
    virtual void AttackEnd() {}
    /// The boss skill of the current map, run by the named timer "BossSkill": an effect that
    /// strikes every hero on the field, a thunder on random heroes, or a silence.
    virtual void BossSkill();
    /// The dragon breath, `mSoundMaxCount` times 0.3 s apart.
    void BossSKillSound_1();
    /// The eruption, `mSoundMaxCount` times 0.2 s apart.
    void BossSKillSound_2();
    /// One dark thunder strike on a random hero of the field, eight in all 0.5 s apart.
    void SkillThunder();
    /// The boss silence ends: "Boss_Skill_7" back to "N" and every hero on the field speaks again.
    virtual void BossSkil_7_End();
    /// The act number of the current map: "MapNumber" without "Number_", "1" when unset.
    static std::string MapAct();
    /// The unit becomes the attack target when it is not already.
    virtual void ChangeTarget(eng::SceneObject* _targetObject);

    /// Turns the enemy to face right or half a turn away.
    void SetDirection(bool right);

    void start() override { Start(); }
    /// The marks it owns (stun, silence) go with it.
    void onDestroy() override;

protected:
    /// Faces the point: right when it lies at a larger x.
    void FaceTo(float x);
    bool InsideAttackField() const;
    float HorizontalDistanceTo(const eng::SceneObject* other) const;
    /// A regular boss with nothing to do waits 3 s before it regains HP.
    void ArmBossRefresh();
    void CancelBossRefresh();
    void PlayMoveIfNotMoving();
    void PlayAttackAnimation();
    /// Attack (in range and inside the field) or chase the found unit.
    void AttackOrChase(eng::SceneObject* found, float distance);
    /// Walk to the move target.
    void Chase(eng::SceneObject* newTarget);
    void FallIdle();
    /// The stage's boss silence ends for every hero on the field.
    void EndBossSilence();
    /// "Boss_Skill_7" is "Y", every hero on the field is silenced and the end comes 5 s later.
    void StartBossSilence();
    /// The sound of the act's boss skill; the breath and the eruption repeat.
    void PlayActSound(const std::string& act);
    /// The thunder from its first strike.
    void StartThunder();
    /// The effect template of the skill folder at the origin, or none when it is missing.
    eng::SceneObject* ShowSkillEffect(const std::string& templateName);
    /// The effect's schedule on the heroes of the field.
    void StartSkillEffect(eng::SceneObject* effect, int att, const std::string& act, eng::SceneObject* obj,
                          eng::SceneObject* me);
    /// A label from "ui_new" under the damage layer that stands once over the anchor.
    void ShowDamageLabel(const std::string& templateName, const std::string& text);

private:
    eng::Tween mKnockBackTween;
};
