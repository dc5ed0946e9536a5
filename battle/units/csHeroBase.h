#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/units/csCharacterBase.h"
#include "battle/units/csHeroValues.h"
#include "battle/units/csKeptComponent.h"
#include "battle/units/csSkillTable.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Tweens.h"

class csHeroDragGuide;
class csHeroSkillActions;

class csHeroAnimation;
class csHeroProgressBarController;
class csEnemyBase;
namespace eng {
class Image;
}

/// A hero on the battle field (or walking in the town). The hero slot fills in its values and
/// calls `Setting`; it then looks for enemies, walks, attacks, takes hits, heals and earns gold by
/// itself. Each kind of hero (melee, ranged, miner) overrides the attack hooks.
class csHeroBase : public csCharacterBase {
    // The shares the bonus values below are read from; declared first so that they are there.
    csHeroItemBonus mItems;
    csHeroAuraBonus mAuras;
    csHeroTimedBonus mTimed;
    /// The values with more than one share, recombined on each change of a share.
    struct {
        float mAllCriValueAdd = 0;
        float mAllCriAddSkill = 0;
        float mDamageDown = 0;
    } mSums;

public:
    /// The outcome of a critical roll: the attack value (multiplied when critical), the capped
    /// chance and the multiplier (with its bonuses only when critical).
    struct CriticalRoll {
        double mAtt = 0;
        bool mCri = false;
        float mChance = 0;
        float mMultiplier = 1.5f;
    };

    std::string mIconName;
    eng::Ref<eng::Image> mRenderer;
    std::string mDefaultMaterial;
    std::string mHitMaterial;
    bool mMaterialChange = false;
    std::string mFrozenMaterial;
    eng::Ref<eng::SceneObject> mHeroImageObj;
    eng::Ref<eng::SceneObject> mWhirlwindObj;
    bool mWhirlwindState = false;
    eng::Ref<csHeroAnimation> mAnimation;
    int mIndex = 0;
    std::string mHeroKey;
    eng::Ref<csHeroProgressBarController> mProgressController;
    eng::Ref<eng::SceneObject> mDamagePosition;
    eng::Ref<eng::SceneObject> mShieldObj;
    bool mTinaShield = true;
    eng::Ref<eng::SceneObject> mAbsoluteObj;
    bool mAbsolute = true;
    bool mImmortalityOn = false;
    bool mImmortalityState = true;
    eng::Ref<eng::SceneObject> mAngelShieldObj;
    float mAngelValue = 0;
    std::string mHeroType;
    bool mIsAttackState = true;
    eng::Ref<eng::SceneObject> mStunObj;
    /// The grade ("C", "B", "A", "S", "SS").
    std::string mClass;
    bool mClickMe = false;
    float mRange = 0;
    /// Facing right.
    bool mDirection = false;
    bool mCurrentDir = false;
    float mAttackSpeed = 1.0f;
    float mItemAttackSpeed = 1.0f;
    double mAttack = 0;
    double mItemMaxHp = 0;
    std::string mImageIndex;
    int mMoney = 0;
    double mMaxMoney = 0;
    double mItemMaxMoney = 0;
    bool mMoneyState = false;
    float mMoveSpeed = 0;
    float mItemMoveSpeed = 0;
    /// Critical chance in percent.
    float mCri = 0;
    float mSilence = 50.0f;
    std::string mSkillKey;
    float mSkillPer = 0;
    std::string mSkillKey_1;
    std::string mSkillKey_2;
    std::string mAttackType;
    std::string mNormalAttackType;
    eng::Ref<eng::SceneObject> mSelectEnemy;
    eng::Vec3 mMoveTargetPos{};
    eng::Vec3 mMoveRandomPos{};
    eng::Vec3 mWhirldwindPos{};
    bool mMoveState = false;
    bool mRandomMoveState = false;
    bool mIsPlay = false;
    bool mIsAttack = false;
    eng::Ref<eng::SceneObject> mSkillButtonObj;
    eng::Ref<eng::SceneObject> mSilenceObj;
    bool mIsSkill = false;
    bool mIsAgainAttack = false;
    int mMaxAgainAttack = 0;
    int mCurrentAgainAttack = 0;
    bool mArrowState = false;
    bool mIsSelectEnemyMove = false;
    eng::Ref<eng::SceneObject> mHealingFieldObj;
    /// Where shields and the skills' marks sit on the hero; the hero's own object when unset.
    eng::Ref<eng::SceneObject> mShieldPosition;
    /// The "Skill_62" mark while immortality lasts.
    eng::Ref<eng::SceneObject> mImmortalityObj;
    /// The hero's last shower effect.
    eng::Ref<eng::SceneObject> mShawerSkillObj;
    /// Not a player's battle hero: not touch-controlled, not counted, not respawned.
    bool mWantedState = false;
    bool mIsKnockBackState = true;
    bool mIsKnockBack = false;
    float mKnockBackValue = 0.2f;
    eng::Vec3 mKnockBackMove{};
    float mSkill_87_Value = 0;

