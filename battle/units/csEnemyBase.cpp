/*
 * Runs an enemy's life outside its movement and attacks: start-up, HP regain, boss skills, damage
 * intake, death and removal. Delayed steps are timers started by name and bound in the
 * constructor; the repeating ones arm themselves again. A hit enters through SubHp, which applies
 * its side effects, works out the damage, changes the HP and calls Die at zero, then pays the
 * reward and notifies the attacker. The surrounding battle is looked up at each use through
 * csEnemyBattleField and may be none, so every use checks for it.
 */
#include "battle/units/csEnemyBase.h"

#include <algorithm>
#include <cmath>

#include "battle/units/csBattleNumbers.h"
#include "battle/units/csBossSkillController.h"
#include "battle/units/csDebuffBase.h"
#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroProgressBarController.h"
#include "battle/units/csSynergyController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/base/csNumberText.h"
#include "core/links/VideoBuffs.h"
#include "core/screen/csMyFollowUI.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"

namespace {

// A cell that does not parse counts as 0, so a skill without a usable "SkillPer" simply adds no
// damage.
float SkillFloat(const std::string& key, const std::string& column) {
    const auto text = csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", key, column);
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

int GameItemInt(const std::string& key, const std::string& column) {
    return csRecordJson::ParseInt(
        csGameInfoController::GetInstance()->GetItemXmlInfo("GameItem", key, column));
}

// Numbers show only for enemies well inside the view.
constexpr float kLabelHalfWidth = 1.65f;
// Read on every hit; a key this long would be built on the heap each time.
const std::string kDamageLabelState = "DamageLabelState";
// Every first hit of a flash arms this timer; its id is looked up once.
const eng::MethodId kMaterialChange = eng::methodId("MaterialChange");

} // namespace

// Timers are armed by these names, so a method started through invoke needs its entry here. The
// lambdas call through this, so for a virtual method such as DistanceCheck the subclass's override
// runs.
csEnemyBase::csEnemyBase() {
    bind("PlayStart", [this] { PlayStart(); });
    bind("DevilRefreshHp", [this] { DevilRefreshHp(); });
    bind("RefreshHp", [this] { RefreshHp(); });
    bind("EnemyDestroy", [this] { EnemyDestroy(); });
    bind("RefreshStun", [this] { RefreshStun(); });
    bind("DealyStun", [this] { DealyStun(); });
    bind("HeroSilenceEnd", [this] { HeroSilenceEnd(); });
    bind("MaterialChange", [this] { MaterialChange(); });
    bind("DamageupStateOff", [this] { DamageupStateOff(); });
    bind("FindTarget", [this] { FindTarget(); });
    bind("DistanceCheck", [this] { DistanceCheck(); });
    bind("BossSkill", [this] { BossSkill(); });
    bind("BossSkil_7_End", [this] { BossSkil_7_End(); });
    bind("BossSKillSound_1", [this] { BossSKillSound_1(); });
    bind("BossSKillSound_2", [this] { BossSKillSound_2(); });
    bind("SkillThunder", [this] { SkillThunder(); });
}

bool csEnemyBase::IsRegularBoss() const {
    return mCurrentMonsterType == MonsterType_Boss && !mChristmasBoss && !mNewYearBoss && !mValentineBoss &&
           !mGoblinBoss;
}

// --- Life cycle ---

void csEnemyBase::Start() {
    if (mSprite) mDefaultMaterial = "Default";
    mHitMaterial = "Material/HitMaterial_Default";
    invoke("PlayStart", 0.5f);
    // This first call starts the chain; DevilRefreshHp then arms itself again after every run.
    if (mIsDevilStage) invoke("DevilRefreshHp", 5.0f);
}

void csEnemyBase::DevilRefreshHp() {
    if (mCurrHp < mMaxHp) {
        // With a maximum of 1000, an enemy at 980 gains 30 and is capped at 1000; in heaven it
        // gains 10 and stands at 990.
        const float rate = mIsHeaven ? 0.01f : 0.03f;
        mCurrHp = std::min(mMaxHp, mCurrHp + mMaxHp * static_cast<double>(rate));
        if (auto* bar = mHpBar.get()) bar->SetHpProgressBar(mMaxHp, mCurrHp);
    } else {
        mCurrHp = std::max(0.0, mMaxHp);
        FireHpChanged(mMaxHp);
    }
    invoke("DevilRefreshHp", 5.0f);
}

// A devil stage has its own regain, so this one leaves at once there. Otherwise each run heals one
// step and decides whether another follows.
void csEnemyBase::RefreshHp() {
    if (mIsDevilStage) return;
    if (mCurrHp < mMaxHp) {
        mCurrHp = std::max(0.0, mCurrHp + mMaxHp * static_cast<double>(0.05f));
        FireHpChanged(mMaxHp);
        // The step may overshoot: 970 of 1000 becomes 1020 and is cut back to 1000 here.
        if (mCurrHp > mMaxHp) {
            mCurrHp = mMaxHp;
            FireHpChanged(mMaxHp);
        }
        if (auto* bar = mHpBar.get()) bar->SetHpProgressBar(mMaxHp, mCurrHp);
        // An attack breaks the chain. At full HP one more run may still be armed; it takes the
        // other branch, which arms nothing, and the chain ends.
        if (!mIsAttack) invoke("RefreshHp", 3.0f);
    } else {
        mCurrHp = std::max(0.0, mMaxHp);
        FireHpChanged(mMaxHp);
    }
}

// Used by the timer, by Die and by a boss's last hit. The stored flag is cleared first, so it goes
// back to "N" even when there is no field or hero list.
void csEnemyBase::EndBossSilence() {
    csPlayerSecure::GetInstance()->SetString("Boss_Skill_7", "N");
    auto* field = csEnemyBattleField::Get();
    const auto* heroes = field ? field->HeroesOnField() : nullptr;
    if (!heroes) return;
    // A copy: ending a silence may change the list.
    const auto copy = *heroes;
    for (const auto& entry : copy)
        if (auto* object = entry.get())
            if (auto* hero = object->getComponent<csHeroBase>()) hero->HeroSilenceEnd();
}

void csEnemyBase::BossSkil_7_End() {
    EndBossSilence();
}

// --- Boss skills ---

std::string csEnemyBase::MapAct() {
    // Searching backwards from position 0 tests the start of the text alone: "Number_12" gives
    // "12", while text without the prefix is kept whole. A bare "Number_" ends up empty and so
    // also counts as "1".
    std::string act = csPlayerSecure::GetInstance()->GetString("MapNumber");
    if (act.rfind("Number_", 0) == 0) act.erase(0, 7);
    return act.empty() ? "1" : act;
}

void csEnemyBase::StartBossSilence() {
    csPlayerSecure::GetInstance()->SetString("Boss_Skill_7", "Y");
    auto* field = csEnemyBattleField::Get();
    if (const auto* heroes = field ? field->HeroesOnField() : nullptr) {
        // A copy: a silenced hero may leave the list.
        const auto copy = *heroes;
        for (const auto& entry : copy)
            if (auto* object = entry.get())
                if (auto* hero = object->getComponent<csHeroBase>()) hero->HeroSilence();
    }
    // A silence cast while another runs gets its full 5 s; the older timer would otherwise end it
    // early.
    if (isInvoking("BossSkil_7_End")) cancelInvoke("BossSkil_7_End");
    invoke("BossSkil_7_End", 5.0f);
}

void csEnemyBase::StartThunder() {
    // The counter has to start from 0, since SkillThunder stops by it. The first strike falls at
    // once and the other seven come from the timer.
    mThunderCount = 0;
    SkillThunder();
}

eng::SceneObject* csEnemyBase::ShowSkillEffect(const std::string& templateName) {
    auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(templateName, "skill");
    if (effect) effect->setLocalPosition({0, 0, 0});
    return effect;
}

void csEnemyBase::StartSkillEffect(eng::SceneObject* effect, int att, const std::string& act,
                                   eng::SceneObject* obj, eng::SceneObject* me) {
    // Accepts the result of ShowSkillEffect unchecked: a missing template, or one without the
    // skill component, ends here with nothing cast. The hero list handed on may be null.
    auto* skill = effect ? effect->getComponent<csBossSkillController>() : nullptr;
    if (!skill) return;
    auto* field = csEnemyBattleField::Get();
    skill->ShowBossSkill(att, act, field ? field->HeroesOnField() : nullptr, obj, me);
}

void csEnemyBase::BossSkill() {
    auto* field = csEnemyBattleField::Get();
    if (auto* map = field ? field->MapAnimator() : nullptr) map->setTrigger("Skill");
    // Cleared before the act is looked at, so the early returns below leave it cleared too.
    mIsSkill = false;
    const std::string act = MapAct();
    // These two acts trigger the map's animation and nothing more.
    if (act == "11" || act == "12") return;
    if (act == "6") {
        StartThunder();
        return;
    }
    if (act == "7") {
        // The upper bound is exclusive, as the hero index in SkillThunder also needs, so the draw
        // is 0 or 1: even odds between the thunder and the effect with its silence.
        if (engine().random().range(0, 2) != 0) {
            StartThunder();
            return;
        }
        StartSkillEffect(ShowSkillEffect("Boss_Skill_Act7"), mAttack * 6, "7", nullptr, nullptr);
        StartBossSilence();
        return;
    }
    PlayActSound(act);
    // The act number completes the template name, so act "3" shows "Boss_Skill_Act3". The damage
    // handed over is six times the attack: 50 becomes 300.
    StartSkillEffect(ShowSkillEffect("Boss_Skill_Act" + act), mAttack * 6, act, nullptr, nullptr);
}

void csEnemyBase::PlayActSound(const std::string& act) {
    if (act == "1") {
        // Both counters must be set before the first call, which plays at once and reads them. Six
        // breaths at 0.3 s steps end 1.5 s after the first.
        mSoundMaxCount = 6;
        mSoundCount = 0;
        BossSKillSound_1();
    } else if (act == "2") {
        csBGMManager::PlayEffect("Sound_1_16_skill_boss2_bomb_explosion");
    } else if (act == "3") {
        csBGMManager::PlayEffect("Sound_1_17_skill_boss3_lightning_bolt");
    } else if (act == "4") {
        csBGMManager::PlayEffect("Sound_1_18_skill_boss4_ice_bolt");
    } else if (act == "5") {
        // Shares the counters with the breath; five eruptions at 0.2 s steps end 0.8 s after the
        // first.
        mSoundMaxCount = 5;
        mSoundCount = 0;
        BossSKillSound_2();
    }
}

void csEnemyBase::BossSKillSound_1() {
    csBGMManager::PlayEffect("Sound_2_09_attack_dragon_breath");
    ++mSoundCount;
    // The count is raised before this test, so with a maximum of 6 the first five calls arm
    // another and the sixth stops.
    if (mSoundCount < mSoundMaxCount) invoke("BossSKillSound_1", 0.3f);
}

void csEnemyBase::BossSKillSound_2() {
    csBGMManager::PlayEffect("Sound_1_19_skill_boss5_volcano");
    ++mSoundCount;
    if (mSoundCount < mSoundMaxCount) invoke("BossSKillSound_2", 0.2f);
}

void csEnemyBase::SkillThunder() {
    auto* field = csEnemyBattleField::Get();
    const auto* heroes = field ? field->HeroesOnField() : nullptr;
    if (heroes && !heroes->empty()) {
        csBGMManager::PlayEffect("Sound_1_20_skill_boss6_thunder");
        const int index = engine().random().range(0, static_cast<int>(heroes->size()));
        auto* object = (*heroes)[static_cast<std::size_t>(index)].get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        // A pick that is gone or not alive is not drawn again: that strike is lost, though its
        // sound has played.
        if (hero && hero->GetAliveState() == AliveState_Alive) {
            if (auto* strike = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                    "Skill_DarkThunder", "skill"))
                strike->setPosition({object->position().x, 0, 0});
            hero->SubHp(
                {.mDamage = static_cast<double>(mAttack), .mAttacker = gameObject(), .mKnockValue = 0.2f});
        }
    }
    // Counts lost strikes as well, so the series ends even on an empty field. Counts 1 to 7 arm
    // the next call and the eighth does not.
    ++mThunderCount;
    if (mThunderCount <= 7) invoke("SkillThunder", 0.5f);
}

