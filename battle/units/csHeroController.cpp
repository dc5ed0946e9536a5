/*
 * Runs the hand-to-hand hero's attack as a chain of timed calls that share the chosen enemy in
 * mSelectEnemy and the flag mIsAttack. HeroAttack walks or swings, AttackTiming lands the hit as a
 * normal hit or an active skill, and AttackEnd books the next swing, which SettingAttack starts.
 * Both kinds of hit work from RollCritical; normal hits then pass through StrikeEnemy, while
 * skills go out through DispatchSkill. Between the two sits mHitDamageTotal, the damage stored by
 * one skill: below 0 means none is stored, and StrikeEnemy releases it once the skill's window has
 * closed.
 */
#include "battle/units/csHeroController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csSkillTable.h"
#include "battle/units/csSynergyController.h"
#include "battle/units/csWhirlwindController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csSpriteRESManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csDefaultButtonListener.h"
#include "core/screen/csMyFollowUI.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"

using csHeroRules::kPercent;
using csHeroRules::WholePart;

csHeroController::csHeroController() = default;

void csHeroController::start() {
    invoke("StartUpdate", 1.0f);
}

void csHeroController::onTriggerEnter2D(eng::Collider2D& other) {
    FieldContact(other);
}

// --- Attack cycle ---

void csHeroController::HeroAttack(bool _direction) {
    if (mCurrentAliveState != AliveState_Alive) return;
    Face(_direction);
    auto* target = mSelectEnemy.get();
    if (!target) {
        // With no target (or a destroyed one) the series ends here; without a search the hero
        // would stand with its attack flag up and never look again.
        mIsAttack = false;
        // A search already booked keeps its own time; booking again on each call would stack
        // further searches.
        if (!isInvoking("FindTarget")) invoke("FindTarget", 0.5f);
        return;
    }
    // The enemy object still exists but is dead, so the hero pauses half a second before it looks
    // for another.
    if (!IsAlive(target)) {
        invoke("FindTarget", 0.5f);
        return;
    }
    const eng::Vec3 here = gameObject()->position();
    const float x = target->position().x;
    // The distance counts in x alone, and the walk goal keeps the hero's own height. With a reach
    // of 1 and the enemy 1.5 away in x the hero walks; at exactly 1 it swings.
    if (std::fabs(x - here.x) > Reach()) {
        WalkInto({x, here.y, 0});
        return;
    }
    Swing();
}

unsigned csHeroController::SkillCaster() const {
    return csSkillTable::kMelee;
}

float csHeroController::SkillChance() {
    const float c = csHeroBase::SkillChance();
    // While damage is being gathered the chance drops to 0 and the swings stay normal hits, as
    // DispatchSkill would turn a new cast down and that hit would be lost.
    return StoringDamage() ? 0 : c;
}

bool csHeroController::SkillReady() const {
    // A melee hero without an active skill never rolls one.
    if (mSkillKey == "NULL") return false;
    return csHeroBase::SkillReady();
}

void csHeroController::AttackTiming() {
    SkillOrNormalHit(false);
}

void csHeroController::AttackEnd() {
    if (mCurrentAliveState != AliveState_Alive) return;
    // Outside a repeat series the swing is simply followed by the next one or by a search. The
    // speed-up halves the wait: an mAttackSpeed of 1.2 gives 0.6 seconds.
    if (!mIsAgainAttack) {
        NextAttackOrSearch(mSkillSpeedUp ? mAttackSpeed * 0.5f : mAttackSpeed);
        return;
    }
    if (!SeriesRunsOn()) return;
    // A series whose target is gone ends at once, like one that has run its length.
    if (RepeatSeries(true)) return;
    // The series is over: the skill flag and the series state are cleared before the search is
    // booked, so that the next swing starts fresh. This wait is the full interval, without the
    // speed-up's halving.
    mIsSkill = false;
    EndSeries();
    if (!isInvoking("AttackEndFindTarget")) invoke("AttackEndFindTarget", mAttackSpeed);
}

