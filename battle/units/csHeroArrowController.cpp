/*
 * Runs a ranged hero's attack cycle and turns its hits into direct strikes or flying shots.
 * HeroAttack waits, walks or swings; AttackTiming passes the hit moment on, HeroNormalAttack and
 * ActiveSkill work out the damage, and AttackEnd arranges the next attack or search. Hero_80 adds
 * a magazine: mReroadedCount holds the rounds left, and the pending ReloadingType_Delay timer is
 * itself the sign that a reload is running, so code that empties the magazine has to start that
 * timer as well.
 */
#include "battle/units/csHeroArrowController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "battle/units/csArrowController.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csRootController.h"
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
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

using csHeroRules::Planar;

constexpr float kMagazine = 6;
// A reload lasts this many attack intervals: with mAttackSpeed 0.5 it takes 2 s.
constexpr float kReloadIntervals = 4;

// Played on every shot: the names are made once.
const std::string kMagicSound = "Sound_2_03_attack_magic";
const std::string kBowChargeSound = "Sound_2_11_attack_bowcharge";
const std::string kStaffSwingSound = "Sound_2_12_attack_staffswing";

} // namespace

csHeroArrowController::csHeroArrowController() {
    bind("ReloadingType_Delay", [this] { ReloadingType_Delay(); });
}

void csHeroArrowController::start() {
    invoke("StartUpdate", 1.0f);
}

void csHeroArrowController::onTriggerEnter2D(eng::Collider2D& other) {
    FieldContact(other);
}

// --- Attack cycle ---

void csHeroArrowController::HeroAttack(bool _direction) {
    if (mCurrentAliveState != AliveState_Alive) return;
    Face(_direction);
    auto* target = mSelectEnemy.get();
    if (!target) {
        invoke("AttackEndFindTarget", mAttackSpeed);
        return;
    }
    // Drops a retry still waiting in TimeDelay, so two swings are not queued side by side.
    stopAllRoutines();
    // Asked on every swing: the name is resolved once.
    static const eng::MethodId reload = eng::methodId("ReloadingType_Delay");
    const bool reloading = isInvoking(reload);
    if (!IsAlive(target)) {
        const auto* skill = csSkillTable::Find(mSkillKey);
        // When the target is dead, a hero whose skill empties the magazine searches at once unless
        // it is reloading; the others wait one interval. With mAttackSpeed 0.8 the delay is 0 or
        // 0.8.
        const float delay = skill && skill->emptiesMagazine && !reloading ? 0.0f : mAttackSpeed;
        invoke("AttackEndFindTarget", delay);
        return;
    }
    if (reloading) {
        // A swing during a reload is put off by one interval and then goes through all the checks
        // again, so a target that died meanwhile is noticed. The direction stays the one first
        // asked for.
        startRoutine(TimeDelay([this, _direction] { HeroAttack(_direction); }, mAttackSpeed));
        return;
    }
    const eng::Vec3 here = gameObject()->position();
    const eng::Vec3 at = target->position();
    if (Planar(here, at) > Reach()) {
        WalkInto({at.x, at.y, 0});
        return;
    }
    Swing();
}

// The callback is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to the caller's temporary would dangle.
eng::Routine csHeroArrowController::TimeDelay(std::function<void()> _callback, float _delay) {
    co_await eng::waitSeconds(_delay);
    _callback();
}

void csHeroArrowController::AttackTiming() {
    SkillOrNormalHit(true);
}

void csHeroArrowController::AttackEnd() {
    if (mCurrentAliveState != AliveState_Alive) return;
    if (!mIsAgainAttack) {
        // With rounds left the next attack follows without delay; at 0 or below it waits a full
        // mAttackSpeed.
        NextAttackOrSearch(mReroadedCount > 0 ? 0.0f : mAttackSpeed);
        return;
    }
    if (!SeriesRunsOn()) return;
    if (RepeatSeries(false)) return;
    EndSeries();
    NextAttackOrSearch(mAttackSpeed);
}

void csHeroArrowController::SettingAttack() {
    if (mCurrentAliveState != AliveState_Alive) return;
    // A negative count sends Hero_80 to FindTarget even while mIsAttack is set; a count of 0 still
    // lets it through, and HeroAttack holds the swing back while the reload runs.
    if (!(mHeroKey == "Hero_80" && mReroadedCount < 0) && mIsAttack) {
        auto* target = mSelectEnemy.get();
        if (IsAlive(target)) {
            HeroAttack(gameObject()->position().x < target->position().x);
            return;
        }
        mIsAttack = false;
    }
    FindTarget();
}

void csHeroArrowController::AttackEndFindTarget() {
    mIsAttack = false;
    FindTarget();
}