void csEnemyBase::Die(bool _controller) {
    auto* field = csEnemyBattleField::Get();
    // Every call, whatever the state, ends the debuffs on the enemy.
    csDebuffBase::NoticeEnemyDie(this);
    // A castle is marked dead and reported, with no death animation and no removal from here.
    if (mCurrentMonsterType == MonsterType_Castle) {
        mCurrentAliveState = AliveState_Die;
        if (field) field->EnemyDie(gameObject());
        return;
    }
    // Lets a death through once, so a repeated call cannot report the same kill again.
    if (mCurrentAliveState != AliveState_Alive) return;
    // Leaves before the state changes, so a dragon stays alive as far as this method goes.
    if (mCurrentMonsterType == MonsterType_Dragon) return;
    mCurrentAliveState = AliveState_Die;
    if (IsRegularBoss() && isInvoking("RefreshHp")) cancelInvoke("RefreshHp");
    if (mIsStun) {
        if (isInvoking("RefreshStun")) cancelInvoke("RefreshStun");
        // Must be cleared before RefreshStun, which would otherwise send the dying enemy looking
        // for a target. The call itself is still needed to remove the stun mark.
        mStunFindTarget = false;
        RefreshStun();
    }
    mIsMove = false;
    mIsTargetMove = false;
    auto* animation = mAnimation.get();
    auto* animator = animation ? animation->mAnimator.get() : nullptr;
    // With an animator only the trigger is set and no removal is armed here; without one the timer
    // removes the enemy after half a second.
    if (animator)
        animator->setTrigger("Die");
    else
        invoke("EnemyDestroy", 0.5f);
    EndBossSilence();
    if (!_controller && field) field->EnemyDie(gameObject());
}

