/*
 * Drives hero and enemy shots against real units on a battle field and checks who is struck and
 * what it costs. The fixture builds a shot from its prefab and fills in what a launcher would
 * supply. A test then either lets time run, so that flight and collision do the work, or calls the
 * trigger handler or damage helper directly. Random rolls are scripted before the hit, because the
 * damage calculation draws from the engine's generator. Results are read from the units' HP and
 * from whether the shot object still exists.
 */
#include <gtest/gtest.h>

#include "battle/units/csArrowController.h"
#include "battle/units/csArrowControllerEnemy.h"
#include "battle/units/csSynergyController.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "tests/battle/units/EnemyFixture.h"

namespace {

using Type = csEnemyBase::MonsterType;

// Builds shots that are ready to fly, skipping whatever normally launches them. The hero's object,
// key and controller are copied into the shot when HeroShot is called, so a test that changes the
// hero's key has to do so first. The returned pointers belong to the engine and dangle once the
// shot is spent, which is why tests that let a shot fly look it up again with findAll.
struct Shots : enemytest::Field {
    csArrowController* HeroShot(csHeroBase& hero, const std::string& type, float x = 0) {
        // The type picks the prefab as well as the behaviour: "Long" gets the arrow, and any other
        // type gets the magic effect. Both carry a csArrowController, so the code below treats
        // them alike.
        auto* object =
            engine.instantiate(type == "Long" ? "Prefabs/char/ArrowBase" : "Prefabs/etc/DefaultMagicEffect");
        object->setLocalPosition({x, 0, 0});
        auto* shot = object->getComponent<csArrowController>();
        shot->mHeroController = &hero;
        shot->mHeroObj = hero.gameObject();
        shot->mHeroKey = hero.mHeroKey;
        shot->mHeroLevel = 2;
        shot->mAttack = 100;
        shot->mType = type;
        shot->mNormalAttackType = "AD";
        shot->mTargetPos = {1.6f, 0, 0};
        shot->mIsPlay = true;
        return shot;
    }
    csArrowControllerEnemy* EnemyShot(float x, float to) {
        auto* object = engine.instantiate("Prefabs/char/EnemyArrowBase");
        object->setLocalPosition({x, 0, 0});
        auto* shot = object->getComponent<csArrowControllerEnemy>();
        shot->mAttack = 30;
        shot->mAttackType = "Long";
        shot->mTargetPos = {to, 0, 0};
        shot->mIsPlay = true;
        return shot;
    }
    // onTriggerEnter2D takes the collider that was touched, so this gives tests a way to report a
    // contact without waiting for a flight.
    static eng::Collider2D& Box(csEnemyBase& enemy) {
        return *enemy.gameObject()->getComponent<eng::Collider2D>();
    }
};

TEST(csArrowController, AnArrowFliesOverTheOreAndStrikesTheEnemyBehindIt) {
    Shots f;
    auto* hero = f.Hero(-1.0f);
    auto* ore = f.Enemy("EnemyOre_Base", 0.0f, 300);
    ore->mCurrentMonsterType = Type::MonsterType_Normal_Mine;
    auto* enemy = f.Enemy("Enemy_Base", 0.6f, 1000);
    // Both units are kept from acting, so neither walks out of its place while the arrow is in
    // flight.
    enemy->mIsPlay = ore->mIsPlay = false;
    f.engine.random().scriptInts({99}); // no item bonus
    f.HeroShot(*hero, "Long", -0.6f);
    f.Seconds(2.0f);
    EXPECT_DOUBLE_EQ(ore->GetCurrentHP(), 300);
    EXPECT_LT(enemy->GetCurrentHP(), 1000.0);
    EXPECT_TRUE(f.engine.findAll<csArrowController>().empty()); // spent on its hit
}

TEST(csArrowController, CriticalChanceIsCappedAtNinety) {
    struct Case {
        float chance, roll;
        double taken;
    };
    // With 120 the chance is held at 90: a roll of 89.9 is critical and costs 150, a roll of 90 is
    // not and costs 100. The pair at 10 shows the same strict comparison below the cap, where 9.9
    // is critical and 10 is not.
    const Case cases[] = {{120, 89.9f, 150}, {120, 90, 100}, {10, 9.9f, 150}, {10, 10, 100}};
    for (const auto& c : cases) {
        Shots f;
        auto* hero = f.Hero(-1.0f);
        auto* enemy = f.Enemy("Enemy_Base", 0.5f, 1000);
        auto* shot = f.HeroShot(*hero, "Long");
        shot->mCri = c.chance;
        f.engine.random().scriptFloats({c.roll});
        // A roll of 99 gives no item bonus, so the HP lost is the attack with or without the
        // critical half.
        f.engine.random().scriptInts({99});
        shot->onTriggerEnter2D(Shots::Box(*enemy));
        EXPECT_DOUBLE_EQ(1000 - enemy->GetCurrentHP(), c.taken) << c.chance << " " << c.roll;
    }
}

TEST(csArrowController, TheItemBonusIsFiveOnSixRollsInAHundred) {
    struct Case {
        int roll;
        double bonus;
    };
    // Rolls 0 to 5 give the bonus and 6 is the first that does not, which makes six winning values
    // out of a hundred.
    for (const Case c : {Case{0, 5}, Case{5, 5}, Case{6, 0}, Case{99, 0}}) {
        Shots f;
        auto* hero = f.Hero(-1.0f);
        auto* shot = f.HeroShot(*hero, "Long");
        f.engine.random().scriptInts({c.roll});
        double attack = 100;
        EXPECT_DOUBLE_EQ(shot->AddDamage(attack), c.bonus) << c.roll;
        // AddDamage takes the attack by reference and may lower it. Here nothing takes a share, so
        // it must come back as it went in.
        EXPECT_DOUBLE_EQ(attack, 100);
    }
}

TEST(csArrowController, DevilsMoveAShareOfTheHitIntoTheBonusFromThreeOn) {
    struct Case {
        int devils;
        double attackAfter, bonus;
    };
    // Hero level 2: "Class_2_1" adds 2 × 2; "Class_2_2" adds 2 × 4 and takes 10 % of the hit.
    for (const Case c : {Case{1, 100, 4}, Case{2, 100, 4}, Case{3, 90, 18}}) {
        Shots f;
        // The synergy controller and its devils have to be in place before AddDamage runs, because
        // the bonus follows from how many have been counted. With three devils and an attack of
        // 100, the bonus is 2 × 4 = 8 plus the 10 taken from the hit, so 18, and the attack falls
        // to 90. Two devils still give only the first step's 4.
        auto* synergy = f.engine.createObject("Synergy")->addComponent<csSynergyController>();
        synergy->SetInstance();
        for (int i = 0; i < c.devils; ++i)
            synergy->AddHero("Class_2");
        auto* hero = f.Hero(-1.0f);
        // The key is changed before HeroShot, which copies it into the shot.
        hero->mHeroKey = "Hero_02";
        auto* shot = f.HeroShot(*hero, "Long");
        f.engine.random().scriptInts({99});
        double attack = 100;
        EXPECT_NEAR(shot->AddDamage(attack), c.bonus, 1e-4) << c.devils;
        EXPECT_NEAR(attack, c.attackAfter, 1e-4) << c.devils;
    }
}

TEST(csArrowController, NothingOnTheFieldsEdgeOrWithoutAnEnemyUnitIsStruck) {
    Shots f;
    auto* hero = f.Hero(-1.0f);
    // Standing exactly on the right limit already counts as outside, so the comparison is tested
    // at its boundary rather than beyond it.
    auto* edge = f.Enemy("Enemy_Base", csStaticGameSetting::ATTACK_FIELD_X_RIGHT(), 1000);
    auto* shot = f.HeroShot(*hero, "Long");
    shot->onTriggerEnter2D(Shots::Box(*edge));
    EXPECT_DOUBLE_EQ(edge->GetCurrentHP(), 1000);
    // A wall that is no enemy is flown past.
    auto* wall = f.engine.createObject("Wall");
    wall->setTag("Wall");
    auto* box = wall->addComponent<eng::BoxCollider2D>();
    shot->onTriggerEnter2D(*box);
    // The same shot has now met the enemy on the edge and the wall. Neither contact may use it up,
    // or it could not go on to a proper target.
    EXPECT_FALSE(shot->gameObject()->destroyed());
    EXPECT_TRUE(shot->mIsPlay);
}

TEST(csArrowController, AShotWhoseHeroHasGoneIsDropped) {
    Shots f;
    auto* hero = f.Hero(-1.0f);
    auto* enemy = f.Enemy("Enemy_Base", 0.5f, 1000);
    auto* shot = f.HeroShot(*hero, "Long");
    // The hero goes while the shot is still on its way. The handler has to notice this before it
    // works out damage from the hero, and it removes the shot without striking.
    f.engine.destroy(hero->gameObject());
    shot->onTriggerEnter2D(Shots::Box(*enemy));
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 1000);
    EXPECT_TRUE(shot->gameObject()->destroyed());
}