void csHeroArrowController::HeroSettingDone() {
    if (mHeroKey != "Hero_80") return;
    // mBulletCounterHero is the full magazine that each reload restores, so it has to be set
    // before the first ReloadingType_Delay fires.
    mBulletCounterHero = static_cast<int>(kMagazine);
    mReroadedCount = mBulletCounterHero;
}

void csHeroArrowController::ReloadingType_Delay() {
    mReroadedCount = mBulletCounterHero;
}

// --- Normal attack ---

double csHeroArrowController::AttackDamageSetting(double _att) {
    return FighterAttackValue(_att, BonusOrder::FriendFirst, false);
}

double csHeroArrowController::AddDamage(double& _att) {
    return ExtraDamage(_att, true);
}

void csHeroArrowController::Strike(eng::SceneObject* object, double att, bool cri, double plus, bool normal) {
    // Callers may pass an empty selection: a null object or one that is no enemy is passed over.
    auto* enemy = object ? object->getComponent<csEnemyBase>() : nullptr;
    if (!enemy) return;
    static_cast<csCharacterBase*>(enemy)->SubHp({.mDamage = att,
                                                 .mCri = cri,
                                                 .mAttacker = gameObject(),
                                                 .mPhysical = mNormalAttackType == "AD",
                                                 .mPlus = plus,
                                                 .mResistDown = mEnemyResistDown,
                                                 .mNormalAttack = normal});
}

void csHeroArrowController::HeroNormalAttack() {
    // ActiveSkill builds its Skill_85 bonus from this count, so a normal attack between skills
    // takes the bonus back to the start.
    mContinuityActiveSkillCount = 0;
    const CriticalRoll roll = RollCriticalHit(1.5f, true, false);
    const bool cri = roll.mCri;
    double att = roll.mAtt;
    // AddDamage takes att by reference and can change it, so it has to come before any strike uses
    // att.
    const double plus = AddDamage(att);
    const eng::Vec3 here = gameObject()->position();
    if (cri) {
        Effect("DefaultAttackEffectCri", "etc", here, 1);
        Shake();
    }
    const float facing = mDirection ? 1.0f : -1.0f;
    auto atEnemy = [&](const char* name, const char* folder, float scaleX) {
        // The selection is read again because the strike before may have removed the enemy; then
        // no effect is shown.
        if (auto* target = mSelectEnemy.get()) Effect(name, folder, target->position(), scaleX);
    };
    if (mHeroKey == "Hero_69") {
        csBGMManager::PlayEffect(kMagicSound);
        if (mMagicSplashDamage) {
            std::vector<eng::Ref<csEnemyBase>> near;
            // The splash reaches 0.3 around the chosen enemy. References are kept, not plain
            // pointers, since one strike may remove an enemy later in the list.
            if (auto* chosen = mSelectEnemy.get()) near = EnemiesNear(chosen->position(), 0.3f);
            for (const auto& ref : near)
                if (auto* enemy = ref.get()) Strike(enemy->gameObject(), att, cri, plus, false);
        } else {
            Strike(mSelectEnemy.get(), att, cri, plus, true);
        }
        atEnemy("DefaultAttackEffectBase", "etc", 1);
    } else if (mHeroKey == "Hero_79") {
        csBGMManager::PlayEffect(kBowChargeSound);
        Effect("Particle_Bow_Attack", "skill", here, facing);
        Strike(mSelectEnemy.get(), att, cri, plus, true);
        atEnemy("Particle_Bow_Hit", "skill", facing);
    } else if (mHeroKey == "Hero_84") {
        csBGMManager::PlayEffect(kMagicSound);
        Strike(mSelectEnemy.get(), att, cri, plus, true);
        if (auto* target = mSelectEnemy.get())
            if (auto* roots = Effect("Hellen_Root", "etc", target->position(), 1))
                if (auto* root = roots->getComponent<csRootController>())
                    root->Setting(att, plus, cri, gameObject(), target);
    } else if (mHeroKey == "Hero_80") {
        csBGMManager::PlayEffect(kBowChargeSound);
        // Rounds count down only outside a reload: from 6, the sixth shot reaches 0, still fires,
        // and starts the timer.
        if (!isInvoking("ReloadingType_Delay")) --mReroadedCount;
        if (mReroadedCount <= 0) {
            // The old timer is cancelled first, so a shot fired during a reload starts the wait
            // over instead of adding a second timer.
            cancelInvoke("ReloadingType_Delay");
            invoke("ReloadingType_Delay", kReloadIntervals * mAttackSpeed);
            if (HasPassive("Skill_97")) Effect("Pistol_Reload", "skill", here, facing);
        }
        Effect("Attack_Fire_Pistol", "skill", here, facing);
        Strike(mSelectEnemy.get(), att, cri, plus, true);
        atEnemy("Hit_Pistol", "skill", facing);
    } else if (mAttackType == "Long") {
        csBGMManager::PlayEffect(kBowChargeSound);
        Launch(mHeroKey == "Hero_67" ? "Saint_ArrowBase" : "ArrowBase", "char", 0, true, true);
    } else if (mAttackType == "Magic") {
        csBGMManager::PlayEffect(kStaffSwingSound);
        if (mHeroKey == "Hero_71")
            Launch("WaterMagicEffect", "char", 0, false, true);
        else
            Launch("DefaultMagicEffect", "etc", 0, false, true);
    } else if (mAttackType == "Bullet") {
        Launch("BulletBase", "char", 2.2f, false, false);
    }
}