    // The hero's bonus values, read-only: each is held as the share of the items, the auras or the
    // timed effects, and only this class writes them (`SetItemBonus`, `EditAuras`, `ShiftTimed`).
    const float& mFriendAttAdd = mAuras.mFriendAttAdd;
    const float& mAllAttAdd = mItems.mAllAttAdd;
    const float& mAllCriValueAdd = mSums.mAllCriValueAdd;
    const float& mAllCriAdd = mItems.mAllCriAdd;
    const float& mAllHpAdd = mItems.mAllHpAdd;
    const float& mAllHealAdd = mItems.mAllHealAdd;
    const float& mAllSkillPerAdd = mItems.mAllSkillPerAdd;
    const float& mAllBossAttAdd = mItems.mAllBossAttAdd;
    const float& mAllSpeedAdd = mItems.mAllSpeedAdd;
    const float& mAllAttSpeedAdd = mItems.mAllAttSpeedAdd;
    const float& mAllGoldMaxAttAdd = mItems.mAllGoldMaxAttAdd;
    const float& mAllHitDamageSub = mItems.mAllHitDamageSub;
    const float& mGetGoldAdd = mItems.mGetGoldAdd;
    const float& mStunPerAdd = mItems.mStunPerAdd;
    const bool& mBluntStiff = mItems.mBluntStiff;
    const bool& mGoldMaxMoveSpeed = mItems.mGoldMaxMoveSpeed;
    /// Bag capacity bonus (a fraction).
    const float& mRichMoneyAdd = mItems.mRichMoneyAdd;
    const float& mDarkThunderAdd = mItems.mDarkThunderAdd;
    const bool& mAngelSkillOff = mItems.mAngelSkillOff;
    const float& mAngelSkillOffValue = mItems.mAngelSkillOffValue;
    const float& mAddRange = mItems.mAddRange;
    const float& mDamageDown = mSums.mDamageDown;
    const float& mDamageUp = mAuras.mDamageUp;
    const float& mAllDamageDown = mAuras.mAllDamageDown;
    const float& mDamageUpSkill = mAuras.mDamageUpSkill;
    const float& mAllCriAddSkill = mSums.mAllCriAddSkill;
    const float& mAttackPlusAdd = mTimed.mAttackPlusAdd;
    const float& mHpMaxAtkAdd = mAuras.mHpMaxAtkAdd;
    const float& mSkill_51_AtkAdd = mAuras.mSkill_51_AtkAdd;
    const float& mSkill_50_CriAtkAdd = mAuras.mSkill_50_CriAtkAdd;
    /// Aura shares: the skill chance (percent), the maximum HP (a fraction) and the gold of skills.
    const float& mSkillPerAdd = mAuras.mSkillPerAdd;
    const float& mSkillHpAdd = mAuras.mSkillHpAdd;
    const float& mSkillGoldAdd = mAuras.mSkillGoldAdd;
    const bool& mSkill45State = mAuras.mSkill45State;
    const bool& mSkill_68_State = mAuras.mSkill_68_State;
    const float& mSkill_68_Value = mAuras.mSkill_68_Value;
    const bool& mSilenceState = mAuras.mSilenceState;
    /// The hero's magic damage cut.
    const float& mMagicDamageDown = mTimed.mMagicDamageDown;
    /// Resistance cut carried by the hero's shots; their magic bursts over nearby enemies when set.
    const float& mEnemyResistDown = mAuras.mEnemyResistDown;
    const bool& mMagicSplashDamage = mItems.mMagicSplashDamage;
    /// Percent chance that a hero's arrow flies on through the enemies it hits.
    const float& mArrowPassAdd = mItems.mArrowPassAdd;
    const bool& mControlEnableState = mAuras.mControlEnableState;
    /// Multiplier of the damage dealt to a boss (0: none).
    const float& mBossDamageAdd = mAuras.mBossDamageAdd;
    /// A normal hit strikes every enemy next to the chosen one.
    const bool& mSwordSplashDamage = mItems.mSwordSplashDamage;
    /// The heal bonus handed to the heal skills.
    const float& mHealerHealAdd = mItems.mHealerHealAdd;
    /// Item bonuses of single skills, handed to them as their skill-up share (fractions).
    const float& mLightSwordAuraAdd = mItems.mLightSwordAuraAdd;
    const float& mAgainSwordAuraAdd = mItems.mAgainSwordAuraAdd;
    const float& mDarkSwordAuraAdd = mItems.mDarkSwordAuraAdd;
    const float& mHellBoomAdd = mItems.mHellBoomAdd;
    const float& mMeteorAdd = mItems.mMeteorAdd;