void csEnemyBase::onDestroy() {
    csCharacterBase::onDestroy();
    // The marks are created apart from the enemy's own object, so they would stay on the screen if
    // they were not destroyed here.
    for (auto* mark : {mStunObj.get(), mSilenceObj.get()})
        if (mark) engine().destroy(mark);
}

void csEnemyBase::EnemyDestroy() {
    auto* object = gameObject();
    // A removal that arrives after the object is already destroyed does nothing.
    if (!object || object->destroyed()) return;
    if (auto* field = csEnemyBattleField::Get())
        field->DeleteMonsterObject(object);
    else
        engine().destroy(object);
}

// --- Damage intake ---

void csEnemyBase::DamageUpStateOn(float _time) {
    mDamageUpState = true;
    // Restarts the time, so the timer of an earlier hit cannot cut the new period short.
    if (isInvoking("DamageupStateOff")) cancelInvoke("DamageupStateOff");
    invoke("DamageupStateOff", _time);
}

void csEnemyBase::MaterialChange() {
    // Lowering the flag lets the next hit flash again; hits during a flash neither restart nor
    // prolong it.
    mMaterialChange = false;
    if (auto* sprite = mSprite.get()) sprite->color = eng::Color{};
}

void csEnemyBase::ShowDamageLabel(const std::string& templateName, const std::string& text) {
    auto* field = csEnemyBattleField::Get();
    auto* layer = field ? field->DamageLayer() : nullptr;
    auto* label =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(templateName, layer, "ui_new");
    if (!label) return;
    label->setLocalScale({1, 1, 1});
    // The damage anchor comes first, then the HP bar's anchor, and the enemy itself when both are
    // missing.
    auto* anchor = mDamagePos ? mDamagePos.get() : mHpBarPos.get();
    if (auto* follow = label->getComponent<csMyFollowUI>()) {
        follow->mTarget = anchor ? anchor : gameObject();
        follow->mOnecFollow = true;
    }
    if (auto* first = label->getComponentInChildren<eng::Label>(true)) first->text = text;
}

