/*
 * Flies a hero's shot and turns its touch on an enemy into damage. update moves the shot through
 * MoveArrow while mIsPlay is set; onTriggerEnter2D filters the touch and passes a valid target to
 * Strike, which works out the damage from the hero's current values. AddDamage supplies the bonus
 * and may lower the main damage, and HitOne delivers both to one enemy, or to several in turn for
 * a splash. The shot is destroyed at the end of its flight or after its hit, except that a passing
 * arrow or bullet goes on.
 */
#include "battle/units/csArrowController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/units/csBattleNumbers.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csFieldPlane.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csItemBattleValue.h"
#include "battle/units/csKeptReads.h"
#include "battle/units/csShotFlight.h"
#include "battle/units/csSynergyController.h"
#include "core/assets/csGameObjectManager.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Audio.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

// Values read on every hit, kept where they are asked while their source stands.
csKeptReads::PlayerFlag gPetEquipped{"Pet_2_EquipState"};
csKeptReads::ItemLevel gItem03Level{"Item_03_Level"};
csKeptReads::ItemLevel gItem202Level{"Item_2_02_Level"};
csKeptReads::ItemLevel gItem12Level{"Item_12_Level"};

// Keys read on every hit, made once rather than as a temporary text per read.
const std::string kClass2 = "Class_2";
const std::string kClass6 = "Class_6";
const std::string kPunchSound = "Sound_2_02_attack_punch";
const std::string kMagicSound = "Sound_2_03_attack_magic";
const std::string kHitEffect = "DefaultAttackEffectBase";
const std::string kCriticalEffect = "DefaultAttackEffectCri";

int ItemInt(const std::string& view, const std::string& key, const std::string& column) {
    return csKeptReads::ItemInt(view, key, column);
}

void ShowEffect(const std::string& name, eng::Vec3 at) {
    if (auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, "etc"))
        effect->setPosition(at);
}

} // namespace

void csArrowController::MoveArrow() {
    if (csShotFlight::Step(*gameObject(), mTargetPos, mSpeed * engine().time().deltaTime))
        engine().destroy(gameObject());
}

void csArrowController::onTriggerEnter2D(eng::Collider2D& other) {
    // A shot marked for removal or already burst must not strike a second enemy.
    if (gameObject()->destroyed() || !mIsPlay) return;
    if (!other.compareTag("enemy") && !other.compareTag("Wall")) return;
    // A wall without an enemy unit is no target.
    auto* enemy = other.gameObject()->getComponent<csEnemyBase>();
    if (!enemy || enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) return;
    const float x = enemy->gameObject()->position().x;
    // Both borders are excluded. An enemy outside does not use up the shot, which keeps flying.
    if (!(x > csStaticGameSetting::ATTACK_FIELD_X_LEFT() && x < csStaticGameSetting::ATTACK_FIELD_X_RIGHT()))
        return;
    Strike(*enemy);
}