    float mAllSkillDamageUp = 0;
    /// Read by the regeneration heal; no code sets it.
    float mRefreshHpAdd = 0;
    bool mSkillSpeedUp = false;
    bool mSkillSpeedUpState = true;
    /// The enemies this hero's "Skill_63" halved, with the skill chance it took from each; they
    /// get it back when the hero leaves.
    std::vector<std::pair<eng::Ref<csEnemyBase>, int>> mSkill63Halved;
    double mHitDamageTotal = -1.0;
    float mCurrentHpValue = 0;
    bool mSpeedUpState = false;
    bool mDamageUpState = false;
    bool mIsWeakState = false;
    /// Active skills in a row; a normal hit starts the count again.
    int mContinuityActiveSkillCount = 0;

    csHeroBase();

    // Life cycle.
    /// Set-up once the hero slot has filled in the key, grade, image and values.
    void Setting();
    static std::string ClassConverter(const std::string& grade);
    virtual void StartUpdate();
    virtual void HeroDestroy();
    virtual void HeroSettingDone() {}
    void Die(bool _isController) override;
    /// The maximum HP from `mItemMaxHp` with the HP auras, the Devil tier's cut and the HP video
    /// buff; `_charge` also heals what the skill aura adds.
    void HeroHpItemAdd(bool _charge) override;
    /// One tick of the regeneration aura, then one a second while it is on.
    virtual void RefreshHeroHpAdd();
    virtual void HeroMoveSpeedAdd();
    /// The attack interval less the item cut, never below 0.05 s.
    virtual void HeroAttSpeedAdd();
    virtual void HeroMoneyAdd();
    /// The battle speed-up: on doubles the animation and halves the attack intervals.
    void RefreshSpeedUp(bool _state);
    /// The slot's battle values onto the unit in one step (maximum and current HP with the HP video
    /// buff, attack, speeds, range, bag, skills, attack type, clip); under the battle speed-up the
    /// attack interval keeps its halving.
    void SetBattleValues(const csHeroValues& _values, int _slotIndex);
    /// The equipment items' bonuses onto the unit in one step: the item fields cleared, every bonus
    /// set, then the walking speed and attack interval recomputed.
    void SetItemBonus(const csHeroItemBonus& _bonus);
    /// Clears the items' share before the items are applied again (their skill chance stays);
    /// the auras and timed effects stay.
    void ResetAddValue();
    /// The auras' share, changed by the team auras as heroes come and go.
    void EditAuras(const std::function<void(csHeroAuraBonus&)>& _edit);
    /// A timed effect's start (`_by` > 0) or end (the same amount back) on one value of its share.
    void ShiftTimed(float csHeroTimedBonus::*_value, float _by);
    /// A timed effect that sets its value rather than adding to it.
    void SetTimed(float csHeroTimedBonus::*_value, float _to);
    /// Takes the hero's team auras back as it leaves the field; the argument is not used.
    void HeroOutSetting(bool _enemy);
    void RefreshHpBar() override;
    void SaveHeroRecentHP();
    void MaterialChange();
    /// The skill button's "ActionSkill"; other tags ("Money") do nothing.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    // Targeting and movement.
    virtual void FindTarget();
    static int FindEnemy(const std::vector<float>& _dis, const std::vector<int>& _index, int _winIndex);
    virtual void MoveToTartget();
    virtual void MoveToRandom();
    virtual void HeroThouch();
    /// Casts the active skill as the skill table hands it on for this kind of hero, with the skill's
    /// attack value and critical flag and the critical chance and multiplier the sword auras take;
    /// false for a key the table has no action of this kind for.
    bool CastSharedSkill(csHeroSkillActions& _skills, double _att, bool _cri, float _chance,
                         float _multiplier);
    /// The finger's field point when this hero may take a touch this frame (a press, or a hold of
    /// this hero); none otherwise.
    std::optional<eng::Vec3> TouchWorldPoint();
    /// A touch may reach this hero this frame (a press, or a hold of this hero). Every hero asks
    /// on every frame; `HeroThouch` runs only when it holds, as without it there is no touch point.
    bool MayTakeTouch() const;
    /// An x kept inside the attack field, whose bounds are excluded (a thousandth within).
    static float InsideField(float _x);
    /// The game's speed outside a drag: 2 with the speed-up, else 1.
    static float NormalTimeScale();
    /// The walk while the whirlwind spins: beside the chosen enemy, else toward the nearest one in
    /// the field, else to a random x.
    virtual void WhirlwindMove();
    /// The spin is over: the hero shows again and looks for a target.
    virtual void EndWhirlwind();
    virtual void KnockBackMove(bool _dragon);
    virtual void StunSetting();
    virtual void RefreshStun();
    void ResetInfo();
    void DragTimeOut();