csCharacterBase::AliveState csEnemyBase::SubHp(const csHit& _hit) {
    // Set before the damage is worked out, so the hit that brings the state already profits from
    // it.
    if (_hit.mDamageUp) DamageUpStateOn(SkillFloat("Skill_79", "SkillTime"));
    if (mCurrentAliveState != AliveState_Alive) return AliveState_Die;

    // The flag keeps a burst of hits from arming the timer more than once per flash.
    if (!mMaterialChange && mCurrentMonsterType != MonsterType_Castle && mSprite) {
        mMaterialChange = true;
        // The flash shows as a tint of the picture.
        mSprite->color = eng::Color{1, 0.4f, 0.4f, 1};
        invoke(kMaterialChange, 0.1f);
    }
    // Bosses of both ranks, castles and mine rocks hold their ground, and a knock-back in progress
    // is not started anew. The attack and both movement flags drop before the push begins.
    if (_hit.mKnockBack && mCurrentMonsterType != MonsterType_MiddleBoss &&
        mCurrentMonsterType != MonsterType_Boss && mCurrentMonsterType != MonsterType_Castle &&
        mCurrentMonsterType != MonsterType_Normal_Mine && !mIsKnockBack && mEnableMoving &&
        mIsKnockBackState) {
        mIsKnockBack = true;
        mIsAttack = false;
        mIsMove = false;
        mIsTargetMove = false;
        KnockBackMove();
    }
    // Also called for hits without a stun, which just leaves both stun flags off. A running stun,
    // the delay after one, or a shield keeps a new stun out.
    if (!mIsStun && !mShieldObj && !mStunDelay) StunSetting(_hit.mStun);
    if (_hit.mSilence) EnemySilence();

    double damage = _hit.mDamage;
    if (!_hit.mIgnoreResist) {
        // With a resistance of 0.5 lowered by 0.25, a hit of 100 loses 25 and deals 75. The loss
        // is turned into a whole number before it is taken off.
        float r = _hit.mPhysical ? mDamageDown : mMagicDamageDown;
        if (r != 0) {
            if (_hit.mResistDown > 0) r -= _hit.mResistDown;
            // Lowering the resistance by more than there is must not turn it into extra damage.
            r = std::max(r, 0.0f);
            damage -= static_cast<double>(csBattleNumbers::ToInt32(damage * static_cast<double>(r)));
        }
    }

    double plus = _hit.mPlus;
    // The flat extra is dropped and the attacker's grade scales the hit: 200 becomes 0 from "SS"
    // but 2000 from "B" and 10000 from "C". Other grades, and hits without a hero, keep their
    // damage.
    if (mHalloweenBoss) {
        plus = 0;
        if (_hit.mAttacker)
            if (auto* hero = _hit.mAttacker->getComponent<csHeroBase>()) {
                const std::string& grade = hero->mClass;
                const float f = static_cast<float>(damage);
                if (grade == "SS")
                    damage = 0;
                else if (grade == "S")
                    damage = csBattleNumbers::ToInt32(f * 0.1f);
                else if (grade == "A")
                    damage = csBattleNumbers::ToInt32(f * 0.8f);
                else if (grade == "B")
                    damage *= 10;
                else if (grade == "C")
                    damage *= 50;
            }
    }
    if (mDamageUpState) {
        const float p = SkillFloat("Skill_79", "SkillPer");
        // The percentage is rounded up to whole tenths: 45 gives 4.5 and so 5, which adds half,
        // and a hit of 200 becomes 300.
        const float k = std::ceil(p * 0.01f / 0.1f);
        const float bonus = std::ceil(k * 0.1f * static_cast<float>(damage));
        damage += static_cast<double>(csBattleNumbers::ToInt32(bonus));
    }

    // Despite its name this is also the amount that changes the HP, not just the number on the
    // label. Negative damage counts as 0, and a video buff of 50 turns 200 into 300; the flat
    // extra is not buffed.
    double shown = damage;
    if (damage < 0) {
        shown = 0;
    } else if (auto* buffs = links::VideoBuffs::Get();
               buffs && buffs->IsBuff_Enable(links::VideoBuffs::VideoBuff_ATT)) {
        shown = damage * (buffs->GetBuffValue(links::VideoBuffs::VideoBuff_ATT) + 100.0) / 100.0;
    }

    const float x = gameObject()->position().x;
    // Position decides only about the label and switching the bar on; the HP changes wherever the
    // enemy stands.
    if (x > -kLabelHalfWidth && x < kLabelHalfWidth) {
        if (csPlayerSecure::GetInstance()->GetString(kDamageLabelState) == "Y") {
            const std::string number = csConvertToClickerString::DoubleToStringNumber(shown);
            const std::string text =
                plus > 0 ? number + " <Color=#FEEBBDFF>+" + csBattleNumbers::DoubleText(plus) + "</Color>"
                         : number;
            // The shield is asked first, so a critical hit on a shielded enemy still shows as
            // healing.
            ShowDamageLabel(mShieldObj ? "Ui_Heal" : _hit.mCri ? "Ui_Damage_Cri" : "Ui_Damage", text);
        }
        if (auto* bar = mHpBar.get()) bar->gameObject()->setActive(true);
    }

    const double total = plus + shown;
    if (!mShieldObj) {
        mCurrHp = std::max(mCurrHp - total, 0.0);
        FireHpChanged(mMaxHp);
        if (mCurrHp <= 0) {
            mCurrHp = 0;
            // Called before the reward and the attacker's notice below, so both run with the death
            // already handled.
            Die(false);
        }
    } else {
        // Under a shield the same total is added instead, up to the maximum, and the enemy cannot
        // die of the hit.
        mCurrHp = std::max(0.0, std::min(mMaxHp, mCurrHp + total));
        FireHpChanged(mMaxHp);
    }
    if (auto* bar = mHpBar.get()) bar->SetHpProgressBar(mMaxHp, mCurrHp);
    // The store is asked for only where a value is written: most hits write none.
    auto values = [] { return csPlayerSecure::GetInstance(); };
    if (mCurrentMonsterType == MonsterType_Castle)
        values()->SetString("CastleCurrentHp", "Hp_" + csBattleNumbers::DoubleText(mCurrHp));

    // The attacker may have left the field while its hit was on the way.
    csHeroBase* hero = _hit.mAttacker ? _hit.mAttacker->getComponent<csHeroBase>() : nullptr;
    if (mCurrHp <= 0) {
        if (mCurrentMonsterType == MonsterType_Boss) {
            values()->SetString("Boss_Skill_7", "N");
            EndBossSilence();
            if (isInvoking("BossSkil_7_End")) cancelInvoke("BossSkil_7_End");
            // A skill still waiting on its timer would otherwise be cast after the boss's death.
            if (isInvoking("BossSkill")) cancelInvoke("BossSkill");
        }
        mCurrHp = 0;
        if (OnChangeCurrentHP) OnChangeCurrentHP(0.0, mMaxHp, 0.0f);
        if (mCurrentMonsterType == MonsterType_Castle) values()->SetString("CastleCurrentHp", "Hp_0");
        if (mCurrentMonsterType == MonsterType_Normal_Mine) {
            auto* wallet = csCashItemInfoManager::GetInstance();
            wallet->AddItemCount("Event_Insurance_GoldMineAmount_3", BigAmount(1));
            const int level = csRecordJson::Low32(wallet->GetItemCount("Item_04_Level"));
            // The first level gives "Value" and each further one "Value_Add": with 100 and 20,
            // level 3 adds 140. Level 0 adds nothing.
            if (level != 0)
                mRewardMoney +=
                    GameItemInt("Item_04", "Value") + GameItemInt("Item_04", "Value_Add") * (level - 1);
            if (auto* synergy = csSynergyController::GetInstance()) {
                if (const auto* row = synergy->TierRow("Class_1", 2, 1)) {
                    const int roll = engine().random().range(0, 100);
                    // The roll runs from 0 to 99 and must lie below the chance, so 30 succeeds on
                    // 0 to 29.
                    if (csSynergyController::TierValue(row, "Value1_Per") > static_cast<float>(roll)) {
                        const float v = csSynergyController::TierValue(row, "Value1");
                        const float a = synergy->GetSynergyAddValue("Class_1");
                        // Both factors are percentages, and the item's share is already in the
                        // base: with 200 money, a value of 50 and an added 20, the bonus is 120
                        // and the reward 320.
                        mRewardMoney += csBattleNumbers::ToInt32(static_cast<float>(mRewardMoney) * v *
                                                                 (a + 100.0f) * 0.01f * 0.01f);
                    }
                }
            }
        }
        if (hero) hero->AddMoney(mRewardMoney);
    }
    // Comes last and for killing hits too, so the hero sees the enemy with its final HP and state.
    if (hero) hero->AttackListener(this, _hit.mCri, _hit.mNormalAttack);
    return mCurrentAliveState;
}