TEST(csArrowController, ASplashingBoltStrikesEveryUnitNearItsTargetOnce) {
    Shots f;
    auto* hero = f.Hero(-1.0f);
    // The splash comes from the hero's item bonus and not from the shot's type alone, so it has to
    // be set before the hit.
    hero->SetItemBonus({.mMagicSplashDamage = true});
    auto* struck = f.Enemy("Enemy_Base", 0.5f, 1000);
    auto* near = f.Enemy("EnemyOre_Base", 0.7f, 1000);
    near->mCurrentMonsterType = Type::MonsterType_Normal_Mine; // the splash takes ore too
    auto* far = f.Enemy("Enemy_Base", 0.9f, 1000);
    auto* shot = f.HeroShot(*hero, "Magic");
    // One roll for each unit on the field, so that no strike of the splash can pick up an item
    // bonus.
    f.engine.random().scriptInts({99, 99, 99});
    shot->onTriggerEnter2D(Shots::Box(*struck));
    // Exactly one attack of 100 is lost. The touched unit is also within the splash, and being
    // struck by both would leave it at 800. The neighbour is 0.2 away and is reached; the one at
    // 0.4 is not.
    EXPECT_DOUBLE_EQ(struck->GetCurrentHP(), 900);
    EXPECT_DOUBLE_EQ(near->GetCurrentHP(), 900);
    EXPECT_DOUBLE_EQ(far->GetCurrentHP(), 1000);
    EXPECT_TRUE(shot->gameObject()->destroyed());
}