    // Attack cycle.
    virtual void HeroAttack(bool /*_direction*/) {}
    /// The moment of the hit or shot in the attack clip.
    virtual void AttackTiming() {}
    /// The end of the attack clip.
    virtual void AttackEnd() {}
    virtual void SettingAttack();
    /// The search once an attack has ended, unless the hero walks meanwhile.
    virtual void AttackEndFindTarget();
    /// The hit moment of a skill attack; a fighting hero casts its active skill.
    virtual void ActiveSkill() {}
    /// The hit moment of a plain attack.
    virtual void HeroNormalAttack() {}
    /// The skill chance of one attack in percent: the hero's chance with its item bonus and the
    /// mages' synergy, at most 50.
    virtual float SkillChance();
    /// Whether the active skill may be offered or fire now: the gate of its row, when this kind
    /// of hero asks it at the roll.
    virtual bool SkillReady() const;
    /// The skill row's gate at the roll or the press; a key without a row has none.
    bool GateHolds(const csSkillTable::Skill* _skill, csSkillTable::Moment _moment) const;
    /// The active skill's stored-damage window is open: hits taken add to what it lets out.
    bool StoringDamage() const;
    /// The attack value with every attack bonus; the melee hero has its own.
    virtual double AttackDamageSetting(double _att);
    /// The melee hero answers true: the sword auras swing only from it.
    virtual bool IsMeleeHero() const { return false; }
    /// Which kind of hero this is for the skill table (`csSkillTable::Caster`); a plain hero casts
    /// nothing.
    virtual unsigned SkillCaster() const { return 0; }
    /// The melee hero's follow-up hits after a double strike (`_back`: it was a back strike).
    virtual void SkillCheck_Skill_83(csEnemyBase* /*_target*/, bool /*_cri*/, bool /*_back*/) {}
    virtual double AddDamage(double& _att);
    virtual void AttackPlay();
    void AttackStop();
    void SkillAutobuttonActive();
    /// The press of the hero's skill button: casts when its conditions hold, else says why.
    void SkillButtonPressed();
    void DamageUpStateOn(float _time);
    /// The boss's silence: the pending skill button goes and the silence icon shows.
    void HeroSilence();
    void HeroSilenceEnd();
    void HeroSilenceEndTimeSet(float _time);
    /// The speed-up skill's run of `_time` seconds, then 3 seconds before it may be cast again.
    void SpeedUpSkillInvoke(int _time);
    void SpeedUpEnd();
    void SpeedUpReset() { mSkillSpeedUpState = true; }
    void InvokeChecker_Skill_98();
    void DamageupStateOff() { mDamageUpState = false; }