void csHeroController::SettingAttack() {
    // The flag may have been cleared or the hero may have died while the timer ran; the booked
    // swing then lapses.
    if (!mIsAttack || mCurrentAliveState != AliveState_Alive) return;
    auto* target = mSelectEnemy.get();
    if (!IsAlive(target)) {
        // The interval has already been waited out, so the search starts at once, without
        // HeroAttack's half second.
        FindTarget();
        return;
    }
    HeroAttack(gameObject()->position().x < target->position().x);
}

void csHeroController::ActiveSkill() {
    BeginActiveSkill();
    const CriticalRoll roll = RollCritical();
    // Cleared before the executor is asked for, so the flag also falls when there is no executor
    // or the key has no action.
    mIsSkill = false;
    auto* skills = csHeroSkillActions::Get();
    if (!skills) return; // outside a battle a skill does nothing
    // DispatchSkill runs first, and a key it handles is not recorded. For an unhandled key, insert
    // reports true the first time alone, which limits the warning to one for each key.
    if (!DispatchSkill(*skills, roll) && mUnknownSkillLogged.insert(mSkillKey).second)
        Debug::LogWarning("Hero " + mHeroKey + " has no action for the skill " + mSkillKey);
}

bool csHeroController::DispatchSkill(csHeroSkillActions& _skills, const CriticalRoll& _roll) {
    // A refused cast still returns true: the key has an action, so ActiveSkill must not log it as
    // unknown. A stored total of 0 already counts as stored damage.
    if (const auto* skill = csSkillTable::Find(mSkillKey); skill && skill->storesDamage) {
        // Refused while the window runs or damage is stored: the swing's hit is lost.
        if (isInvoking("InvokeChecker_Skill_98") || mHitDamageTotal >= 0) return true;
        // The pending timer itself marks the ten-second window as open. StrikeEnemy asks for it by
        // the same name, so the two names must stay equal.
        invoke("InvokeChecker_Skill_98", 10.0f);
    }
    return CastSharedSkill(_skills, _roll.mAtt, _roll.mCri, _roll.mChance, _roll.mMultiplier);
}

// --- Normal hit and attack value ---

double csHeroController::AttackDamageSetting(double _att) {
    return FighterAttackValue(_att, BonusOrder::GoldFirst, true);
}

csHeroController::CriticalRoll csHeroController::RollCritical() {
    return RollCriticalHit(1.5f, true, true);
}

bool csHeroController::RollStun() {
    // Written as a negated comparison, so a chance that is not a number is turned away too. A
    // chance of 5 stuns on draws 0 to 5, six of the hundred values; from 99 upwards each draw
    // stuns.
    if (!(mStunPerAdd > 0)) return false;
    const int k = engine().random().range(0, 100);
    return mStunPerAdd >= static_cast<float>(k);
}

bool csHeroController::IsBackStrike(const csEnemyBase& _target) const {
    // The sign stands for the side the target faces. For a target at x 5 facing right, a hero at 3
    // gives 2 × 1 = 2, a back strike; a hero at 7 gives -2, a frontal hit.
    const float side = _target.mDirection ? 1.0f : -1.0f;
    return (_target.gameObject()->position().x - gameObject()->position().x) * side >= 0;
}

// Does not check the back strike itself; callers ask IsBackStrike first. Another class, no synergy
// controller or no tier row leaves the attack value as it was.
double csHeroController::AssassinAttack(double _att) {
    auto* synergy = csSynergyController::GetInstance();
    if (!synergy || ClassKey() != "Class_5") return _att;
    const auto* row = synergy->TierRow("Class_5", 2, 1);
    if (!row) return _att;
    const float v = csSynergyController::TierValue(row, "Value1");
    // A percentage in which the synergy's added value scales the tier's bonus: with Value1 at 30
    // and an added value of 50, f is 100 + 1.5 × 30 = 145.
    const float f = 100.0f + ((synergy->GetSynergyAddValue("Class_5") + 100.0f) * 0.01f) * v;
    return _att * static_cast<double>(f) * kPercent;
}