void csArrowController::Strike(csEnemyBase& enemy) {
    auto* hero = mHeroController.get();
    if (!hero) {
        // Its hero has left the field: nothing is left to work the damage out from.
        engine().destroy(gameObject());
        return;
    }
    auto& random = engine().random();
    const float roll = random.range(0.0f, 100.0f);
    double d = mAttack;
    float c = mCri;
    if (hero->mAllCriAdd > 0) c += hero->mAllCriAdd;
    if (hero->mAllCriAddSkill > 0) c += hero->mAllCriAddSkill;
    const float angel = hero->mAngelSkillOff ? hero->mAngelSkillOffValue : 0.0f;
    // Each share is taken from the base mAttack, not from the running total, so bonuses add up
    // instead of compounding: 200 with shares 0.1 and 0.2 gives 200 + 20 + 40 = 260.
    auto share = [&](float value) { d += mAttack * static_cast<double>(value); };
    if (hero->mSkill_51_AtkAdd > 0 && hero->mMoneyState) share(hero->mSkill_51_AtkAdd + angel);
    if (hero->mAllAttAdd > 0 || hero->mAngelSkillOffValue > 0) share(hero->mAllAttAdd + angel);
    if (hero->mDamageUpSkill > 0) share(hero->mDamageUpSkill);
    if (hero->mMoneyState && hero->mAllGoldMaxAttAdd > 0) share(hero->mAllGoldMaxAttAdd);
    if (hero->mDamageUp > 0) share(hero->mDamageUp);
    if (hero->mAllBossAttAdd > 0 && (enemy.mCurrentMonsterType == csEnemyBase::MonsterType_MiddleBoss ||
                                     enemy.mCurrentMonsterType == csEnemyBase::MonsterType_Boss))
        share(hero->mAllBossAttAdd);
    if (hero->mFriendAttAdd > 0) share(hero->mFriendAttAdd);
    if (hero->mHpMaxAtkAdd > 0 && hero->GetCurrentHP() == hero->GetMaxHP()) share(hero->mHpMaxAtkAdd);
    // The cap comes after the bonuses, so a roll of 90 or more is never critical. A chance of 0
    // never is either, since the roll starts at 0 and the test is strict.
    c = std::min(c, 90.0f);
    // Fifteen percent of the total so far, cut to a whole number: 105 gains 15, not 15.75.
    if (gPetEquipped.On()) d += csBattleNumbers::ToInt32(static_cast<float>(d) * 0.15f);
    if (auto* synergy = csSynergyController::GetInstance(); synergy && mHeroType == "Class_6") {
        float v = 0;
        // Without a tier row v stays 0 and the factor below is about 1. With Value1 20 and an
        // added value of 50, v is 20 × 150 × 0.01 = 30, so the damage is multiplied by 1.3.
        if (const auto* row = synergy->TierRow(kClass6, 2, 1))
            v = csSynergyController::TierValue(row, "Value1") *
                (synergy->GetSynergyAddValue(kClass6) + 100.0f) * 0.01f;
        d = d * static_cast<double>(v + 100.0f) * static_cast<double>(0.01f);
    }
    const bool critical = roll < c;
    if (critical) {
        // The additions raise the multiplier itself: 1.5 + 0.5 doubles the damage. A critical
        // result loses its fraction, 130.75 becoming 261, while a normal hit keeps its own.
        float multiplier = 1.5f;
        if (hero->mAllCriValueAdd > 0) multiplier += hero->mAllCriValueAdd;
        if (hero->mSkill_50_CriAtkAdd > 0) multiplier += hero->mSkill_50_CriAtkAdd;
        d = csBattleNumbers::ToInt32(multiplier * static_cast<float>(d));
        ShowEffect(kCriticalEffect, gameObject()->position());
        if (auto* field = csEnemyBattleField::Get())
            if (auto* map = field->MapAnimator()) map->setTrigger("Cri");
    }
    // Called once per strike and before any hit, because it may lower d through the reference; the
    // enemies of a splash share the same draw.
    const double plus = AddDamage(d);

    auto& audio = engine().audio();
    const eng::Vec3 struck = enemy.gameObject()->position();
    if (mType == "Long" || mType == "Bullet") {
        audio.playSound(kPunchSound);
        ShowEffect(kHitEffect, struck);
        HitOne(enemy, d, critical, plus, *hero);
        if (!mIsPass) engine().destroy(gameObject());
        return;
    }
    audio.playSound(kMagicSound);
    if (auto* anim = mMagicAnim.get()) anim->setTrigger("Boom");
    // Ends the flight and makes onTriggerEnter2D ignore further touches, so the bolt bursts once.
    mIsPlay = false;
    if (hero->mMagicSplashDamage) {
        // Targets are collected before the first hit, so a hit that changes the field's list
        // cannot disturb the walk over it. The touched enemy gets its damage through this list as
        // well.
        std::vector<eng::Ref<csEnemyBase>> near;
        if (auto* field = csHeroBattleField::Get())
            if (const auto* enemies = field->LivingEnemies())
                for (const auto& ref : *enemies)
                    if (auto* other = ref.get()) {
                        // Within a distance of 0.3 on the field's plane, not a square around it.
                        if (csFieldPlane::Planar(other->gameObject()->position(), struck) <= 0.3f)
                            near.push_back(ref);
                    }
        // A unit removed by an earlier hit of the splash is skipped.
        for (const auto& ref : near)
            if (auto* other = ref.get()) HitOne(*other, d, critical, plus, *hero);
    } else {
        ShowEffect(kHitEffect, struck);
        HitOne(enemy, d, critical, plus, *hero);
    }
    engine().destroy(gameObject());
}

