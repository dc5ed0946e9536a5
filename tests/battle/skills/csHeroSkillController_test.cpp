/*
 * Casts hero skills straight on the skill executor and checks the damage, healing, shields and
 * timed states that result. A typical test builds a SkillField, writes the skill's row with
 * SetSkill, places heroes and enemies along x, calls one of the executor's actions, then reads
 * recorded hits, hero fields, effects, sounds and logs. The row and any scripted random roll must
 * be in place before the cast that uses them. Timed effects are followed by advancing the
 * fixture's clock with Seconds or Frames. The callback given to a cast takes the damage by
 * reference and returns a separate extra amount, so tests use it to see when, and with what value,
 * it is asked.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/skills/csArrowShawerController.h"
#include "battle/skills/csHeroSwordAuraController.h"
#include "battle/skills/csSkillShares.h"
#include "battle/skills/csThunderController.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroController.h"
#include "battle/units/csSkillTable.h"
#include "battle/units/csSynergyController.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "tests/battle/skills/SkillFixture.h"

namespace {

using skilltest::Enemy;
using skilltest::Hero;
using skilltest::SkillField;

// Stands in for the extra-damage roll where a test does not care about it: the damage passed by
// reference stays as it is and the added amount is 0.
csHeroSkillActions::AddDamageMethod NoPlus() {
    return [](double&) { return 0.0; };
}

// Pins how each form rounds a percentage of the attack. With 150 % of 101, Raw keeps 151.5 and
// Ceiled gives 152. WholeMultiple drops everything below a full hundred, so 250 % counts as 2
// times and 99 % as nothing. The forms are not interchangeable: 55 % of 100 is 61 in tenth steps
// but 56 in hundredth steps.
TEST(csSkillShares, FormsOfTheAttack) {
    struct Case {
        const char* form;
        double (*share)(float, double);
        float per;
        double att;
        double expected;
    };
    const Case cases[] = {
        {"raw", csSkillShares::Raw, 150, 101, 151.5},
        {"ceiled", csSkillShares::Ceiled, 150, 101, 152},
        // 0.6f × 100 lands just above 60 in single precision.
        {"tenth-step", csSkillShares::TenthStep, 55, 100, 61},
        {"tenth-step whole", csSkillShares::TenthStep, 200, 50, 100},
        {"hundredth-step 55 acts as 56", csSkillShares::HundredthStep, 55, 100, 56},
        {"whole multiple 150", csSkillShares::WholeMultiple, 150, 1000, 1000},
        {"whole multiple 250", csSkillShares::WholeMultiple, 250, 1000, 2000},
        {"whole multiple 99", csSkillShares::WholeMultiple, 99, 1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.share(c.per, c.att), c.expected) << c.form;
}

// The bonus part alone is rounded up and then added: 101 × 0.15 is 15.15, which becomes 16 and
// gives 117. A zero or negative bonus leaves the damage unchanged, so a penalty cannot lower it
// here.
TEST(csSkillShares, BonusRaisesByItsCeilingOnlyAbove0) {
    EXPECT_DOUBLE_EQ(csSkillShares::WithBonus(1000, 0.0f), 1000);
    EXPECT_DOUBLE_EQ(csSkillShares::WithBonus(1000, -0.2f), 1000);
    EXPECT_DOUBLE_EQ(csSkillShares::WithBonus(1000, 0.25f), 1250);
    EXPECT_DOUBLE_EQ(csSkillShares::WithBonus(101, 0.15f), 117);
}

TEST(csHeroSkillController, ReachedThroughTheHeroesLink) {
    SkillField f;
    EXPECT_EQ(csHeroSkillActions::Get(), f.skills);
}

// Unlike the rounded-up bonus of WithBonus, this skill adds 101 × 0.15 = 15.15 as it is, giving
// 116.15. The tolerance absorbs the single-precision 0.15f, and the extra check against 116
// catches a result cut to a whole number. The cast also arms the repeat attack with a maximum of 2
// and starts one follow-up.
TEST(csHeroSkillController, DoubleStrikeKeepsTheFractionOfItsBonus) {
    SkillField f;
    SkillField::SetSkill("Skill_82", "100");
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.3f);
    f.skills->mSkillAdd = 0.15f;
    f.skills->ActionSkillBash("Skill_82", true, enemy->gameObject(), hero->gameObject(), 101, false,
                              NoPlus());
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_NEAR(enemy->hits[0].damage, 116.15, 1e-4);
    EXPECT_NE(enemy->hits[0].damage, 116.0);
    EXPECT_TRUE(enemy->hits[0].physical);
    EXPECT_TRUE(hero->mIsAgainAttack);
    EXPECT_EQ(hero->mMaxAgainAttack, 2);
    EXPECT_EQ(hero->followUps, 1);
    EXPECT_EQ(f.Count("Hit_Particle_1"), 1);
}

TEST(csHeroSkillController, ConcentratedFireAddsFivePercentOfTheTargetsHpOutsideTheExtraRoll) {
    SkillField f;
    SkillField::SetSkill("Skill_96", "100");
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.3f, 1000000);
    // Starts at a value no cast produces, so the later check also fails when the callback was not
    // called.
    double seen = -1;
    f.skills->ActionSkillArrow("Skill_96", enemy->gameObject(), 1000, hero->gameObject(), false, true, 0,
                               [&](double& d) {
                                   seen = d;
                                   return 7.0;
                               });
    // The callback sees the plain 1000. The 5 % of the target's 1000000 HP, 50000, joins the hit
    // only afterwards, so a callback that scales the damage would not scale that part.
    EXPECT_DOUBLE_EQ(seen, 1000);
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_DOUBLE_EQ(enemy->hits[0].damage, 1000 + 50000);
    EXPECT_DOUBLE_EQ(enemy->hits[0].plus, 7.0);
    EXPECT_TRUE(enemy->hits[0].ignore);
}

// The total is split evenly over the strikes: 300 % of 1000 is 3000, over 6 strikes 500 each.
// Skill_23 shows the rounding, as 1001 / 8 = 125.125 arrives as 125. The kind of bolt also follows
// from the key.
TEST(csHeroSkillController, ThunderStrikeDamage) {
    struct Case {
        const char* key;
        const char* per;
        double att;
        int strikes;
        double each;
        const char* bolt;
    };
    const Case cases[] = {
        {"Skill_21", "300", 1000, 6, 500, "Skill_Thunder"},
        {"Skill_22", "350", 1000, 7, 500, "Skill_Thunder"},
        {"Skill_23", "100", 1001, 8, 125, "Skill_DarkThunder"},
    };
    for (const auto& c : cases) {
        SkillField f;
        SkillField::SetSkill(c.key, c.per);
        auto* hero = f.MakeHero(0);
        f.MakeEnemy(0.5f);
        f.skills->ActionSkillMagic(c.key, c.att, hero->gameObject(), nullptr, false, true, 0, NoPlus());
        csThunderController* thunder = nullptr;
        // The controller is looked up by name among the scene roots. If the cast made none, the
        // pointer stays null and the assert ends the test before it is read.
        for (auto* object : f.engine.roots())
            if (object->name() == "Skill_ThunderController")
                thunder = object->getComponent<csThunderController>();
        ASSERT_NE(thunder, nullptr) << c.key;
        EXPECT_EQ(thunder->mThunderMaxCount, c.strikes) << c.key;
        EXPECT_DOUBLE_EQ(thunder->mThunderAtt, c.each) << c.key;
        EXPECT_EQ(thunder->mThunderObj, c.bolt) << c.key;
        EXPECT_EQ(thunder->mEnemyObj.size(), 1u) << c.key;
    }
}

// 150 % of 1000 is 1500, and a shared bonus of 0.1 adds 150. Both results are compared exactly, so
// no residue of the inexact 0.1f may show in them.
TEST(csHeroSkillController, WhirlwindDamageTakesTheSharedSkillBonus) {
    SkillField f;
    SkillField::SetSkill("Skill_12", "150");
    EXPECT_EQ(f.skills->WhirlwindDamage("Skill_12", 1000), 1500.0);
    f.skills->mSkillAdd = 0.1f;
    EXPECT_EQ(f.skills->WhirlwindDamage("Skill_12", 1000), 1650.0);
}

// A timed state passes through two phases: it runs for the row's 4 seconds, then recovers for a
// time of its own kind before its ready flag comes back. For Skill_33 the flag is still down at
// 4.9 seconds and up at 5.1.
TEST(csHeroSkillController, TimedStatesBecomeReadyAfterTheirRecovery) {
    struct Case {
        const char* key;
        // A pointer to member, so that one loop can read a different ready flag for each key.
        bool csHeroBase::*ready;
        float recovery;
    };
    const Case cases[] = {
        {"Skill_33", &csHeroBase::mTinaShield, 1},
        {"Skill_55", &csHeroBase::mAbsolute, 2},
        {"Skill_62", &csHeroBase::mImmortalityState, 3},
    };
    for (const auto& c : cases) {
        SkillField f;
        SkillField::SetSkill(c.key, "10", "4");
        auto* hero = f.MakeHero(0);
        f.skills->ActionShield(c.key, f.link.heroes, hero->gameObject());
        // The flag drops as soon as the skill is cast, not when the effect ends.
        EXPECT_FALSE(hero->*c.ready) << c.key;
        f.Seconds(4.1f);
        // The effect itself must be gone by now, whichever of the three it was, while the flag is
        // still to come.
        EXPECT_FALSE(hero->mShieldObj || hero->mAbsoluteObj || hero->mImmortalityOn) << c.key;
        // Stops 0.1 seconds short of the end of the recovery; the next step of 0.2 crosses it.
        f.Seconds(c.recovery - 0.2f);
        EXPECT_FALSE(hero->*c.ready) << c.key;
        f.Seconds(0.2f);
        EXPECT_TRUE(hero->*c.ready) << c.key;
    }
}

// One cast shields both heroes, and a second cast with no time in between adds nothing to the
// executor's list. Comparing the pointers proves that the first shield stayed, as a replaced one
// would leave the count at 2 as well. The team shield takes no caster, hence the null.
TEST(csHeroSkillController, TeamShieldsAreNotCastTwiceWhileTheyStand) {
    SkillField f;
    SkillField::SetSkill("Skill_33", "50", "4");
    auto* a = f.MakeHero(0);
    f.MakeHero(0.2f);
    f.skills->ActionShield("Skill_33", f.link.heroes, nullptr);
    EXPECT_EQ(f.skills->mShieldObj.size(), 2u);
    auto* first = a->mShieldObj.get();
    f.skills->ActionShield("Skill_33", f.link.heroes, nullptr);
    EXPECT_EQ(f.skills->mShieldObj.size(), 2u);
    EXPECT_EQ(a->mShieldObj.get(), first);
}

// The row's 10 % of 1000 max HP sets the floor at 100. A hero at 20 is lifted to it, one at
// exactly 100 stays there and one at 300 loses nothing. The hero above the floor still gets the
// state, so the lift and the state are separate effects.
TEST(csHeroSkillController, ImmortalityRaisesHpToItsFloorOnlyAtOrBelowIt) {
    SkillField f;
    SkillField::SetSkill("Skill_62", "10", "5");
    auto* low = f.MakeHero(0, 1000);
    auto* at = f.MakeHero(0.1f, 1000);
    auto* high = f.MakeHero(0.2f, 1000);
    low->SetCurrentHp(20);
    at->SetCurrentHp(100);
    high->SetCurrentHp(300);
    f.skills->ActionShield("Skill_62", f.link.heroes, low->gameObject());
    EXPECT_DOUBLE_EQ(low->GetCurrentHP(), 100);
    EXPECT_DOUBLE_EQ(at->GetCurrentHP(), 100);
    EXPECT_DOUBLE_EQ(high->GetCurrentHP(), 300);
    EXPECT_TRUE(high->mImmortalityOn);
    EXPECT_TRUE(low->mImmortalityObj);
}

// Both heroes receive the same amount, worked out from the attack and not from their own HP. The
// share counts in whole multiples: 250 % of 100 heals 200 and 99 % heals 0. The heal effect
// appears on both heroes even when the amount is 0.
TEST(csHeroSkillController, HealAllWalksTheFieldWithOneAmount) {
    struct Case {
        const char* per;
        double healed;
    };
    for (const auto& c : {Case{"250", 200}, Case{"99", 0}}) {
        SkillField f;
        SkillField::SetSkill("Skill_3", c.per);
        auto* a = f.MakeHero(0, 1000);
        auto* b = f.MakeHero(0.3f, 1000);
        a->SetCurrentHp(500);
        b->SetCurrentHp(600);
        f.skills->ActionSkillHeal("Skill_3", nullptr, 100, 0, a);
        EXPECT_DOUBLE_EQ(a->GetCurrentHP(), 500 + c.healed) << c.per;
        EXPECT_DOUBLE_EQ(b->GetCurrentHP(), 600 + c.healed) << c.per;
        EXPECT_EQ(f.Count("Skill_Heal"), 2) << c.per;
    }
}

// Keys of one form differ only by their rows' share and item-share columns.
TEST(csHeroSkillController, ARowsShareAndItemShareReachItsCast) {
    struct Case {
        const char* key;
        const char* per;
        double att;
        float itemShare;
        double expected;
    };
    // Finds the damage carried by a drill that still exists. Destroyed objects are skipped because
    // the roots may still list them, and -1 matches no expected value, so a missing drill fails
    // the case.
    auto drillDamage = [](SkillField& f) -> double {
        for (auto* object : f.engine.roots())
            if (object->name() == "Skill_drill" && !object->destroyed())
                if (auto* d = object->getComponent<csHeroSwordAuraController>()) return d->mAtt;
        return -1;
    };
    // Keys are paired so that only one column separates them. At 250 % of 1000, Skill_3 heals 2000
    // and Skill_37 heals 2500. At 55 % of 100, the rain's total is 61 or 56 before the split into
    // sixteen. With an item share of 0.5, Skill_16 stays at 1000 while Skill_17 rises to 1500.
    const Case cases[] = {
        // The whole heal: a whole multiple of the attack, or its hundredths.
        {"Skill_3", "250", 1000, 0, 2000},
        {"Skill_37", "250", 1000, 0, 2500},
        // The arrow rain: tenths or hundredths, over its sixteen arrows.
        {"Skill_18", "55", 100, 0, 61.0 / 16},
        {"Skill_19", "55", 100, 0, 56.0 / 16},
        // The drill: one kind leaves the item share out.
        {"Skill_16", "100", 1000, 0.5f, 1000},
        {"Skill_17", "100", 1000, 0.5f, 1500},
    };
    for (const auto& c : cases) {
        SkillField f;
        SkillField::SetSkill(c.key, c.per);
        auto* hero = f.MakeHero(0, 100000);
        auto* enemy = f.MakeEnemy(0.5f);
        // The skill table decides which action the key belongs to. A heal starts from 1 HP under a
        // maximum of 100000, so the cap cannot hide part of the amount.
        if (csSkillTable::GoesTo(c.key, csSkillTable::Action::Heal)) {
            hero->SetCurrentHp(1);
            f.skills->ActionSkillHeal(c.key, nullptr, c.att, 0, hero);
            EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 1 + c.expected) << c.key;
            continue;
        }
        f.skills->ActionSkillArrow(c.key, enemy->gameObject(), c.att, hero->gameObject(), false, true,
                                   c.itemShare, NoPlus());
        // Only the arrow rain leaves its object on the hero, which tells the two arrow forms apart
        // without naming keys.
        if (auto* rain = hero->mShawerSkillObj.get()) {
            auto* shower = rain->getComponent<csArrowShawerController>();
            ASSERT_NE(shower, nullptr) << c.key;
            EXPECT_DOUBLE_EQ(shower->mAtt, c.expected) << c.key;
        } else {
            EXPECT_DOUBLE_EQ(drillDamage(f), c.expected) << c.key;
        }
    }
}

// The row's 30 becomes a shield value of 0.3 and its 3 the seconds it stands. An enemy without HP
// is passed over and keeps no target. Casting again while the shield stands keeps the same object,
// and it is gone once the time has run.
TEST(csHeroSkillController, AggroTurnsLivingEnemiesOntoTheCasterAndShieldsIt) {
    SkillField f;
    SkillField::SetSkill("Skill_40", "30", "3");
    auto* hero = f.MakeHero(0);
    auto* alive = f.MakeEnemy(0.5f);
    auto* dead = f.MakeEnemy(0.6f);
    // Far more than the enemy's HP, so it is dead before the cast while its object stays on the
    // field.
    dead->SubHp(1e9);
    f.skills->ActionSkillAggro("Skill_40", hero->gameObject());
    EXPECT_EQ(alive->mTargetObj.get(), hero->gameObject());
    EXPECT_FALSE(dead->mTargetObj);
    EXPECT_FLOAT_EQ(hero->mAngelValue, 0.3f);
    auto* shield = hero->mAngelShieldObj.get();
    ASSERT_NE(shield, nullptr);
    f.skills->ActionSkillAggro("Skill_40", hero->gameObject());
    EXPECT_EQ(hero->mAngelShieldObj.get(), shield);
    f.Seconds(3.1f);
    EXPECT_FALSE(hero->mAngelShieldObj);
}

// The share counts in whole multiples, so 250 % of 100 hits for 200. The dead enemy remains in the
// executor's list of 2 but takes no hit: life is checked at the strike, not when the list is
// filled. The critical flag given to the cast passes through to the hit.
TEST(csHeroSkillController, HellBoomHitsOnlyTheLivingOfTheList) {
    SkillField f;
    SkillField::SetSkill("Skill_32", "250");
    auto* hero = f.MakeHero(0);
    auto* alive = f.MakeEnemy(0.5f);
    auto* dead = f.MakeEnemy(0.6f);
    dead->SubHp(1e9);
    f.skills->ActionSkillHellBoom("Skill_32", 100, true, hero->gameObject(), 0, NoPlus());
    ASSERT_EQ(alive->hits.size(), 1u);
    EXPECT_DOUBLE_EQ(alive->hits[0].damage, 200);
    EXPECT_FALSE(alive->hits[0].physical);
    EXPECT_TRUE(alive->hits[0].cri);
    EXPECT_TRUE(dead->hits.empty());
    EXPECT_EQ(f.skills->mEnemyObj.size(), 2u);
}

// The callback cuts the damage from 1000 to 600 and adds 40 beside it. The heal is 50 % of the 600
// that is left, 300, so it must be worked out after the callback has run, and the extra 40 does
// not count towards it.
TEST(csHeroSkillController, BloodStrikeHealsFromTheDamageTheExtraRollLeft) {
    SkillField f;
    SkillField::SetSkill("Skill_27", "50");
    auto* hero = f.MakeHero(0, 10000);
    hero->SetCurrentHp(1000);
    auto* enemy = f.MakeEnemy(0.3f);
    f.skills->ActionSkillEtc("Skill_27", 1000, hero->gameObject(), false, enemy->gameObject(), [](double& d) {
        d -= 400;
        return 40.0;
    });
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_DOUBLE_EQ(enemy->hits[0].damage, 600);
    EXPECT_DOUBLE_EQ(enemy->hits[0].plus, 40);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 1000 + 300);
}

// Shows that a recast does not extend the effect. The first cast starts 5 seconds; the second, at
// 3 seconds, gives the hero who joined later the same 2.0. At 5.1 seconds both are back to 0, so
// the late hero had the boost for only about 2 seconds.
TEST(csHeroSkillController, AttackUpEndsOnceOnEveryHeroOnTheField) {
    SkillField f;
    SkillField::SetSkill("Skill_42", "200", "5");
    auto* caster = f.MakeHero(0);
    f.skills->ActionSkillEtc("Skill_42", 0, caster->gameObject(), false, nullptr, NoPlus());
    EXPECT_FLOAT_EQ(caster->mAttackPlusAdd, 2.0f);
    f.Seconds(3);
    auto* late = f.MakeHero(0.4f);
    f.skills->ActionSkillEtc("Skill_42", 0, caster->gameObject(), false, nullptr, NoPlus());
    EXPECT_FLOAT_EQ(late->mAttackPlusAdd, 2.0f);
    f.Seconds(2.1f);
    EXPECT_FLOAT_EQ(caster->mAttackPlusAdd, 0.0f);
    EXPECT_FLOAT_EQ(late->mAttackPlusAdd, 0.0f);
}

// 150 % of 101 is 151.5. The bonus of 0.15 on that is 22.725 and is rounded up to 23, while the
// base keeps its half, giving 174.5. The executor's resist reduction travels with the hit for both
// keys; silence comes with Skill_7 alone.
TEST(csHeroSkillController, SmashSilencesOnlyForItsThirdKindAndRoundsItsBonusUp) {
    struct Case {
        const char* key;
        bool silence;
    };
    for (const auto& c : {Case{"Skill_5", false}, Case{"Skill_7", true}}) {
        SkillField f;
        SkillField::SetSkill(c.key, "150");
        auto* hero = f.MakeHero(0);
        auto* enemy = f.MakeEnemy(0.3f);
        f.skills->mSkillAdd = 0.15f;
        f.skills->mResistDown = 0.25f;
        f.skills->ActionSkillBash(c.key, true, enemy->gameObject(), hero->gameObject(), 101, true, NoPlus());
        ASSERT_EQ(enemy->hits.size(), 1u) << c.key;
        EXPECT_DOUBLE_EQ(enemy->hits[0].damage, 151.5 + 23) << c.key;
        EXPECT_EQ(enemy->hits[0].silence, c.silence) << c.key;
        EXPECT_FLOAT_EQ(enemy->hits[0].down, 0.25f) << c.key;
        EXPECT_EQ(f.Count("Skill_Smash"), 1) << c.key;
    }
}

// Both casts get the same roll of 10 and both blades carry 150, yet only the blade of Skill_9 is
// marked critical. Damage and mark therefore have to be checked separately.
TEST(csHeroSkillController, SwordAuraBuildsItsBladeOnTheCriticalRoll) {
    SkillField f;
    SkillField::SetSkill("Skill_8", "100");
    SkillField::SetSkill("Skill_9", "100");
    auto* hero = f.MakeHero(0);
    for (const char* key : {"Skill_8", "Skill_9"}) {
        // Scripted anew for each cast, so the second does not depend on what the first one used
        // up.
        f.engine.random().scriptFloats({10.0f});
        f.skills->ActionSkillSwordAura(key, true, hero->gameObject(), 100, 50, 1.5f, 0, NoPlus());
    }
    // Blades are told apart by position: the roots are expected to list them in the order of the
    // casts, Skill_8 first.
    std::vector<csHeroSwordAuraController*> blades;
    for (auto* object : f.engine.roots())
        if (auto* blade = object->getComponent<csHeroSwordAuraController>()) blades.push_back(blade);
    ASSERT_EQ(blades.size(), 2u);
    EXPECT_DOUBLE_EQ(blades[0]->mAtt, 150);
    EXPECT_FALSE(blades[0]->mCri);
    EXPECT_DOUBLE_EQ(blades[1]->mAtt, 150);
    EXPECT_TRUE(blades[1]->mCri);
    EXPECT_FLOAT_EQ(blades[0]->mTargetPos.x, 1.8f);
}

// The counter shows that the cast stops before it asks for extra damage. Were the check made
// later, a ranged caster would use up a roll for a blade that never appears.
TEST(csHeroSkillController, SwordAuraGivesARangedCasterNothing) {
    SkillField f;
    auto* hero = f.MakeHero(0);
    hero->melee = false;
    int calls = 0;
    f.skills->ActionSkillSwordAura("Skill_8", true, hero->gameObject(), 100, 50, 1.5f, 0, [&](double&) {
        ++calls;
        return 0.0;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.Count("Skill_Sword01"), 0);
}

// Two rounds over two actions leave exactly one log line per action: repeats are silent, but one
// action's message does not suppress the other's. No hit, effect or sound may come of it.
TEST(csHeroSkillController, UnknownKeyDoesNothingAndIsLoggedOnce) {
    SkillField f;
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.3f);
    for (int i = 0; i < 2; ++i) {
        f.skills->ActionSkillBash("Skill_83", true, enemy->gameObject(), hero->gameObject(), 100, false,
                                  NoPlus());
        f.skills->ActionSkillMagic("Skill_83", 100, hero->gameObject(), enemy->gameObject(), false, true, 0,
                                   NoPlus());
    }
    EXPECT_TRUE(enemy->hits.empty());
    EXPECT_EQ(f.EffectCount(), 0);
    EXPECT_TRUE(f.engine.audio().played().empty());
    EXPECT_EQ(f.LogCount("ActionSkillBash: no skill Skill_83"), 1);
    EXPECT_EQ(f.LogCount("ActionSkillMagic: no skill Skill_83"), 1);
}

// The share or the time of each row is empty or not a number. The cast has to read its row before
// it plays a sound, spawns an effect or changes a hero, otherwise a bad row would leave half a
// skill behind.
TEST(csHeroSkillController, UnreadableRowAbandonsTheCastBeforeAnythingShows) {
    struct Case {
        const char* key;
        const char* per;
        const char* time;
        // A plain function pointer is enough because the lambdas capture nothing; the fixture and
        // units come in as arguments.
        void (*cast)(SkillField&, Hero*, Enemy*);
    };
    const Case cases[] = {
        {"Skill_24", "", "0",
         [](SkillField& f, Hero* h, Enemy* e) {
             f.skills->ActionSkillMagic("Skill_24", 100, h->gameObject(), e->gameObject(), false, true, 0,
                                        NoPlus());
         }},
        {"Skill_24", "abc", "0",
         [](SkillField& f, Hero* h, Enemy* e) {
             f.skills->ActionSkillMagic("Skill_24", 100, h->gameObject(), e->gameObject(), false, true, 0,
                                        NoPlus());
         }},
        {"Skill_62", "x", "5",
         [](SkillField& f, Hero* h, Enemy*) {
             f.skills->ActionShield("Skill_62", f.link.heroes, h->gameObject());
         }},
        {"Skill_55", "0", "",
         [](SkillField& f, Hero* h, Enemy*) {
             f.skills->ActionShield("Skill_55", f.link.heroes, h->gameObject());
         }},
        {"Skill_40", "30", "soon",
         [](SkillField& f, Hero* h, Enemy*) { f.skills->ActionSkillAggro("Skill_40", h->gameObject()); }},
        {"Skill_42", "200", "",
         [](SkillField& f, Hero* h, Enemy*) {
             f.skills->ActionSkillEtc("Skill_42", 0, h->gameObject(), false, nullptr, NoPlus());
         }},
        {"Skill_5", "", "0",
         [](SkillField& f, Hero* h, Enemy* e) {
             f.skills->ActionSkillBash("Skill_5", true, e->gameObject(), h->gameObject(), 100, false,
                                       NoPlus());
         }},
        {"Skill_3", "-", "0",
         [](SkillField& f, Hero* h, Enemy*) { f.skills->ActionSkillHeal("Skill_3", nullptr, 100, 0, h); }},
    };
    for (const auto& c : cases) {
        SkillField f;
        SkillField::SetSkill(c.key, c.per, c.time);
        auto* hero = f.MakeHero(0, 1000);
        // Only 10 of 1000 HP, so that a heal or a lift to the immortality floor would show.
        hero->SetCurrentHp(10);
        auto* enemy = f.MakeEnemy(0.3f);
        c.cast(f, hero, enemy);
        const std::string what = std::string(c.key) + " \"" + c.per + "\" \"" + c.time + "\"";
        EXPECT_EQ(f.EffectCount(), 0) << what;
        EXPECT_TRUE(f.engine.audio().played().empty()) << what;
        EXPECT_TRUE(enemy->hits.empty()) << what;
        EXPECT_FALSE(enemy->mTargetObj) << what;
        EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 10) << what;
        // One check for the states of several skills: no immortality, no attack boost, and the
        // absolute shield still ready, as its flag would drop on a cast.
        EXPECT_FALSE(hero->mImmortalityOn || hero->mAttackPlusAdd > 0 || !hero->mAbsolute) << what;
        // Confirms that the unreadable row was the reason, since a cast that did nothing for
        // another cause would pass the checks above.
        EXPECT_TRUE(f.Logged("Skill " + std::string(c.key) + ": no readable")) << what;
    }
}

// A hero carries one of the two shields at a time, and the newer cast wins in both directions. One
// frame runs before each look, so the test allows the old shield to go at the end of the frame.
TEST(csHeroSkillController, TeamShieldAndAbsoluteShieldReplaceEachOther) {
    SkillField f;
    SkillField::SetSkill("Skill_33", "50", "4");
    SkillField::SetSkill("Skill_55", "0", "4");
    auto* hero = f.MakeHero(0);
    f.skills->ActionShield("Skill_55", f.link.heroes, hero->gameObject());
    ASSERT_TRUE(hero->mAbsoluteObj);
    f.skills->ActionShield("Skill_33", f.link.heroes, nullptr);
    f.Frames(1);
    EXPECT_FALSE(hero->mAbsoluteObj);
    ASSERT_TRUE(hero->mShieldObj);
    f.skills->ActionShield("Skill_55", f.link.heroes, hero->gameObject());
    f.Frames(1);
    EXPECT_FALSE(hero->mShieldObj);
    EXPECT_TRUE(hero->mAbsoluteObj);
}

// Skill_65 must not ask for extra damage at all. The hammer asks even with an attack of 0, so its
// hit has a damage of 0 with the extra 9 beside it; skipping empty attacks early would lose that
// amount.
TEST(csHeroSkillController, BlueFireCarriesNoExtraDamageAndTheHammerAlwaysAsksForIt) {
    SkillField f;
    SkillField::SetSkill("Skill_65", "100");
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.3f);
    int calls = 0;
    auto counting = [&](double&) {
        ++calls;
        return 9.0;
    };
    f.skills->ActionSkillMagic("Skill_65", 100, hero->gameObject(), nullptr, false, true, 0, counting);
    EXPECT_EQ(calls, 0);
    f.skills->ActionSkillBash("Skill_98_EXPANSION", true, enemy->gameObject(), hero->gameObject(), 0, false,
                              counting);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_DOUBLE_EQ(enemy->hits[0].damage, 0);
    EXPECT_DOUBLE_EQ(enemy->hits[0].plus, 9);
    EXPECT_TRUE(enemy->hits[0].ignore);
}

// Covers both sides in turn: first an arrow at a destroyed target, then a bash by a destroyed
// caster at a living enemy. The references are taken before the destruction and read after it, as
// code holding on to a unit across frames would do.
TEST(csHeroSkillController, GoneCasterOrTargetSkipsTheStrike) {
    SkillField f;
    SkillField::SetSkill("Skill_49", "100");
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.3f);
    eng::Ref<eng::SceneObject> target = enemy->gameObject();
    f.engine.destroy(enemy->gameObject());
    f.skills->ActionSkillArrow("Skill_49", target.get(), 100, hero->gameObject(), false, true, 0, NoPlus());
    auto* other = f.MakeEnemy(0.4f);
    eng::Ref<eng::SceneObject> caster = hero->gameObject();
    f.engine.destroy(hero->gameObject());
    f.skills->ActionSkillBash("Skill_5", true, other->gameObject(), caster.get(), 100, false, NoPlus());
    EXPECT_TRUE(other->hits.empty());
    EXPECT_TRUE(f.engine.audio().played().empty());
}

// The row's share is used as a count here: "3" allows three attacks. "2.5" is not a whole number
// and is refused instead of being rounded. No target is needed to arm the repeat.
TEST(csHeroSkillController, RepeatShotsReadTheirCountFromTheRow) {
    SkillField f;
    SkillField::SetSkill("Skill_14", "3");
    auto* hero = f.MakeHero(0);
    f.skills->ActionSkillArrow("Skill_14", nullptr, 80, hero->gameObject(), false, false, 0, NoPlus());
    EXPECT_EQ(hero->mMaxAgainAttack, 3);
    EXPECT_TRUE(hero->mIsAgainAttack);
    SkillField::SetSkill("Skill_15", "2.5");
    // Clears the 3 of the first cast; otherwise the refused row could not be told from one that
    // was accepted.
    hero->mMaxAgainAttack = 0;
    f.skills->ActionSkillArrow("Skill_15", nullptr, 80, hero->gameObject(), false, false, 0, NoPlus());
    EXPECT_EQ(hero->mMaxAgainAttack, 0);
}

// The item bonus raises the total before it is split: 1000 × 1.5 = 1500, and over sixteen arrows
// 93.75 each.
TEST(csHeroSkillController, ArrowShowerTakesTheItemBonus) {
    SkillField f;
    SkillField::SetSkill("Skill_19", "100");
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.5f);
    f.skills->ActionSkillArrow("Skill_19", enemy->gameObject(), 1000, hero->gameObject(), false, true, 0.5f,
                               NoPlus());
    ASSERT_TRUE(hero->mShawerSkillObj);
    auto* shower = hero->mShawerSkillObj->getComponent<csArrowShawerController>();
    ASSERT_NE(shower, nullptr);
    EXPECT_DOUBLE_EQ(shower->mAtt, 1500.0 / 16);
}

} // namespace

namespace {

// Puts a synergy controller into the scene and registers it as the current instance, which is how
// skills find it without being handed one. The engine owns the object, so this helper may not be
// used after the fixture is gone.
struct Synergy {
    csSynergyController* controller;
    explicit Synergy(eng::Engine& engine) {
        controller = engine.createObject("Synergy")->addComponent<csSynergyController>();
        controller->SetInstance();
    }
};

// The bonus needs both a counted assassin and an enemy turned away. The hero stands at 0 and the
// enemy faces towards larger x: at 0.3 its back is to the hero, at -0.3 it looks at him. With two
// assassins counted, 1000 becomes 1400 from behind and stays 1000 from the front.
TEST(csHeroSkillController, AssassinsBackStrikeByTheirCount) {
    // "Hero_10" is an assassin; Class_5_1 gives 20 %, Class_5_2 40 %.
    struct Case {
        int assassins;
        float enemyX;
        double expected;
    };
    const Case cases[] = {
        {0, 0.3f, 1000}, // no assassin counted: no change
        {1, 0.3f, 1200}, // the enemy faces away from the hero behind it
        {2, 0.3f, 1400},
        {2, -0.3f, 1000}, // the enemy faces the hero
    };
    for (const auto& c : cases) {
        SkillField f;
        SkillField::SetSkill("Skill_6", "100");
        Synergy synergy(f.engine);
        for (int i = 0; i < c.assassins; ++i)
            synergy.controller->AddHero("Class_5");
        auto* hero = f.MakeHero(0, 1000, "Hero_10");
        auto* enemy = f.MakeEnemy(c.enemyX);
        enemy->mDirection = true;
        f.skills->ActionSkillBash("Skill_6", true, enemy->gameObject(), hero->gameObject(), 1000, false,
                                  NoPlus());
        ASSERT_EQ(enemy->hits.size(), 1u);
        EXPECT_NEAR(enemy->hits[0].damage, c.expected, 1e-3) << c.assassins << " " << c.enemyX;
    }
}

// The sources are added together, not multiplied. The units differ: the hero's own value is
// written in percent, 10, while the shared and the item bonus are fractions.
TEST(csHeroSkillController, WizardsSynergyRaisesTheSkillBonus) {
    SkillField f;
    Synergy synergy(f.engine);
    for (int i = 0; i < 3; ++i)
        synergy.controller->AddHero("Class_3");
    auto* hero = f.MakeHero(0);
    hero->mSkill_87_Value = 10;
    f.skills->mSkillAdd = 0.05f;
    // 20 % of the wizards' row, 10 % of the hero's own and 5 % shared, plus the item's 5 %.
    EXPECT_NEAR(f.skills->SkillBonus(hero->gameObject(), 0.05f), 0.4f, 1e-6);
}

// Each pulse heals 10 % of 1000, so nine pulses give 900. The HP stays far below the maximum of
// 10000, so no pulse is cut short, and the hero at 1.5 is out of reach. Running 9.1 seconds leaves
// room for the last pulse and the removal of the field.
TEST(csHeroSkillController, HealingFieldHealsThoseInsideNineTimesThenGoes) {
    SkillField f;
    SkillField::SetSkill("Skill_57", "10");
    auto* caster = f.MakeHero(0, 10000);
    auto* inside = f.MakeHero(0.2f, 10000);
    auto* outside = f.MakeHero(1.5f, 10000);
    for (auto* h : {caster, inside, outside}) {
        h->SetCurrentHp(1000);
        SkillField::Body(h->gameObject(), "hero");
    }
    f.skills->ActionSkillHeal("Skill_57", caster->gameObject(), 1000, 0, caster);
    ASSERT_TRUE(caster->mHealingFieldObj);
    f.Seconds(9.1f);
    EXPECT_DOUBLE_EQ(inside->GetCurrentHP(), 1000 + 9 * 100);
    EXPECT_DOUBLE_EQ(outside->GetCurrentHP(), 1000);
    EXPECT_FALSE(caster->mHealingFieldObj);
}

// Two flags are involved: one is up while the speed-up runs, the other is down from the cast until
// the recovery ends. After 4.1 seconds the effect is over, and by 7.1 the skill is ready again. A
// share of 0 is accepted here, since the row's time is what counts.
TEST(csHeroSkillController, SpeedUpRunsItsTimeThenRecovers) {
    SkillField f;
    SkillField::SetSkill("Skill_46", "0", "4");
    auto* hero = f.MakeHero(0);
    f.skills->ActionSpeedUp(hero);
    EXPECT_TRUE(hero->mSkillSpeedUp);
    EXPECT_FALSE(hero->mSkillSpeedUpState);
    EXPECT_EQ(f.Count("Skill_GolemFast"), 1);
    f.Seconds(4.1f);
    EXPECT_FALSE(hero->mSkillSpeedUp);
    EXPECT_EQ(f.Count("Skill_GolemFast"), 0);
    f.Seconds(3.0f);
    EXPECT_TRUE(hero->mSkillSpeedUpState);
}

} // namespace

namespace {

// Uses a real hero controller in place of the fixture's hero, so the damage passes through the
// hero's own attack formula. Passing false as the second argument sends the blade to -1.8, the
// mirror of the 1.8 seen with true.
TEST(csHeroSkillController, MeleeHeroSwingsTheSwordAuraFromItsOwnAttackValue) {
    SkillField f;
    SkillField::SetSkill("Skill_11", "100");
    auto* object = f.engine.createObject("Melee");
    auto* melee = object->addComponent<csHeroController>();
    melee->mAttack = 100;
    // Lifts the formula's result above the plain attack. Without it, both could be 100 and the
    // comparison would not show which of them the blade took.
    melee->EditAuras([](csHeroAuraBonus& a) { a.mDamageUp = 0.5f; });
    melee->SetMaxHp(1000, true);
    f.engine.random().scriptFloats({99.0f});
    f.skills->ActionSkillSwordAura("Skill_11", false, object, 100, 0, 1.5f, 0, NoPlus());
    csHeroSwordAuraController* blade = nullptr;
    for (auto* root : f.engine.roots())
        if (root->name() == "Skill_Sword03") blade = root->getComponent<csHeroSwordAuraController>();
    ASSERT_NE(blade, nullptr);
    EXPECT_DOUBLE_EQ(blade->mAtt, melee->AttackDamageSetting(100));
    EXPECT_GT(blade->mAtt, 100);
    EXPECT_FLOAT_EQ(blade->mTargetPos.x, -1.8f);
}

} // namespace