void csHeroController::PlayAttackSound() {
    // Played on every swing: the names are made once.
    static const std::string lance = "Sound_2_06_attack_lance";
    static const std::string axe = "Sound_2_08_attack_axe";
    static const std::string sword = "Sound_2_01_attack_sword";
    // An attack type other than these three swings without a sound.
    if (mAttackType == "Spear")
        csBGMManager::PlayEffect(lance);
    else if (mAttackType == "Sturn")
        csBGMManager::PlayEffect(axe);
    else if (mAttackType == "Short")
        csBGMManager::PlayEffect(sword);
}

void csHeroController::HeroNormalAttack() {
    mContinuityActiveSkillCount = 0;
    const CriticalRoll roll = RollCritical();
    double att = roll.mAtt;
    // AddDamage takes att by reference and may change it, so it must run before att is used for a
    // strike. This roll, the extra damage and the stun are drawn once and shared by all enemies of
    // a splash.
    const double plus = AddDamage(att);
    const bool stun = RollStun();
    PlayAttackSound();
    const eng::Vec3 here = gameObject()->position();
    const float facing = mDirection ? 1.0f : -1.0f;
    if (mHeroKey == "Hero_78") Effect("Particle_Side_Dust_1", "skill", here, facing);
    auto* chosenObject = mSelectEnemy.get();
    // The rolls and the sound come before this check, so a swing whose target has vanished is
    // still heard but strikes nothing.
    if (!chosenObject) return;
    auto* chosen = EnemyOf(chosenObject);
    if (!chosen) return;
    if (roll.mCri) {
        Effect("DefaultAttackEffectCri", "etc", here, 1);
        Shake();
    }
    // Judged once, against the chosen enemy and before any blow falls; enemies caught in the
    // splash take over the result whichever way they face.
    const bool back = IsBackStrike(*chosen);
    if (!mSwordSplashDamage) {
        StrikeEnemy(*chosen, att, roll.mCri, stun, plus, back, false);
        if (HasPassive("Skill_83")) SkillCheck_Skill_83(chosen, roll.mCri, back);
    } else {
        mSplashTargets = EnemiesNear(chosenObject->position(), 0.3f);
        for (const auto& ref : mSplashTargets) {
            auto* enemy = ref.get();
            // An earlier blow may have destroyed this enemy. Once the chosen enemy itself is gone,
            // the rest of the splash is skipped as well.
            if (!enemy || !mSelectEnemy) continue;
            StrikeEnemy(*enemy, att, roll.mCri, stun, plus, back, true);
            // With the splash every struck enemy gets the follow-ups, whatever the further skills.
            if (back || roll.mCri) SkillCheck_Skill_83(enemy, roll.mCri, back);
        }
    }
    // Looked up again because the blows above may have destroyed the target; no hit effect is
    // shown then.
    if (auto* target = mSelectEnemy.get()) {
        const eng::Vec3 at = target->position();
        if (mHeroKey == "Hero_78")
            Effect(roll.mCri ? "Hit_Particle_1_Cri" : "Hit_Particle_1", "skill", at, 1);
        else
            Effect("DefaultSlashEffect", "etc", at, facing);
    }
}