void csHeroArrowController::Launch(const std::string& name, const std::string& folder, float speed,
                                   bool pierceable, bool arrowOrMagic) {
    auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, folder);
    auto* shot = object ? object->getComponent<csArrowController>() : nullptr;
    if (!shot) {
        Debug::LogError("The shot template " + name + " has no shot");
        if (object) engine().destroy(object);
        return;
    }
    shot->mHeroKey = mHeroKey;
    const auto level = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey, "Level");
    shot->mHeroLevel = level.empty() ? 1 : csRecordJson::ParseInt(level);
    shot->mHeroController = this;
    shot->mHeroObj = gameObject();
    // The shot takes the hero's mAttack and mCri as they stand now, not the att and plus worked
    // out in HeroNormalAttack.
    shot->mAttack = mAttack;
    shot->mCri = mCri;
    if (auto* camera = eng::Camera::main(engine())) shot->mCamAnim = mCameraAnimator.Of(camera->gameObject());
    shot->mType = mAttackType;
    shot->mNormalAttackType = mNormalAttackType;
    shot->mHeroType = ClassKey();
    if (arrowOrMagic) {
        shot->mSilence = false;
        if (HasPassive("Skill_79")) shot->mDamageUp = true;
    }
    if (speed > 0) shot->mSpeed = speed;
    const float x = gameObject()->position().x;
    const eng::Vec3 turn = object->localEulerAngles();
    object->setLocalEulerAngles({turn.x, mCurrentDir ? 0.0f : 180.0f, turn.z});
    // A hero at x 0.5 facing right releases the shot at 0.65 towards 1.6; facing left, at 0.35
    // towards -1.6. The height is 0 whatever the hero's own.
    object->setPosition({mCurrentDir ? x + 0.15f : x - 0.15f, 0, 0});
    shot->mTargetPos = {mCurrentDir ? 1.6f : -1.6f, 0, 0};
    // mArrowPassAdd is a chance in percent: 25 lets about one arrow in four pierce. The test above
    // 0 keeps a draw of exactly 0 from piercing without the bonus.
    if (pierceable && mArrowPassAdd > 0 && engine().random().range(0.0f, 100.0f) <= mArrowPassAdd)
        shot->mIsPass = true;
    shot->mIsPlay = true;
}

// --- Active skill ---

void csHeroArrowController::ActiveSkill() {
    BeginActiveSkill();
    float m = 1.5f;
    // From a count of 2 on, Skill_85 adds to the 1.5: with a value of 10, a count of 2 gives 1.6,
    // 3 gives 1.7, and from 5 on it stays at 1.9.
    if (HasPassive("Skill_85") && mContinuityActiveSkillCount >= 2)
        m = 1.5f +
            SkillValue("Skill_85") * 0.01f * static_cast<float>(std::min(mContinuityActiveSkillCount - 1, 4));
    // The skill reads its attack value before the draw.
    const CriticalRoll roll = RollCriticalHit(m, false, false);
    mIsSkill = false;
    if (auto* skills = csHeroSkillActions::Get())
        DispatchSkill(*skills, roll.mAtt, roll.mCri, roll.mChance, roll.mMultiplier);
}

void csHeroArrowController::DispatchSkill(csHeroSkillActions& _skills, double _att, bool _cri, float _chance,
                                          float _multiplier) {
    const auto* skill = csSkillTable::Find(mSkillKey);
    // CastSharedSkill stands first so that the cast is tried whatever the skill's table entry
    // says; only a successful cast of a skill marked emptiesMagazine goes on to the reload.
    if (!CastSharedSkill(_skills, _att, _cri, _chance, _multiplier) || !skill || !skill->emptiesMagazine)
        return;
    // The volley empties the magazine.
    mReroadedCount = 0;
    std::ostringstream line;
    line << "딜레이 들어간다" << mReroadedCount;
    Debug::Log(line.str());
    cancelInvoke("ReloadingType_Delay");
    invoke("ReloadingType_Delay", kReloadIntervals * mAttackSpeed);
    Effect("Pistol_Reload", "skill", gameObject()->position(), mDirection ? 1.0f : -1.0f);
}

unsigned csHeroArrowController::SkillCaster() const {
    return csSkillTable::kRanged;
}