void csEnemyBase::StunSetting(bool _stun) {
    mStunDelay = _stun;
    mIsStun = _stun;
    if (!_stun) return;
    // Only normal monsters are stopped and marked here; the other kinds just carry the flags until
    // the timer ends them.
    if (mCurrentMonsterType == MonsterType_Normal) {
        mIsMove = false;
        mIsTargetMove = false;
        mIsAttack = false;
        if (!mStunObj) {
            if (auto* mark =
                    csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Fx_Sturn", "etc")) {
                const eng::Vec3 at = mHpBarPos ? mHpBarPos->position() : gameObject()->position();
                mark->setPosition({at.x, at.y - 0.2f, at.z});
                mStunObj = mark;
            }
        }
        // Asks RefreshStun to pick a target again, since the halt above dropped the attack and the
        // movement.
        mStunFindTarget = true;
    }
    // Every kind comes out of its stun after 3 s; an enemy of another kind would otherwise stay
    // frozen and immune to stuns until it died.
    if (isInvoking("RefreshStun")) cancelInvoke("RefreshStun");
    invoke("RefreshStun", 3.0f);
}

void csEnemyBase::RefreshStun() {
    mIsStun = false;
    if (mCurrentMonsterType == MonsterType_Boss) {
        // A boss stays immune for 3 s after its stun, so one stunned at 0 s can be stunned again
        // from 6 s on. Other kinds can be stunned again at once.
        if (!isInvoking("DealyStun")) invoke("DealyStun", 3.0f);
    } else {
        mStunDelay = false;
    }
    if (auto* mark = mStunObj.get()) engine().destroy(mark);
    mStunObj = nullptr;
    // Kept last, so the search runs with the stun already lifted.
    if (mStunFindTarget) FindTarget();
}

void csEnemyBase::EnemySilence() {
    // The mark doubles as the silence's state: while it exists a new silence is ignored and does
    // not prolong the old one.
    if (mSilenceObj || !mSilencePos) return;
    // Normal monsters and both ranks of boss can be silenced; the kinds from the castle on only
    // when they cannot move.
    if (!(mCurrentMonsterType < MonsterType_Castle || !mEnableMoving)) return;
    auto* field = csEnemyBattleField::Get();
    auto* layer = field ? field->InGameUiLayer() : nullptr;
    auto* mark =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Ui_St_Silenc", layer, "ui_new");
    if (!mark) return;
    mark->setLocalScale({1, 1, 1});
    mSilenceObj = mark;
    if (auto* follow = mark->getComponent<csMyFollowUI>()) follow->mTarget = mSilencePos;
    invoke("HeroSilenceEnd", 5.0f);
}

void csEnemyBase::HeroSilenceEnd() {
    if (auto* mark = mSilenceObj.get()) engine().destroy(mark);
    // Clearing the reference lets EnemySilence accept the next silence.
    mSilenceObj = nullptr;
}
