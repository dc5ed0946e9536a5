/*
 * Drives the melee hero through its combat rules on freshly built fields, with enemies that record
 * the blows they take. Most tests set the hero's target, skill key and chances by hand and call
 * one method, while the longer ones let the simulated clock run and then read the times and damage
 * of the blows. Chance is scripted: a test queues the floats or ints that the next draws return,
 * so the order in which the hero draws is itself part of what is checked. A placed hero starts
 * acting about a second later, so tests that need it active sooner set mIsPlay themselves.
 * Bonuses, synergies and stored values have to be in place before the call that reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroController.h"
#include "battle/units/csSynergyController.h"
#include "core/popups/csDefaultButtonListener.h"
#include "core/screen/csMyFollowUI.h"
#include "engine/Animator.h"
#include "engine/Collider2D.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

using State = csCharacterBase::AliveState;

using herotest::Dummy;

struct Melee : herotest::HeroField<> {
    // Works on the one shared controller, so repeated calls on a field add to the same counts.
    // SetInstance follows the creation at once, so that later GetInstance calls find this
    // controller instead of leading to a second one.
    csSynergyController* Synergy(const std::string& classKey, int count) {
        auto* synergy = csSynergyController::GetInstance();
        if (!synergy) {
            synergy = engine.createObject("Synergy")->addComponent<csSynergyController>();
            synergy->SetInstance();
        }
        for (int i = 0; i < count; ++i)
            synergy->AddHero(classKey);
        return synergy;
    }
    /// A hero of the melee template at x, its values as a plain swordsman's.
    csHeroController* Hero(float x, const std::string& key = "Hero_09") {
        auto* hero = PlaceFighter<csHeroController>("Character_Base", x, key, 0.3f, "Short", "AD", "Attack");
        // Acts as the full HP of the hero: AttackValue sets the current HP to 999 to be exactly
        // one short of it.
        hero->mMaxMoney = 1000;
        return hero;
    }
    // By default the enemy faces left, towards a hero at a smaller x, so a hit from there is no
    // back strike. The default HP is high enough to outlast the blows of a test, which keeps the
    // target alive while they are counted.
    Dummy* Enemy(float x, double hp = 100000, bool facingRight = false) {
        auto* enemy = PlaceEnemy(x, hp);
        enemy->mDirection = facingRight;
        return enemy;
    }
    /// Draws that neither the extra damage nor anything else turns up by chance.
    void NoLuck() { engine.random().scriptInts(std::vector<int>(64, 99)); }
};

TEST(csHeroController, TheTemplatesCarryAMeleeHero) {
    Melee f;
    // Both templates must carry the same parts and differ in mWantedState, which is expected to be
    // true just for the name that begins with W.
    for (const char* name : {"Character_Base", "WantedCharacter_Base"}) {
        auto* object = f.engine.instantiate(std::string("Prefabs/char/") + name);
        ASSERT_NE(object, nullptr) << name;
        auto* hero = object->getComponent<csHeroController>();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->mWantedState, name[0] == 'W');
        EXPECT_TRUE(object->compareTag("hero"));
        ASSERT_TRUE(hero->mAnimation);
        // The link has to lead back to the hero of this very copy; one that led to another hero
        // would pass a mere null check.
        EXPECT_EQ(hero->mAnimation->mHeroController.get(), hero);
        EXPECT_TRUE(hero->mAnimation->mAnimator);
        EXPECT_TRUE(hero->mDamagePosition);
        EXPECT_TRUE(hero->mHeroImageObj);
        auto* body = object->getComponent<eng::BoxCollider2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isTrigger);
    }
}

// The item bonus scales the hero's own chance, the mage tier is added after it, and the sum is cut
// at 50. So 40 with 10 % becomes 44, 40 with two mages becomes 43, and 49 with three mages would
// be 54 but stays at 50.
TEST(csHeroController, SkillChance) {
    struct Case {
        const char* name;
        float per, itemAdd;
        // One or two mages add 3 points and three add 5, as points and not as a percentage, which
        // is why they work even on a chance of 0.
        int mages;
        float chance;
    };
    const Case cases[] = {
        {"plain", 40, 0, 0, 40},
        {"capped at 50", 60, 0, 0, 50},
        {"item bonus in percent of the chance", 40, 10, 0, 44},
        {"item bonus needs a chance", 0, 10, 0, 0},
        {"item bonus of 0 or below does nothing", 40, -10, 0, 40},
        {"one or two mages: first tier", 40, 0, 2, 43},
        {"three mages: second tier", 40, 0, 3, 45},
        {"mages give a chance without one", 0, 0, 1, 3},
        {"the cap holds over the mages", 49, 0, 3, 50},
    };
    for (const auto& c : cases) {
        Melee f;
        if (c.mages) f.Synergy("Class_3", c.mages);
        auto* hero = f.Hero(0);
        hero->mSkillPer = c.per;
        // Bonuses not named in the braces keep their default values, so a case changes one bonus
        // alone.
        hero->SetItemBonus({.mAllSkillPerAdd = c.itemAdd});
        EXPECT_FLOAT_EQ(hero->SkillChance(), c.chance) << c.name;
    }
}

// The roll must be strictly below the capped chance. A missed roll costs only the skill: the hero
// still starts a normal attack, so mIsAttack is expected in every case.
TEST(csHeroController, SkillRollFiresOnlyBelowTheChance) {
    struct Case {
        const char* name;
        const char* key;
        float per, roll;
        bool window; // the "Skill_98" window runs
        bool fires;
    };
    const Case cases[] = {
        {"60 acts as 50: a roll of 50 fires nothing", "Skill_5", 60, 50.0f, false, false},
        {"a roll just below fires", "Skill_5", 60, 49.9f, false, true},
        {"no skill key, no skill", "NULL", 60, 0.0f, false, false},
        {"the stored-damage skill waits for its window", "Skill_98", 50, 0.0f, true, false},
    };
    for (const auto& c : cases) {
        Melee f;
        // With this value set, a winning roll fires the skill directly; without it the roll brings
        // up a button, as the next test shows.
        f.SetValue("SkillAutoState", "Y");
        auto* hero = f.Hero(0);
        f.Enemy(0.2f);
        hero->mSkillKey = c.key;
        hero->mSkillPer = c.per;
        hero->mSelectEnemy = f.scene.enemies[0]->gameObject();
        // The pending call itself is the window, found by its name. Ten seconds keep it pending
        // well beyond the single attack made here.
        if (c.window) hero->invoke("InvokeChecker_Skill_98", 10);
        f.engine.random().scriptFloats({c.roll});
        hero->HeroAttack(true);
        EXPECT_EQ(hero->mIsSkill, c.fires) << c.name;
        EXPECT_TRUE(hero->mIsAttack) << c.name;
    }
}

// SkillAutoState is left unset, so a winning roll only offers the skill and the player's press
// makes it due.
TEST(csHeroController, ButtonModeWaitsWithOneButtonOverTheHero) {
    Melee f;
    // The button is hung under this object, so it has to exist before the first attack.
    f.scene.hud = f.engine.createObject("IngameUi");
    auto* hero = f.Hero(0);
    f.Enemy(0.2f);
    hero->mSkillKey = "Skill_5";
    hero->mSkillPer = 50;
    hero->mSelectEnemy = f.scene.enemies[0]->gameObject();
    // Both numbers would win, so a missing second button cannot be put down to a lost roll.
    f.engine.random().scriptFloats({0, 0});
    hero->HeroAttack(true);
    EXPECT_FALSE(hero->mIsSkill); // the swing stays a normal one
    auto* button = hero->mSkillButtonObj.get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), f.scene.hud.get());
    EXPECT_EQ(button->getComponent<csDefaultButtonListener>()->mListener.get(), hero);
    // The button follows the hero's damage position and not a fixed spot, so it stays with a hero
    // that moves.
    EXPECT_EQ(button->getComponent<csMyFollowUI>()->mTarget.get(), hero->mDamagePosition.get());
    hero->HeroAttack(true);
    EXPECT_EQ(hero->mSkillButtonObj.get(), button); // no second button while one waits

    // The press reaches the hero: the skill is due and the button goes.
    EXPECT_TRUE(button->getComponent<eng::Button>()->click());
    EXPECT_TRUE(hero->mIsSkill);
    EXPECT_FALSE(hero->mSkillButtonObj);
}

// The draw k runs from 0 to 99 and stuns when it is not greater than the chance. At a chance of 50
// a draw of 50 therefore still stuns and 51 does not.
TEST(csHeroController, StunChance) {
    struct Case {
        float chance;
        int k;
        bool stun;
    };
    const Case cases[] = {{50, 0, true}, {50, 50, true}, {50, 51, false}, {50, 99, false}, {100, 99, true}};
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0);
        hero->SetItemBonus({.mStunPerAdd = c.chance});
        f.engine.random().scriptInts({c.k});
        EXPECT_EQ(hero->RollStun(), c.stun) << c.chance << " at " << c.k;
    }
    // A chance of 50 wins at 51 of the 100 draws.
    Melee f;
    auto* fifty = f.Hero(0);
    fifty->SetItemBonus({.mStunPerAdd = 50});
    int wins = 0;
    for (int k = 0; k < 100; ++k) {
        f.engine.random().scriptInts({k});
        wins += fifty->RollStun() ? 1 : 0;
    }
    EXPECT_EQ(wins, 51);
    // No chance, no draw: the scripted number is left for the next one.
    auto* hero = f.Hero(0);
    // Skipping the draw matters in two ways: a draw of 0 would count as a win even at a chance of
    // 0, and a needless draw would shift each later scripted number.
    f.engine.random().scriptInts({7});
    EXPECT_FALSE(hero->RollStun());
    EXPECT_EQ(f.engine.random().range(0, 100), 7);
}

// The chance is the sum of the hero's own, the item and the aura part, cut at 90, and the roll
// must be strictly below it. With 30 + 10 + 5 = 45, a roll of 44.9 turns the attack of 100 into
// 150.
TEST(csHeroController, CriticalRoll) {
    struct Case {
        const char* name;
        float cri, criAdd, skillAdd, valueAdd;
        float roll;
        bool critical;
        // Both are reported on a miss too. The multiplier is then the bare 1.5 without the item
        // bonus, although the attack value stays at 100.
        float chance, multiplier;
        double att;
    };
    const Case cases[] = {
        {"95 is capped at 90", 95, 0, 0, 0, 89.9f, true, 90, 1.5f, 150},
        {"a roll of 90 misses the cap", 95, 0, 0, 0, 90, false, 90, 1.5f, 100},
        {"chance additions", 30, 10, 5, 0, 44.9f, true, 45, 1.5f, 150},
        {"multiplier bonus only when critical", 30, 0, 0, 0.25f, 10, true, 30, 1.75f, 175},
        {"no bonus on a miss", 30, 0, 0, 0.25f, 40, false, 30, 1.5f, 100},
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0);
        hero->mCri = c.cri;
        hero->SetItemBonus({.mAllCriValueAdd = c.valueAdd, .mAllCriAdd = c.criAdd});
        // The callback changes the aura values in place, so the ones it does not touch stay as
        // they were.
        hero->EditAuras([&c](csHeroAuraBonus& a) { a.mAllCriAddSkill = c.skillAdd; });
        f.engine.random().scriptFloats({c.roll});
        const auto roll = hero->RollCritical();
        EXPECT_EQ(roll.mCri, c.critical) << c.name;
        EXPECT_FLOAT_EQ(roll.mChance, c.chance) << c.name;
        EXPECT_FLOAT_EQ(roll.mMultiplier, c.multiplier) << c.name;
        EXPECT_DOUBLE_EQ(roll.mAtt, c.att) << c.name;
    }
}

// Bonuses are added as shares of the base attack, while the ranger synergy multiplies by a
// percentage. The expected values repeat the float constants widened to double, because the
// comparison is tight enough to tell 1000 from 1000 × 100 × 0.01f, which is slightly less.
TEST(csHeroController, AttackValue) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; all they need
        // comes in as arguments.
        void (*setup)(Melee&, csHeroController&);
        double expected;
    };
    const Case cases[] = {
        {"plain", [](Melee&, csHeroController&) {}, 1000},
        {"the pet adds 15 %", [](Melee&, csHeroController&) { Melee::SetValue("Pet_2_EquipState", "Y"); },
         1150},
        {"fractions are not truncated",
         [](Melee&, csHeroController& h) { h.SetItemBonus({.mAllAttAdd = 0.0005f}); },
         1000 + 1000 * static_cast<double>(0.0005f)},
        {"full HP bonus",
         [](Melee&, csHeroController& h) { h.EditAuras([](csHeroAuraBonus& a) { a.mHpMaxAtkAdd = 0.1f; }); },
         1000 + 1000 * static_cast<double>(0.1f)},
        {"no full HP bonus one HP short",
         [](Melee&, csHeroController& h) {
             h.EditAuras([](csHeroAuraBonus& a) { a.mHpMaxAtkAdd = 0.1f; });
             // The bonus asks for HP at the maximum, so losing a single point already removes all
             // of it.
             h.SetCurrentHp(999);
         },
         1000},
        {"boss bonus on a middle boss",
         [](Melee& f, csHeroController& h) {
             h.SetItemBonus({.mAllBossAttAdd = 0.2f});
             auto* boss = f.Enemy(0.1f);
             // A middle boss counts as a boss for this item bonus, unlike for the aura multiplier
             // in BossDamageMultiplierOnlyOnABoss.
             boss->mCurrentMonsterType = csEnemyBase::MonsterType_MiddleBoss;
             h.mSelectEnemy = boss->gameObject();
         },
         1000 + 1000 * static_cast<double>(0.2f)},
        {"a ranger with no ranger counted", [](Melee& f, csHeroController&) { f.Synergy("Class_4", 1); },
         1000 * 100.0 * static_cast<double>(0.01f)},
        {"one ranger: first tier", [](Melee& f, csHeroController&) { f.Synergy("Class_6", 1); },
         1000 * 110.0 * static_cast<double>(0.01f)},
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0, "Hero_12"); // a ranger
        // Replaces the usual 100 so that small shares show up; 0.0005 of 1000 is half a point,
        // which truncation to a whole number would lose.
        hero->mAttack = 1000;
        c.setup(f, *hero);
        EXPECT_DOUBLE_EQ(hero->AttackDamageSetting(hero->mAttack), c.expected) << c.name;
    }
}

// A strike comes from behind when the enemy looks away from the hero's side. At equal x the hero
// counts as standing on the enemy's right, so an enemy facing left is struck in the back.
TEST(csHeroController, BackStrike) {
    struct Case {
        float hero, enemy;
        bool enemyFacesRight;
        bool back;
    };
    const Case cases[] = {
        {0, 0.2f, true, true},   // it walks away from the hero
        {0, 0.2f, false, false}, // it faces the hero
        {0.2f, 0, false, true},
        {0.2f, 0.2f, false, true}, // at the very same x
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(c.hero);
        auto* enemy = f.Enemy(c.enemy, 1000, c.enemyFacesRight);
        EXPECT_EQ(hero->IsBackStrike(*enemy), c.back) << c.hero << " " << c.enemy;
    }
}

TEST(csHeroController, CriticalBackStrikeGivesTwoFollowUpsApart) {
    Melee f;
    // One counted assassin is enough for the 120 % on back strikes used in the expected values
    // below.
    f.Synergy("Class_5", 1);
    auto* hero = f.Hero(0, "Hero_10"); // an assassin
    hero->mSkillKey_1 = "Skill_83";
    hero->mCri = 50;
    auto* enemy = f.Enemy(0.2f, 100000, true); // back turned
    hero->mSelectEnemy = enemy->gameObject();
    // The draws are used in the order of the blows: critical for the hit, critical for the first
    // follow-up, none for the second.
    f.engine.random().scriptFloats({0, 0, 99});
    f.NoLuck();
    const float start = static_cast<float>(f.engine.time().time);
    hero->HeroNormalAttack();
    // 100 × 1.5 critical, × 120 % back strike of one assassin.
    const double hit = 150 * static_cast<double>(120.0f) * static_cast<double>(0.01f);
    // The main blow lands within the call itself, before the clock has moved.
    ASSERT_EQ(enemy->blows.size(), 1u);
    EXPECT_DOUBLE_EQ(enemy->blows[0].damage, hit);
    EXPECT_TRUE(enemy->blows[0].cri);
    EXPECT_TRUE(enemy->blows[0].normal);
    // Long enough for both follow-ups, due at 0.1 s and 0.2 s, and for a wrong third one to show
    // up.
    f.Seconds(0.5f);
    ASSERT_EQ(enemy->blows.size(), 3u);
    // The tolerance allows for the clock moving in whole frames, which can delay a timed blow a
    // little.
    EXPECT_NEAR(enemy->blows[1].at - start, 0.1f, 0.02f);
    EXPECT_NEAR(enemy->blows[2].at - enemy->blows[1].at, 0.1f, 0.02f);
    // The first follow-up rolled a critical again, the second did not: 1.5 × the attack value.
    EXPECT_DOUBLE_EQ(enemy->blows[1].damage, hit * 15 / 10);
    EXPECT_DOUBLE_EQ(enemy->blows[2].damage,
                     100 * static_cast<double>(120.0f) * static_cast<double>(0.01f) * 1.5);
    // Only the main blow carries the normal flag; follow-ups are told apart from it by this.
    EXPECT_FALSE(enemy->blows[1].normal);
    EXPECT_FALSE(enemy->blows[2].normal);
}

// Each reason counts separately, so one of them alone gives one follow-up. Either the passive in
// mSkillKey_1 or the splash item has to be there, otherwise even a critical back strike gives
// none.
TEST(csHeroController, FollowUpHits) {
    struct Case {
        const char* name;
        bool passive, splash, critical, back;
        int followUps;
    };
    const Case cases[] = {
        {"critical only", true, false, true, false, 1},
        {"back strike only", true, false, false, true, 1},
        {"neither", true, false, false, false, 0},
        {"without the passive", false, false, true, true, 0},
        {"the splash gives them without the passive", false, true, true, false, 1},
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0);
        if (c.passive) hero->mSkillKey_1 = "Skill_83";
        hero->SetItemBonus({.mSwordSplashDamage = c.splash});
        hero->mCri = 50;
        auto* enemy = f.Enemy(0.2f, 100000, c.back);
        hero->mSelectEnemy = enemy->gameObject();
        // The first number decides the main hit at a chance of 50. The other two keep the
        // follow-ups from being critical.
        f.engine.random().scriptFloats({c.critical ? 0.0f : 99.0f, 99, 99});
        f.NoLuck();
        hero->HeroNormalAttack();
        f.Seconds(0.5f);
        EXPECT_EQ(static_cast<int>(enemy->blows.size()), 1 + c.followUps) << c.name;
    }
}

// The target is checked again when a follow-up is due, not just when it is planned. A critical
// back strike plans two, so three blows would be recorded without that check.
TEST(csHeroController, FollowUpsStopWhenTheTargetDies) {
    Melee f;
    auto* hero = f.Hero(0);
    hero->mSkillKey_1 = "Skill_83";
    hero->mCri = 50;
    auto* enemy = f.Enemy(0.2f, 100000, true);
    hero->mSelectEnemy = enemy->gameObject();
    f.engine.random().scriptFloats({0, 0, 0});
    f.NoLuck();
    hero->HeroNormalAttack();
    enemy->mCurrentAliveState = State::AliveState_Die; // fallen, still lying where it was struck
    f.Seconds(0.5f);
    EXPECT_EQ(enemy->blows.size(), 1u);
}

// The reach is 0.3 to both sides, measured from the chosen enemy and not from the hero, and the
// border counts. From 0.2 that takes in 0.45, 0.5 and -0.05 but not 0.55, which is 0.35 away.
TEST(csHeroController, SplashStrikesEveryEnemyNearTheChosenOnce) {
    Melee f;
    auto* hero = f.Hero(0);
    hero->SetItemBonus({.mSwordSplashDamage = true});
    // Placed before the chosen one, so the chosen enemy is not simply the first in the list.
    auto* near = f.Enemy(0.45f);
    auto* chosen = f.Enemy(0.2f);
    auto* edge = f.Enemy(0.5f);
    auto* far = f.Enemy(0.55f);
    auto* heroSide = f.Enemy(-0.05f); // 0.25 from the chosen one, on the hero's other side
    hero->mSelectEnemy = chosen->gameObject();
    f.engine.random().scriptFloats({99});
    f.NoLuck();
    hero->HeroNormalAttack();
    // The counts are read without running the clock, so they hold the blows of the swing alone.
    // One blow here also shows that the splash does not hit the chosen enemy a second time.
    EXPECT_EQ(chosen->blows.size(), 1u);
    EXPECT_EQ(near->blows.size(), 1u);
    EXPECT_EQ(edge->blows.size(), 1u) << "0.3 from the chosen one";
    EXPECT_EQ(far->blows.size(), 0u);
    EXPECT_EQ(heroSide->blows.size(), 1u);
}

TEST(csHeroController, BossDamageMultiplierOnlyOnABoss) {
    struct Case {
        csEnemyBase::MonsterType type;
        double damage;
    };
    const Case cases[] = {{csEnemyBase::MonsterType_Boss, 250}, {csEnemyBase::MonsterType_MiddleBoss, 100}};
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0);
        // Used as a factor and not as an added share: 100 × 2.5 gives 250, where adding would give
        // 350.
        hero->EditAuras([](csHeroAuraBonus& a) { a.mBossDamageAdd = 2.5f; });
        auto* enemy = f.Enemy(0.2f);
        enemy->mCurrentMonsterType = c.type;
        hero->mSelectEnemy = enemy->gameObject();
        f.engine.random().scriptFloats({99});
        f.NoLuck();
        hero->HeroNormalAttack();
        ASSERT_EQ(enemy->blows.size(), 1u);
        EXPECT_DOUBLE_EQ(enemy->blows[0].damage, c.damage) << c.type;
    }
}

// The clock starts the hero, which then goes through searching, swinging, waiting and searching
// again with no method called from here. The spans are chosen to end between two events, so
// shifting one may make a later check look too early.
TEST(csHeroController, SwingsAtItsIntervalUntilTheTargetDies) {
    Melee f;
    auto* hero = f.Hero(0);
    // With 100 damage a blow, 250 HP last for two blows and end with the third.
    auto* first = f.Enemy(0.25f, 250);
    auto* second = f.Enemy(0.6f, 100000);
    // These draws miss, so no critical hit changes the damage or the number of blows needed.
    f.engine.random().scriptFloats(std::vector<float>(64, 99));
    f.NoLuck();
    f.Seconds(1.1f); // starts a second after it is placed and swings at once
    EXPECT_EQ(hero->mSelectEnemy.get(), first->gameObject());
    f.Seconds(0.6f);
    ASSERT_EQ(first->blows.size(), 1u);
    EXPECT_DOUBLE_EQ(first->blows[0].damage, 100);
    // The clip of 0.6 s and the interval of 1 s between two swings.
    f.Seconds(1.6f);
    ASSERT_EQ(first->blows.size(), 2u);
    EXPECT_NEAR(first->blows[1].at - first->blows[0].at, 1.6f, 0.05f);
    f.Seconds(1.6f);
    EXPECT_EQ(first->GetAliveState(), State::AliveState_Die);
    // Then it looks again, walks to the second and strikes it.
    f.Seconds(3);
    EXPECT_EQ(hero->mSelectEnemy.get(), second->gameObject());
    EXPECT_FALSE(second->blows.empty());
    // The second enemy stands to the right, and true means facing right.
    EXPECT_TRUE(hero->mDirection);
}

TEST(csHeroController, AttackWithoutATargetSearchesAgain) {
    // A destroyed target ends the series; the search follows half a second later.
    Melee f;
    auto* hero = f.Hero(0);
    // Set by hand so that the hero may act at once instead of a second after it was placed.
    hero->mIsPlay = true;
    auto* gone = f.Enemy(0.2f);
    hero->mSelectEnemy = gone->gameObject();
    hero->mIsAttack = true;
    f.engine.destroy(gone->gameObject());
    // Empties the list by hand so that the coming search cannot run into the destroyed enemy.
    f.scene.enemies.clear();
    auto* next = f.Enemy(0.25f);
    hero->HeroAttack(true);
    EXPECT_FALSE(hero->mIsAttack);
    EXPECT_TRUE(hero->isInvoking("FindTarget"));
    f.Seconds(0.6f);
    EXPECT_EQ(hero->mSelectEnemy.get(), next->gameObject());
    EXPECT_TRUE(hero->mIsAttack);
}

// The dead enemy still exists, so the reference to it is not empty and its alive state has to be
// looked at. The choice stays on it through the half second and changes only with the new search.
TEST(csHeroController, DeadTargetSearchesHalfASecondLater) {
    Melee f;
    auto* hero = f.Hero(0);
    hero->mIsPlay = true;
    auto* dead = f.Enemy(0.2f);
    dead->Die(false);
    auto* alive = f.Enemy(0.25f);
    hero->mSelectEnemy = dead->gameObject();
    f.engine.random().scriptFloats(std::vector<float>(8, 99));
    hero->HeroAttack(true);
    EXPECT_EQ(hero->mAnimation->mState, ""); // no swing at a dead enemy
    // Checks just before and just after the half second, at 0.4 s and 0.6 s, pin down the delay
    // from both sides.
    f.Seconds(0.4f);
    EXPECT_EQ(hero->mSelectEnemy.get(), dead->gameObject());
    f.Seconds(0.2f);
    EXPECT_EQ(hero->mSelectEnemy.get(), alive->gameObject());
    EXPECT_EQ(hero->mAnimation->mState, "Attack");
}

// At the end of a clip the hero replays its skill while the series has hits left and the target
// still exists. Otherwise the series is closed: its counter returns to 0, the animator to normal
// speed, and a search is scheduled.
TEST(csHeroController, RepeatSeries) {
    struct Case {
        const char* name;
        int done, length;
        bool targetGone;
        bool replays;
    };
    const Case cases[] = {
        {"replays while hits remain", 1, 6, false, true},
        {"ends at its length", 6, 6, false, false},
        {"ends when its target is gone", 1, 6, true, false},
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0);
        hero->mIsPlay = true;
        hero->mSkillKey = "Skill_10";
        hero->mIsAgainAttack = true;
        hero->mCurrentAgainAttack = c.done;
        hero->mMaxAgainAttack = c.length;
        hero->mIsAttack = true;
        // A value unlike the normal 1, so it shows whether the speed was kept for the replay or
        // put back.
        hero->mAnimation->mAnimator->speed = 4;
        auto* enemy = f.Enemy(0.2f);
        hero->mSelectEnemy = enemy->gameObject();
        // Destroyed after it was chosen, so the hero is left with a reference that has become
        // empty.
        if (c.targetGone) f.engine.destroy(enemy->gameObject());
        hero->AttackEnd();
        EXPECT_EQ(hero->mIsSkill, c.replays) << c.name;
        EXPECT_EQ(hero->mIsAgainAttack, c.replays) << c.name;
        EXPECT_EQ(hero->isInvoking("AttackEndFindTarget"), !c.replays) << c.name;
        EXPECT_FLOAT_EQ(hero->mAnimation->mAnimator->speed, c.replays ? 4.0f : 1.0f) << c.name;
        if (!c.replays) {
            // A leftover count would make the next series end too early.
            EXPECT_EQ(hero->mCurrentAgainAttack, 0) << c.name;
        }
    }
}

// With an interval of 1 s the next attack is still pending at 0.9 s, while halved to 0.5 s it has
// already started by 0.55 s.
TEST(csHeroController, IntervalHalvedBySpeedUpSkill) {
    for (bool speedUp : {false, true}) {
        Melee f;
        auto* hero = f.Hero(0);
        hero->mIsPlay = true;
        hero->mIsAttack = true;
        hero->mAttackSpeed = 1;
        hero->mSkillSpeedUp = speedUp;
        hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
        hero->AttackEnd();
        ASSERT_TRUE(hero->isInvoking("SettingAttack"));
        f.Seconds(speedUp ? 0.55f : 0.9f);
        EXPECT_EQ(hero->isInvoking("SettingAttack"), !speedUp) << speedUp;
    }
}

TEST(csHeroController, ContactRules) {
    // Standing, a first enemy met is attacked; a wall stops a walk and searches at once.
    Melee f;
    auto* hero = f.Hero(0);
    hero->mIsPlay = true;
    f.engine.random().scriptFloats(std::vector<float>(8, 99));
    auto* enemy = f.Enemy(0.1f);
    f.scene.enemies.clear(); // met by contact only, not by the search
    f.Frames(2);
    EXPECT_EQ(hero->mSelectEnemy.get(), enemy->gameObject());
    EXPECT_TRUE(hero->mIsAttack);

    // A second field keeps the walker apart from the enemy and the chosen target of the first
    // part.
    Melee g;
    auto* walker = g.Hero(0);
    walker->mIsPlay = true;
    walker->mMoveState = true;
    // Far enough away that the walk cannot end by arriving within these few frames; only the wall
    // can stop it.
    walker->mMoveTargetPos = {1, 0.02f, 0};
    g.Frames(1);
    auto* wall = g.engine.createObject("Wall");
    wall->setTag("Wall");
    // Put right onto the hero, so the contact comes in the next frame wherever the first step has
    // led.
    wall->setLocalPosition({walker->gameObject()->position().x, 0, 0});
    wall->addComponent<eng::BoxCollider2D>();
    g.Frames(1);
    EXPECT_FALSE(walker->mMoveState);
    EXPECT_TRUE(walker->mRandomMoveState); // no enemy: it wanders
}

} // namespace

namespace {

TEST(csHeroController, WhirlwindWalk) {
    // With no chosen enemy the spin heads for the nearest enemy inside ±1.68 that beats the
    // first listed one's distance, whether or not that first one may be chosen.
    struct Case {
        const char* name;
        float hero;
        std::vector<float> enemies;
        int chosen; // -1: a random x
    };
    // In the last case the hero stands at 1.0. The first enemy, 0.7 away, lies outside at 1.7 but
    // still sets the bound; the one at 0.2 is inside but 0.8 away, so neither is chosen and a
    // random x is drawn.
    const Case cases[] = {
        {"the nearest inside", 0, {0.8f, 0.4f}, 1},
        {"the first when nothing is nearer", 0, {0.4f, 0.8f}, 0},
        {"the first outside still sets the bound", 0, {-1.7f, 1.69f, 1.6f}, 2},
        {"none nearer than an outside first", 1.0f, {1.7f, 0.2f}, -1},
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(c.hero);
        for (float x : c.enemies)
            f.Enemy(x);
        f.Frames(1);
        hero->mWhirlwindState = true;
        // Serves as the drawn x in the case without a choice, where it becomes the goal of 0.5.
        f.engine.random().scriptFloats({0.5f});
        hero->WhirlwindMove();
        const float goal = c.chosen < 0 ? 0.5f : c.enemies[static_cast<std::size_t>(c.chosen)];
        if (c.chosen < 0)
            EXPECT_FALSE(hero->mSelectEnemy) << c.name;
        else
            EXPECT_EQ(hero->mSelectEnemy.get(),
                      f.scene.enemies[static_cast<std::size_t>(c.chosen)]->gameObject())
                << c.name;
        EXPECT_FLOAT_EQ(hero->mWhirldwindPos.x, goal) << c.name;
        EXPECT_EQ(hero->mCurrentDir, goal > c.hero) << c.name;
        // One call moves the hero by a single frame's step of 0.005, however far the goal is.
        EXPECT_NEAR(std::fabs(hero->gameObject()->position().x - c.hero), 0.3f / 60, 1e-5f) << c.name;
    }
}

TEST(csHeroController, EndOfTheWhirlwindShowsTheHeroAndSearches) {
    Melee f;
    auto* hero = f.Hero(0);
    hero->mIsPlay = true;
    hero->mWhirlwindState = true;
    hero->mHeroImageObj->setActive(false);
    auto* enemy = f.Enemy(1.0f);
    // The old target is taken off the list but stays chosen, so the result can turn to the enemy
    // at 1.0 only if the end of the spin really searches anew.
    hero->mSelectEnemy = f.Enemy(0.1f)->gameObject();
    f.scene.enemies.pop_back();
    hero->EndWhirlwind();
    EXPECT_FALSE(hero->mWhirlwindState);
    EXPECT_TRUE(hero->mHeroImageObj->activeSelf());
    EXPECT_EQ(hero->mSelectEnemy.get(), enemy->gameObject());
    EXPECT_TRUE(hero->mMoveState); // walking to it
}

} // namespace

namespace {

// Each key has its own condition and most setups break just that one. The bool flags mean that the
// skill may be used, so false blocks it, whereas a healing field that exists or a running attack
// bonus blocks its skill by being there.
TEST(csHeroController, SkillReadiness) {
    struct Case {
        const char* key;
        void (*setup)(Melee&, csHeroController&);
        bool ready;
    };
    const Case cases[] = {
        {"Skill_5", [](Melee&, csHeroController&) {}, true},
        {"NULL", [](Melee&, csHeroController&) {}, false},
        {"Skill_4",
         [](Melee& f, csHeroController& h) { h.mHealingFieldObj = f.engine.createObject("Field"); }, false},
        {"Skill_57", [](Melee&, csHeroController&) {}, true},
        {"Skill_33", [](Melee&, csHeroController& h) { h.mTinaShield = false; }, false},
        {"Skill_55", [](Melee&, csHeroController& h) { h.mAbsolute = false; }, false},
        {"Skill_62", [](Melee&, csHeroController& h) { h.mImmortalityState = false; }, false},
        {"Skill_46", [](Melee&, csHeroController& h) { h.mSkillSpeedUpState = false; }, false},
        {"Skill_42", [](Melee&, csHeroController& h) { h.SetTimed(&csHeroTimedBonus::mAttackPlusAdd, 0.5f); },
         false},
        {"Skill_98", [](Melee&, csHeroController& h) { h.mHitDamageTotal = 0; }, false},
        {"Skill_98", [](Melee&, csHeroController&) {}, true},
    };
    for (const auto& c : cases) {
        Melee f;
        auto* hero = f.Hero(0);
        hero->mSkillKey = c.key;
        // Runs after the key is set and changes the state that this key looks at.
        c.setup(f, *hero);
        EXPECT_EQ(hero->SkillReady(), c.ready) << c.key;
    }
}

// Auto mode is off, the HUD exists and the roll of 0 would win, so the state made by the setup is
// the only thing that holds the button back.
TEST(csHeroController, NoButtonWhileOneCannotBeUsed) {
    struct Case {
        const char* name;
        void (*setup)(Melee&, csHeroController&);
    };
    const Case cases[] = {
        {"spinning", [](Melee&, csHeroController& h) { h.mWhirlwindState = true; }},
        {"silenced", [](Melee& f, csHeroController& h) { h.mSilenceObj = f.engine.createObject("Silence"); }},
        {"no-skill item", [](Melee&, csHeroController& h) { h.SetItemBonus({.mAngelSkillOff = true}); }},
        {"skill not ready",
         [](Melee&, csHeroController& h) {
             h.mSkillKey = "Skill_33";
             h.mTinaShield = false;
         }},
    };
    for (const auto& c : cases) {
        Melee f;
        f.scene.hud = f.engine.createObject("IngameUi");
        auto* hero = f.Hero(0);
        hero->mSkillKey = "Skill_5";
        hero->mSkillPer = 50;
        hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
        // Has to come after the default skill is set, since the last case replaces the key.
        c.setup(f, *hero);
        f.engine.random().scriptFloats({0});
        hero->HeroAttack(true);
        EXPECT_FALSE(hero->mSkillButtonObj) << c.name;
        EXPECT_FALSE(hero->mIsSkill) << c.name;
    }
}

TEST(csHeroController, BossSkillLockTurnsTheSkillIntoANormalHit) {
    Melee f;
    f.SetValue("Boss_Skill_7", "Y");
    f.SetValue("SkillAutoState", "Y");
    auto* hero = f.Hero(0);
    hero->mSkillKey = "Skill_5";
    hero->mSkillPer = 50;
    auto* enemy = f.Enemy(0.2f);
    hero->mSelectEnemy = enemy->gameObject();
    // No roll at all under the lock: the scripted draw is left for the hit.
    f.engine.random().scriptFloats({0, 99});
    hero->HeroAttack(true);
    EXPECT_FALSE(hero->mIsSkill);
    // Reading the 0 back proves that the attack drew nothing, as that number would have fired the
    // skill. It also removes it, leaving the 99 for the hit that follows.
    EXPECT_FLOAT_EQ(f.engine.random().range(0.0f, 100.0f), 0.0f);

    herotest::ExpectLockedSkillHitsPlainly(f, hero, enemy, 3);
}

} // namespace
