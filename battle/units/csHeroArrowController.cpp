#include "battle/units/csHeroArrowController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "battle/units/csArrowController.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csRootController.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csSynergyController.h"
#include "battle/units/csWhirlwindController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csSpriteRESManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csDefaultButtonListener.h"
#include "state/playerdata/csRecordJson.h"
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
#include "state/stores/csPlayerInfoManager.h"

namespace {

using csHeroRules::AnimatorOf;
using csHeroRules::BossSkillLocked;
using csHeroRules::kPercent;
using csHeroRules::Planar;
using csHeroRules::WholePart;

constexpr float kMagazine = 6;
constexpr float kReloadIntervals = 4;





} // namespace

csHeroArrowController::csHeroArrowController() {
    bind("FindTarget", [this] { FindTarget(); });
    bind("AttackEndFindTarget", [this] { AttackEndFindTarget(); });
    bind("ReloadingType_Delay", [this] { ReloadingType_Delay(); });
}

void csHeroArrowController::start() {
    invoke("StartUpdate", 1.0f);
}

void csHeroArrowController::update() {
    if (!mIsPlay || mCurrentAliveState != AliveState_Alive) return;
    csHeroBase::update();
    if (mWhirlwindState) WhirlwindMove();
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
    stopAllRoutines();
    const bool reloading = isInvoking("ReloadingType_Delay");
    if (!IsAlive(target)) {
        const float delay = mSkillKey == "Skill_96" && !reloading ? 0.0f : mAttackSpeed;
        invoke("AttackEndFindTarget", delay);
        return;
    }
    if (reloading) {
        startRoutine(TimeDelay([this, _direction] { HeroAttack(_direction); }, mAttackSpeed));
        return;
    }
    const eng::Vec3 here = gameObject()->position();
    const eng::Vec3 at = target->position();
    if (Planar(here, at) > Reach()) {
        mIsAttack = false;
        mMoveState = true;
        mMoveTargetPos = {at.x, at.y, 0};
        return;
    }
    if (!BossSkillLocked() || mAbsoluteObj) SkillRoll();
    mIsAttack = true;
    if (auto* animation = mAnimation.get()) animation->PlayAttack();
}

eng::Routine csHeroArrowController::TimeDelay(std::function<void()> _callback, float _delay) {
    co_await eng::waitSeconds(_delay);
    _callback();
}

float csHeroArrowController::SkillChance() {
    float c = mSkillPer;
    if (mSkillPer != 0 && mAllSkillPerAdd > 0) c = mSkillPer * ((mAllSkillPerAdd + 100.0f) * 0.01f);
    if (auto* synergy = csSynergyController::GetInstance())
        if (const auto* row = synergy->TierRow("Class_3", 3, 1)) {
            const float v = csSynergyController::TierValue(row, "Value1");
            c = c + (v * (synergy->GetSynergyAddValue("Class_3") + 100.0f)) * 0.01f;
        }
    return std::min(c, 50.0f);
}

bool csHeroArrowController::SkillReady() const {
    const std::string& k = mSkillKey;
    if (k == "Skill_4" || k == "Skill_57") return !mHealingFieldObj;
    if (k == "Skill_33") return mTinaShield;
    if (k == "Skill_55") return mAbsolute;
    return true;
}

void csHeroArrowController::SkillRoll() {
    const bool automatic = csPlayerSecure::GetInstance()->GetString("SkillAutoState") == "Y";
    const float r = engine().random().range(0.0f, 100.0f);
    if (!(r < SkillChance())) return;
    if (!automatic) {
        if (mSkillButtonObj || !SkillReady() || mAngelSkillOff || mSilenceObj) return;
        CreateSkillButton();
        return;
    }
    if (mAngelSkillOff || mSilenceObj || !SkillReady()) return;
    mIsSkill = true;
    if (mSkillKey == "Skill_14" || mSkillKey == "Skill_15")
        if (auto* animator = AnimatorOf(mAnimation)) animator->speed = 4;
}

void csHeroArrowController::AttackTiming() {
    if (mCurrentAliveState != AliveState_Alive) return;
    if (mIsSkill) {
        if (!BossSkillLocked() || mAbsoluteObj) {
            ActiveSkill();
            return;
        }
        // The boss's silence turns the pending skill into a normal shot.
        mCurrentAgainAttack = 0;
        mIsSkill = false;
    }
    if (mSelectEnemy) HeroNormalAttack();
}