void csArrowController::HitOne(csEnemyBase& enemy, double damage, bool critical, double plus,
                               const csHeroBase& hero) {
    const bool bullet = mType == "Bullet";
    enemy.SubHp({.mDamage = damage,
                 .mCri = critical,
                 .mAttacker = mHeroObj.get(),
                 .mPhysical = mNormalAttackType == "AD",
                 .mPlus = plus,
                 .mResistDown = hero.mEnemyResistDown,
                 .mSilence = bullet && mSilence,
                 .mDamageUp = !bullet && mDamageUp,
                 .mNormalAttack = true});
}

double csArrowController::AddDamage(double& _att) {
    float a = 5;
    // With Value 10, Value_Add 2 and level 3 the amount is 10 + 2 × 2 + 5 = 19; at level 0 it
    // stays 5.
    if (const int l = gItem03Level.Get(); l != 0)
        a = static_cast<float>(ItemInt("GameItem", "Item_03", "Value") +
                               ItemInt("GameItem", "Item_03", "Value_Add") * (l - 1) + 5);
    if (const int l2 = gItem202Level.Get(); l2 >= 1) {
        float q = static_cast<float>(ItemInt("GameItem_2", "Item_2_02", "Value"));
        if (l2 >= 2) q += static_cast<float>(ItemInt("GameItem_2", "Item_2_02", "Value_Add") * (l2 - 1));
        a += std::ceil(csItemBattleValue::Fraction(q) * a);
    }
    int k = 5;
    if (const int l3 = gItem12Level.Get(); l3 != 0)
        k = ItemInt("GameItem", "Item_12", "Value") + ItemInt("GameItem", "Item_12", "Value_Add") * (l3 - 1) +
            5;
    // The comparison includes k: at the default 5 the values 0 to 5 win. A lost draw gives 0,
    // though the synergy below can still add to it.
    double result = engine().random().range(0, 100) <= k ? a : 0;
    auto* synergy = csSynergyController::GetInstance();
    if (synergy && csKeptReads::HeroClass(mHeroKey) == "Class_2") {
        const float m = synergy->Multiplier("Class_2");
        if (const auto* row = synergy->TierRow(kClass2, 3, 1)) {
            const float value1 = csSynergyController::TierValue(row, "Value1");
            const int e = static_cast<int>(std::ceil(m * value1));
            // From three heroes on, f is moved from the main damage into the bonus. With m 1,
            // Value2 20 and _att 200, f is 40: _att drops to 160 and the bonus gains 40 on top of
            // level × e.
            if (synergy->GetHeroCount("Class_2") >= 3) {
                const double f =
                    _att * static_cast<double>(m * csSynergyController::TierValue(row, "Value2")) * 0.01;
                _att -= f;
                result += static_cast<double>(mHeroLevel) * e + f;
            } else {
                result += static_cast<double>(mHeroLevel) * e;
            }
        }
    }
    // Multiplies the finished bonus, including any part moved out of _att, and drops the fraction:
    // 1.5 turns 51 into 76.
    if (auto* hero = mHeroController.get(); hero && result > 0 && hero->mAttackPlusAdd > 0)
        result = csBattleNumbers::ToInt32(hero->mAttackPlusAdd * static_cast<float>(result));
    return result;
}