void csHeroController::StrikeEnemy(csEnemyBase& _enemy, double _att, bool _cri, bool _stun, double _plus,
                                   bool _backStrike, bool _logRelease) {
    double att = _backStrike ? AssassinAttack(_att) : _att;
    double d = att;
    // The boss bonus is a whole factor, not an added share: 1.25 on an attack of 101 gives 126.25,
    // which then goes through WholePart. The product is taken in single precision.
    if (_enemy.mCurrentMonsterType == csEnemyBase::MonsterType_Boss && mBossDamageAdd > 0)
        d = WholePart(mBossDamageAdd * static_cast<float>(att));
    // Life steal works from the value after the boss bonus and comes before the release below, so
    // it takes place even when the release replaces the blow.
    if (HasPassive("Skill_28")) SkillBloodSucking(d);
    // Asked on every hit: the name is resolved once.
    static const eng::MethodId window = eng::methodId("InvokeChecker_Skill_98");
    const auto* skill = csSkillTable::Find(mSkillKey);
    if (skill && skill->storesDamage && skill->release && !isInvoking(window) && mHitDamageTotal >= 0) {
        // Three times the stored damage, so 400 stored strikes for 1200. It goes out as a skill
        // action in place of this blow.
        const double released = 3 * mHitDamageTotal;
        if (_logRelease) {
            std::ostringstream text;
            text << "누적 데미지:" << mHitDamageTotal << "  다시 계산된 데미지:" << released;
            Debug::Log(text.str());
        }
        if (auto* skills = csHeroSkillActions::Get())
            skills->ActionSkillBash(skill->release, mCurrentDir, _enemy.gameObject(), gameObject(), released,
                                    _cri, ExtraDamageMethod());
        // Marks the store as empty, even when no executor was there to strike. In a splash the
        // first enemy therefore takes the release and the following ones ordinary blows; a new
        // cast is accepted again.
        mHitDamageTotal = -1;
        return;
    }
    // Through the unit base's full entry, so that each enemy's own intake rules apply.
    static_cast<csCharacterBase&>(_enemy).SubHp({.mDamage = d,
                                                 .mCri = _cri,
                                                 .mAttacker = gameObject(),
                                                 .mPhysical = mNormalAttackType == "AD",
                                                 .mStun = _stun,
                                                 .mPlus = _plus,
                                                 .mResistDown = mEnemyResistDown,
                                                 .mNormalAttack = true});
}

void csHeroController::SkillCheck_Skill_83(csEnemyBase* _target, bool _cri, bool _backStrike) {
    if (!_cri && !_backStrike) return;
    // The enemy travels as a Ref because the routine outlives this call and the enemy may be
    // destroyed during its waits.
    startRoutine(AttackLoop_Skill_83(_cri && _backStrike ? 2 : 1, eng::Ref<csEnemyBase>(_target)));
}

eng::Routine csHeroController::AttackLoop_Skill_83(int _count, eng::Ref<csEnemyBase> _target) {
    for (int i = 0; i < _count; ++i) {
        // The wait comes first, so the follow-ups land about 0.1 and 0.2 seconds after the hit
        // that started them.
        co_await eng::waitSeconds(0.1f);
        auto* enemy = _target.get();
        // Checked after each wait; a dead or vanished target ends the whole routine, not just this
        // hit.
        if (!enemy || enemy->GetAliveState() != AliveState_Alive) co_return;
        // Each follow-up draws its own critical, extra damage and stun, and judges the back strike
        // anew, since hero and target may have moved or turned.
        const CriticalRoll roll = RollCritical();
        double att = roll.mAtt;
        const double plus = AddDamage(att);
        const bool stun = RollStun();
        if (IsBackStrike(*enemy)) att = AssassinAttack(att);
        PlayAttackSound();
        // One and a half times the attack: 200 becomes 300. Against a boss the factor is applied
        // on top, so 1.25 makes it 375.
        double d = att * 15 / 10;
        if (enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Boss && mBossDamageAdd > 0)
            d = WholePart(mBossDamageAdd * static_cast<float>(att * 1.5));
        if (HasPassive("Skill_28")) SkillBloodSucking(d);
        // Unlike StrikeEnemy, this neither sets mNormalAttack nor releases stored damage.
        static_cast<csCharacterBase*>(enemy)->SubHp({.mDamage = d,
                                                     .mCri = roll.mCri,
                                                     .mAttacker = gameObject(),
                                                     .mPhysical = mNormalAttackType == "AD",
                                                     .mStun = stun,
                                                     .mPlus = plus,
                                                     .mResistDown = mEnemyResistDown});
        // The blow may have destroyed the enemy, so the reference is asked again before its
        // position is read.
        if (auto* still = _target.get()) {
            const eng::Vec3 at = still->gameObject()->position();
            if (mHeroKey == "Hero_78")
                Effect(roll.mCri ? "Hit_Particle_1_Cri" : "Hit_Particle_1", "skill", at, 1);
            else
                Effect("DefaultSlashEffect", "etc", at, 1);
        }
    }
}