void csHeroArrowController::StartNext(float delay) {
    const char* next = IsAlive(mSelectEnemy.get()) ? "SettingAttack" : "AttackEndFindTarget";
    if (!isInvoking(next)) invoke(next, delay);
}

void csHeroArrowController::AttackEnd() {
    if (mCurrentAliveState != AliveState_Alive) return;
    if (!mIsAgainAttack) {
        StartNext(mReroadedCount > 0 ? 0.0f : mAttackSpeed);
        return;
    }
    if (mSkillKey != "Skill_14" && mSkillKey != "Skill_15") return;
    if (mCurrentAgainAttack < mMaxAgainAttack) {
        csBGMManager::PlayEffect("Sound_1_04_skill_sword_aura");
        mIsSkill = true;
        if (auto* animation = mAnimation.get()) animation->PlayAttack();
        return;
    }
    mIsAgainAttack = false;
    if (auto* animator = AnimatorOf(mAnimation)) animator->speed = mSpeedUpState ? 2.0f : 1.0f;
    mCurrentAgainAttack = 0;
    StartNext(mAttackSpeed);
}

void csHeroArrowController::SettingAttack() {
    if (mCurrentAliveState != AliveState_Alive) return;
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
    mBulletCounterHero = static_cast<int>(kMagazine);
    mReroadedCount = mBulletCounterHero;
}

void csHeroArrowController::ReloadingType_Delay() {
    mReroadedCount = mBulletCounterHero;
}

// --- Normal attack ---

double csHeroArrowController::AttackDamageSetting(double _att) {
    double a = _att;
    auto add = [&](float fraction) { a += mAttack * static_cast<double>(fraction); };
    const float angel = mAngelSkillOff ? mAngelSkillOffValue : 0.0f;
    if (mSkill_51_AtkAdd > 0 && mMoneyState) add(mSkill_51_AtkAdd + angel);
    if (mAllAttAdd > 0 || mAngelSkillOffValue > 0) add(mAllAttAdd + angel);
    if (mFriendAttAdd > 0) add(mFriendAttAdd);
    if (mDamageUpSkill > 0) add(mDamageUpSkill);
    if (mMoneyState && mAllGoldMaxAttAdd > 0) add(mAllGoldMaxAttAdd);
    if (mDamageUp > 0) add(mDamageUp);
    if (mMaxHp == mCurrHp && mHpMaxAtkAdd > 0) add(mHpMaxAtkAdd);
    if (auto* target = mSelectEnemy.get())
        if (auto* enemy = target->getComponent<csEnemyBase>())
            if ((enemy->mCurrentMonsterType == csEnemyBase::MonsterType_MiddleBoss ||
                 enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Boss) &&
                mAllBossAttAdd > 0)
                add(mAllBossAttAdd);
    if (auto* synergy = csSynergyController::GetInstance(); synergy && ClassKey() == "Class_6")
        if (const auto* row = synergy->TierRow("Class_6", 2, 1)) {
            const float v = csSynergyController::TierValue(row, "Value1");
            const float f = 100.0f + (v * (synergy->GetSynergyAddValue("Class_6") + 100.0f)) * 0.01f;
            a = a * static_cast<double>(f) * kPercent;
        }
    if (csPlayerSecure::GetInstance()->GetString("Pet_2_EquipState") == "Y")
        a += WholePart(static_cast<double>(static_cast<float>(a)) * 0.15);
    return a;
}

double csHeroArrowController::AddDamage(double& _att) {
    return ExtraDamage(_att, true);
}

eng::SceneObject* csHeroArrowController::Effect(const char* name, const char* folder, eng::Vec3 at,
                                                float scaleX) {
    auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, folder);
    if (!effect) return nullptr;
    effect->setPosition(at);
    effect->localScale = {scaleX, 1, 1};
    return effect;
}

void csHeroArrowController::Strike(eng::SceneObject* object, double att, bool cri, double plus, bool normal) {
    auto* enemy = object ? object->getComponent<csEnemyBase>() : nullptr;
    if (!enemy) return;
    static_cast<csCharacterBase*>(enemy)->SubHp(att, cri, gameObject(), mNormalAttackType == "AD", false, 0,
                                                false, plus, mEnemyResistDown, false, false, false, false,
                                                normal);
}