    // Damage intake.
    AliveState SubHp(const csHit& _hit) override;
    using csCharacterBase::SubHp;
    void ShieldHeal(double _damage);
    void SetWeakState();
    void SetWeakStateFalse() { mIsWeakState = false; }

    // Healing, gold and on-hit passives.
    virtual void SkillHeal(double _heal);
    virtual void NaturalHeal(int _heal, bool _wanted, bool _enemy);
    virtual void SkillBloodSucking(double _atk);
    virtual void SkillBlood(double _value, bool _wanted, bool _enemy);
    virtual void AddMoney(int _money);
    virtual void ResetMoney();
    void AttackListener(csEnemyBase* _target, bool _isCri, bool _isNormalAttack);

    /// The hero's class key ("Class_1" .. "Class_6") from its row; "" for an unknown hero.
    std::string ClassKey() const;
    bool HasPassive(std::string_view skillKey) const {
        return mSkillKey_1 == skillKey || mSkillKey_2 == skillKey;
    }
    /// "SkillPer" (or another float column) of a skill; 0 and logged when the row is missing.
    static float SkillValue(const std::string& skillKey, const std::string& column = "SkillPer");

    void update() override;

    /// The heal skills' target: the field hero with the lowest share of its HP, the earliest
    /// among equals; none with no heroes listed.
    eng::SceneObject* WeakestFieldHero() const;

protected:
    /// The stage's heroes on the field, or the caster alone outside a stage.
    const std::vector<eng::Ref<eng::SceneObject>>& FieldHeroes();
    /// The skill button over the hero, in the battle HUD's layer (none outside a battle).
    void CreateSkillButton();
    /// The main camera's shake.
    void Shake();
    bool IsAlive(const eng::SceneObject* object) const;
    /// The enemy component of an object (of the target, on nearly every ask).
    csEnemyBase* EnemyOf(const eng::SceneObject* object) const;
    /// Cancels the timer only when one is armed under the name: a cancel that finds none does
    /// nothing, and the roaming and walking heroes ask every frame.
    void CancelPending(eng::MethodId name) {
        if (isInvoking() && isInvoking(name)) cancelInvoke(name);
    }
    float Reach() const { return mRange + mAddRange; }
    /// A fighting hero's contact: an enemy met on a commanded walk to it, or a first enemy inside
    /// the attack field (not a mine rock), starts the attack; a wall ends the walk and looks again.
    void FieldContact(eng::Collider2D& other);
    /// Faces right (rotation 0) or left (half a turn about the vertical axis).
    void Face(bool right);
    /// Steps toward the point by at most `distance`; returns the remaining distance.
    float StepToward(eng::Vec3 target, float distance);
    float DistanceTo(const eng::SceneObject* other) const;
    /// The order the attack value sums its middle bonuses in; the sums stay unrounded, so it shows.
    enum class BonusOrder { GoldFirst, FriendFirst };
    /// The fighting heroes' attack value of `_att`: the bonus shares of `mAttack`, the rangers'
    /// synergy (with `_rangersWithoutRow`, also without its tier row, as a factor of 100 %) and the
    /// pet, the products kept unrounded.
    double FighterAttackValue(double _att, BonusOrder _order, bool _rangersWithoutRow);
    /// Hands each attack bonus share that applies (a fraction of `mAttack`) to `_add`, in order.
    void ForEachAttackBonus(BonusOrder _order, const std::function<void(float)>& _add) const;
    /// The critical roll of an attack: the chance with its bonuses (at most 90), the attack value,
    /// and on a critical hit `_multiplier` with its bonuses times the value. With `_drawFirst` the
    /// draw comes before the value is read; `_singlePrecision` multiplies in single precision (the
    /// melee hero's).
    CriticalRoll RollCriticalHit(float _multiplier, bool _drawFirst, bool _singlePrecision);
    /// The roll for the active skill on an attack: a skill button, or (with automatic skills) the
    /// skill on this attack's hit moment.
    void SkillRoll();
    /// No skill button is offered while this holds.
    virtual bool SkillButtonHeldBack() const { return false; }
    /// The automatic skill plays its attack clip at four times the speed (its row, for this kind).
    bool QuickSkillClip() const;
    /// The attack end runs the skill's series on (its row, for this kind).
    bool SeriesRunsOn() const;
    /// The skill roll (unless the boss locks skills) and the attack clip on the chosen enemy.
    void Swing();
    /// The hit moment: the pending active skill, or the plain hit; a skill the boss locks turns
    /// into a plain hit (with `_lockedHitNeedsTarget`, only while a target is chosen).
    void SkillOrNormalHit(bool _lockedHitNeedsTarget);
    /// The next attack of a skill series (`_needsTarget`: only while a target is chosen); false
    /// once the series has run its length.
    bool RepeatSeries(bool _needsTarget);
    /// The series is over: the clip's speed back and the count reset.
    void EndSeries();
    /// After `_delay`, the next attack at a living target, else a search.
    void NextAttackOrSearch(float _delay);
    /// The start of an active skill: counted, and on the first hit of a series its sound, the
    /// map's flash and the start effect.
    void BeginActiveSkill();
    /// The spin of "Skill_12" and "Skill_13" at the press of its button, with or without an enemy
    /// in reach: its own critical roll and tick damage from the attack value.
    void WhirlwindAtPress();
    /// The hero's own spin of "Skill_12" and "Skill_13".
    void Whirlwind(csHeroSkillActions& _skills, double _att, bool _cri);
    /// A number over the hero ("Ui_Damage", "Ui_Heal"...) in the battle's damage layer, following
    /// its damage anchor once; only while the player shows damage numbers.
    void ShowLabel(const char* _template, const std::string& _text);
    /// The player shows damage and heal numbers ("DamageLabelState").
    static bool DamageLabelsShown();
    /// The label of `ShowLabel` once the player's choice is known to show it.
    void PlaceLabel(const char* _template, const std::string& _text);
    /// "+ " and the healed amount.
    void ShowHealLabel(double _amount);
    /// This hero's extra damage for the skill actions, none once the hero is gone.
    std::function<double(double&)> ExtraDamageMethod();
    /// The factory's listed enemies within `_radius` of `_centre`, gathered before any of them is
    /// struck (a kill may change the list).
    std::vector<eng::Ref<csEnemyBase>> EnemiesNear(eng::Vec3 _centre, float _radius);
    /// An effect of a template at a point, its x scale set (-1 faces it left).
    eng::SceneObject* Effect(const char* name, const char* folder, eng::Vec3 at, float scaleX);
    /// A press on this hero starts its drag: time slows to 0.01 and the drag ends by itself
    /// `_timeOut` game seconds later. `_tag` narrows the colliders looked at (none: any).
    void BeginDragOnPress(eng::Vec3 _point, csHeroDragGuide* guide, std::string_view _tag, float _timeOut);
    /// A hold below the field shows the hero over the hero bar (true); above it the drag arrow
    /// shows again.
    bool HoldOverBar(eng::Vec3 _point, csHeroDragGuide* guide);
    /// A release in move mode: the hero walks to the point.
    void WalkToReleasePoint(eng::Vec3 _point);
    /// Walks toward a point beyond the reach; the attack waits.
    void WalkInto(eng::Vec3 _to);
    /// The extra damage roll; with `_devilsWithoutLuck` the devils' share is added even when the
    /// item chance fails (the ranged hero's rule).
    double ExtraDamage(double& _att, bool _devilsWithoutLuck);

private:
    /// The values with more than one share, from the shares.
    void Recombine();
    std::vector<eng::Ref<eng::SceneObject>> mAloneOnField;
    void KnockBackMoveEnd();
    /// The HP refresh after a heal: bar, saved percent and slot, in the order the heal asks.
    void RefreshAfterHeal(bool saveFirst);
    bool mAurasTakenBack = false;
    eng::Tween mKnockBackTween;
    // The target's components, asked on every swing and hit.
    mutable csKeptComponent<csCharacterBase> mKeptUnit;
    mutable csKeptComponent<csEnemyBase> mKeptEnemy;
    /// "CurrentHp_" and the hero key, the key its HP percent is saved under.
    std::string mHpSaveKey;
};