TEST(csArrowController, ASplashReachesByDistanceNotByASquare) {
    Shots f;
    auto* hero = f.Hero(-1.0f);
    hero->SetItemBonus({.mMagicSplashDamage = true});
    auto* struck = f.Enemy("Enemy_Base", 0.5f, 1000);
    auto* beside = f.Enemy("Enemy_Base", 0.75f, 1000);
    // 0.25 across and 0.25 up: inside the square of 0.3, yet 0.35 away.
    auto* diagonal = f.Enemy("Enemy_Base", 0.75f, 1000);
    const eng::Vec3 at = struck->gameObject()->position();
    // The distance is the root of 0.0625 + 0.0625, about 0.354, which is past the reach of 0.3
    // although neither axis exceeds it. The unit beside the target is 0.25 away and is struck, so
    // the two differ only in height.
    diagonal->gameObject()->setPosition({at.x + 0.25f, at.y + 0.25f, at.z});
    auto* shot = f.HeroShot(*hero, "Magic");
    f.engine.random().scriptInts({99, 99, 99});
    shot->onTriggerEnter2D(Shots::Box(*struck));
    EXPECT_DOUBLE_EQ(struck->GetCurrentHP(), 900);
    EXPECT_DOUBLE_EQ(beside->GetCurrentHP(), 900);
    EXPECT_DOUBLE_EQ(diagonal->GetCurrentHP(), 1000);
}

TEST(csArrowControllerEnemy, PassesTheDeadAndAFallenGateAndStrikesTheLivingBehind) {
    Shots f;
    auto* dead = f.Hero(0.3f, 100);
    dead->mCurrentAliveState = csCharacterBase::AliveState_Die; // lying on the field
    auto* gate = f.Gate(0.5f, 1);
    // One point is all this gate has, so it has fallen before the shot is launched and stands in
    // the way without stopping it.
    gate->SubHp(1);
    auto* living = f.Hero(0.7f, 100);
    f.EnemyShot(0, 1.6f);
    f.Seconds(1.2f);
    EXPECT_DOUBLE_EQ(dead->GetCurrentHP(), 100);
    // The shot's 30 reaches the hero at 0.7 in full, so passing the dead hero and the fallen gate
    // has cost it nothing.
    EXPECT_DOUBLE_EQ(living->GetCurrentHP(), 70);
    EXPECT_TRUE(f.engine.findAll<csArrowControllerEnemy>().empty());
    EXPECT_TRUE(f.engine.audio().isPlaying("Sound_2_07_attack_seed"));
}

TEST(csArrowControllerEnemy, AStandingGateLosesAPointAndTheShotGoes) {
    Shots f;
    auto* gate = f.Gate(0.5f, 3);
    f.EnemyShot(0, 1.6f);
    f.Seconds(1.0f);
    // The shot carries an attack of 30, yet a gate counts hits and loses a single point.
    EXPECT_EQ(gate->mHp, 2);
    EXPECT_TRUE(f.engine.findAll<csArrowControllerEnemy>().empty());
}

TEST(csArrowControllerEnemy, AShotThatTouchesNothingEndsAtItsPoint) {
    Shots f;
    // Nothing stands between 0 and -0.4, so arrival alone can end the shot. It must still exist
    // after 0.45 s and be gone by 0.55 s, which also pins its speed.
    auto* shot = f.EnemyShot(0, -0.4f);
    f.Seconds(0.45f);
    EXPECT_FALSE(shot->gameObject()->destroyed());
    f.Seconds(0.1f);
    EXPECT_TRUE(f.engine.findAll<csArrowControllerEnemy>().empty());
}

} // namespace