void csHeroArrowController::HeroNormalAttack() {
    mContinuityActiveSkillCount = 0;
    float c = mCri;
    if (mAllCriAdd > 0) c += mAllCriAdd;
    if (mAllCriAddSkill > 0) c += mAllCriAddSkill;
    c = std::min(c, 90.0f);
    const bool cri = engine().random().range(0.0f, 100.0f) < c;
    double att = AttackDamageSetting(mAttack);
    if (cri) {
        float m = 1.5f;
        if (mAllCriValueAdd > 0) m += mAllCriValueAdd;
        if (mSkill_50_CriAtkAdd > 0) m += mSkill_50_CriAtkAdd;
        att = WholePart(att * m);
    }
    const double plus = AddDamage(att);
    const eng::Vec3 here = gameObject()->position();
    if (cri) {
        Effect("DefaultAttackEffectCri", "etc", here, 1);
        Shake();
    }
    const float facing = mDirection ? 1.0f : -1.0f;
    auto atEnemy = [&](const char* name, const char* folder, float scaleX) {
        if (auto* target = mSelectEnemy.get()) Effect(name, folder, target->position(), scaleX);
    };
    if (mHeroKey == "Hero_69") {
        csBGMManager::PlayEffect("Sound_2_03_attack_magic");
        if (mMagicSplashDamage) {
            std::vector<eng::Ref<eng::SceneObject>> near;
            if (auto* chosen = mSelectEnemy.get())
                if (auto* field = csHeroBattleField::Get())
                    if (const auto* enemies = field->LivingEnemies())
                        for (const auto& ref : *enemies)
                            if (auto* enemy = ref.get();
                                enemy && Planar(chosen->position(), enemy->gameObject()->position()) <= 0.3f)
                                near.emplace_back(enemy->gameObject());
            for (const auto& ref : near) Strike(ref.get(), att, cri, plus, false);
        } else {
            Strike(mSelectEnemy.get(), att, cri, plus, true);
        }
        atEnemy("DefaultAttackEffectBase", "etc", 1);
    } else if (mHeroKey == "Hero_79") {
        csBGMManager::PlayEffect("Sound_2_11_attack_bowcharge");
        Effect("Particle_Bow_Attack", "skill", here, facing);
        Strike(mSelectEnemy.get(), att, cri, plus, true);
        atEnemy("Particle_Bow_Hit", "skill", facing);
    } else if (mHeroKey == "Hero_84") {
        csBGMManager::PlayEffect("Sound_2_03_attack_magic");
        Strike(mSelectEnemy.get(), att, cri, plus, true);
        if (auto* target = mSelectEnemy.get())
            if (auto* roots = Effect("Hellen_Root", "etc", target->position(), 1))
                if (auto* root = roots->getComponent<csRootController>())
                    root->Setting(att, plus, cri, gameObject(), target);
    } else if (mHeroKey == "Hero_80") {
        csBGMManager::PlayEffect("Sound_2_11_attack_bowcharge");
        if (!isInvoking("ReloadingType_Delay")) --mReroadedCount;
        if (mReroadedCount <= 0) {
            cancelInvoke("ReloadingType_Delay");
            invoke("ReloadingType_Delay", kReloadIntervals * mAttackSpeed);
            if (HasPassive("Skill_97")) Effect("Pistol_Reload", "skill", here, facing);
        }
        Effect("Attack_Fire_Pistol", "skill", here, facing);
        Strike(mSelectEnemy.get(), att, cri, plus, true);
        atEnemy("Hit_Pistol", "skill", facing);
    } else if (mAttackType == "Long") {
        csBGMManager::PlayEffect("Sound_2_11_attack_bowcharge");
        Launch(mHeroKey == "Hero_67" ? "Saint_ArrowBase" : "ArrowBase", "char", 0, true, true);
    } else if (mAttackType == "Magic") {
        csBGMManager::PlayEffect("Sound_2_12_attack_staffswing");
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
    shot->mAttack = mAttack;
    shot->mCri = mCri;
    if (auto* camera = eng::Camera::main(engine()))
        shot->mCamAnim = camera->gameObject()->getComponent<eng::Animator>();
    shot->mType = mAttackType;
    shot->mNormalAttackType = mNormalAttackType;
    shot->mHeroType = ClassKey();
    if (arrowOrMagic) {
        shot->mSilence = false;
        if (HasPassive("Skill_79")) shot->mDamageUp = true;
    }
    if (speed > 0) shot->mSpeed = speed;
    const float x = gameObject()->position().x;
    object->localEulerAngles.y = mCurrentDir ? 0.0f : 180.0f;
    object->setPosition({mCurrentDir ? x + 0.15f : x - 0.15f, 0, 0});
    shot->mTargetPos = {mCurrentDir ? 1.6f : -1.6f, 0, 0};
    if (pierceable && mArrowPassAdd > 0 && engine().random().range(0.0f, 100.0f) <= mArrowPassAdd)
        shot->mIsPass = true;
    shot->mIsPlay = true;
}

// --- Active skill ---

void csHeroArrowController::ActiveSkill() {
    ++mContinuityActiveSkillCount;
    if (mCurrentAgainAttack == 0) {
        csBGMManager::PlayEffect("Sound_1_01_skill_activate");
        if (auto* field = csHeroBattleField::Get())
            if (auto* map = field->MapAnimator()) map->setTrigger("Skill");
        Effect("Fx_SkillStart", "etc", gameObject()->position(), 1);
    }
    float m = 1.5f;
    if (HasPassive("Skill_85") && mContinuityActiveSkillCount >= 2)
        m = 1.5f + SkillValue("Skill_85") * 0.01f * static_cast<float>(std::min(mContinuityActiveSkillCount - 1, 4));
    float c = mCri;
    if (mAllCriAdd > 0) c += mAllCriAdd;
    if (mAllCriAddSkill > 0) c += mAllCriAddSkill;
    c = std::min(c, 90.0f);
    double v = AttackDamageSetting(mAttack);
    const bool cri = engine().random().range(0.0f, 100.0f) < c;
    if (cri) {
        if (mAllCriValueAdd > 0) m += mAllCriValueAdd;
        if (mSkill_50_CriAtkAdd > 0) m += mSkill_50_CriAtkAdd;
        v = WholePart(v * m);
    }
    mIsSkill = false;
    if (auto* skills = csHeroSkillActions::Get()) DispatchSkill(*skills, v, cri, c, m);
}

void csHeroArrowController::DispatchSkill(csHeroSkillActions& _skills, double _att, bool _cri, float _chance,
                                          float _multiplier) {
    const std::string& k = mSkillKey;
    if (k == "Skill_12" || k == "Skill_13") {
        Whirlwind(_skills, _att, _cri);
    } else if (k == "Skill_84" || k == "Skill_96") {
        auto self = eng::Ref<csHeroArrowController>(this);
        const csHeroSkillActions::AddDamageMethod extra = [self](double& damage) {
            auto* hero = self.get();
            return hero ? hero->AddDamage(damage) : 0.0;
        };
        _skills.ActionSkillArrow(k, mSelectEnemy.get(), _att, gameObject(), _cri, mCurrentDir, mHellBoomAdd, extra);
        if (k == "Skill_96") {
            // The volley empties the magazine.
            mReroadedCount = 0;
            std::ostringstream line;
            line << "딜레이 들어간다" << mReroadedCount;
            Debug::Log(line.str());
            cancelInvoke("ReloadingType_Delay");
            invoke("ReloadingType_Delay", kReloadIntervals * mAttackSpeed);
            Effect("Pistol_Reload", "skill", gameObject()->position(), mDirection ? 1.0f : -1.0f);
        }
    } else {
        CastSharedSkill(_skills, _att, _cri, _chance, _multiplier);
    }
}

void csHeroArrowController::Whirlwind(csHeroSkillActions& _skills, double _att, bool _cri) {
    // The damage first: a missing row abandons the spin before anything shows.
    const auto damage = _skills.WhirlwindDamage(mSkillKey, _att);
    if (!damage) return;
    auto* spin = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("skill_Whirlwind",
                                                                                   gameObject(), "skill");
    auto* controller = spin ? spin->getComponent<csWhirlwindController>() : nullptr;
    if (!controller) {
        Debug::LogError("The whirlwind template has no spin");
        if (spin) engine().destroy(spin);
        return;
    }
    csBGMManager::PlayEffect("Sound_1_09_skill_whirlwind");
    spin->localScale = {3.8f, 3.8f, 1};
    spin->localPosition = {0, 0, 0};
    mWhirlwindObj = spin;
    if (auto* image = mHeroImageObj.get()) image->setActive(false);
    mAllSkillDamageUp = _skills.SkillAdd();
    mWhirldwindPos = {};
    double d = *damage;
    const double plus = AddDamage(d);
    controller->ShowWhirlwind(d, gameObject(), _cri, plus, false, false);
    mMoveState = false;
    mRandomMoveState = false;
    mIsAttack = false;
    mWhirlwindState = true;
}
