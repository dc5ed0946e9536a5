/*
 * Places enemies, heroes and a gate at chosen x positions and checks whom an enemy walks to,
 * attacks or lets go. The tests overwrite the enemy's public state after placing it, then either
 * call one step by hand, such as FindTarget or AttackTiming, or let frames run so that its own
 * clips and timers act. A chase shows in mMoveTargetObj and mIsTargetMove, an attack in mTargetObj
 * and mIsAttack. Clearing mIsMove or mIsPlay first keeps roaming or searching out of the result.
 * The boss skill tests also need MapNumber and the scripted random value set before the call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/units/csArrowControllerEnemy.h"
#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyArrowController.h"
#include "battle/units/csEnemyController.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/battle/units/EnemyFixture.h"

namespace {

using Type = csEnemyBase::MonsterType;

// The first hero is taken within three times the enemy's range: 0.9 passes with range 0.5 (reach
// 1.5), 5.0 fails with range 1.0 (reach 3.0). A later hero has to beat the distance kept so far,
// or 1.0 when nothing is kept yet, so after a miss 0.8 is taken and 1.2 is not.
TEST(csEnemyTargeting, TheFirstHeroWithinThreeRangesThenOnlyNearerOnes) {
    struct Case {
        const char* name;
        float range, first, second;
        int expected; // index of the hero walked to, -1 for none
    };
    const Case cases[] = {{"the nearer second replaces the first", 1.0f, 1.5f, 1.2f, 1},
                          {"the first beyond reach, the second not below 1.0", 1.0f, 5.0f, 1.2f, -1},
                          {"the first is kept when the second is farther", 0.5f, 0.9f, 0.95f, 0},
                          {"a later one must beat 1.0 when the first is out of reach", 0.5f, 9.0f, 0.8f, 1}};
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 1000, c.range);
        auto* first = f.Hero(c.first);
        auto* second = f.Hero(c.second);
        enemy->mIsMove = false;
        // Called by hand with no frame run, so the fields checked below come from the search alone
        // and not from a step of walking.
        enemy->FindTarget();
        eng::SceneObject* expected =
            c.expected < 0 ? nullptr : (c.expected == 0 ? first : second)->gameObject();
        EXPECT_EQ(enemy->mMoveTargetObj.get(), expected) << c.name;
        EXPECT_EQ(enemy->mIsTargetMove, expected != nullptr) << c.name;
        // The heroes stand beyond the plain range, 1.2 against 1.0 or 0.8 and 0.9 against 0.5, so
        // a find may start a chase but not an attack.
        EXPECT_FALSE(enemy->mIsAttack) << c.name;
    }
}

// Which entry counts as the first: the list's own first place, even when that hero is gone, and
// the gate only when no hero is listed.
TEST(csEnemyTargeting, OnlyTheListsFirstPlaceOrALoneGateIsTakenWithoutBeatingOne) {
    enum Kind { Hero, Gone, Gate };
    struct Entry {
        Kind kind;
        float x;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int expected; // index of the entry walked to, -1 for none
    };
    // With range 0.5 the reach is 1.5. A gate at 1.2 is therefore taken when it is alone, refused
    // after a hero at 9.0 because it does not beat 1.0, and taken after a hero at 1.4 because it
    // is nearer.
    const Case cases[] = {
        {"a gone first hero leaves the next to beat 1.0", {{Gone, 0.1f}, {Hero, 0.8f}}, 1},
        {"a gone first hero does not make the next the first", {{Gone, 0.1f}, {Hero, 1.2f}}, -1},
        {"a lone gate is taken anywhere within reach", {{Gate, 1.2f}}, 0},
        {"after a hero the gate must be nearer", {{Hero, 1.4f}, {Gate, 1.2f}}, 1},
        {"a nearer hero keeps the gate away", {{Hero, 1.2f}, {Gate, 1.3f}}, 0},
        {"after heroes out of reach the gate must beat 1.0", {{Hero, 9.0f}, {Gate, 1.2f}}, -1},
    };
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 1000, 0.5f);
        std::vector<eng::SceneObject*> objects;
        for (const Entry& e : c.entries) {
            eng::SceneObject* object =
                e.kind == Gate ? f.Gate(e.x, 100)->gameObject() : f.Hero(e.x)->gameObject();
            // The hero is destroyed after it was placed, so it has had its turn in the list. Its
            // pointer is still stored below to keep the indices of `expected` in step with the
            // entries.
            if (e.kind == Gone) f.engine.destroy(object);
            objects.push_back(object);
        }
        enemy->mIsMove = false;
        enemy->FindTarget();
        eng::SceneObject* expected = c.expected < 0 ? nullptr : objects[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(enemy->mMoveTargetObj.get(), expected) << c.name;
        EXPECT_EQ(enemy->mIsTargetMove, expected != nullptr) << c.name;
    }
}

// Neither hero qualifies: 5.0 is beyond the reach of 3.0 and 1.2 does not beat 1.0. A search that
// finds nothing must leave mIsMove alone, or the enemy would stand still.
TEST(csEnemyTargeting, ARoamingEnemyWithNothingFoundKeepsRoaming) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 1000, 1.0f);
    f.Hero(5.0f);
    f.Hero(1.2f);
    f.Frames(10);
    EXPECT_TRUE(enemy->mIsMove);
    EXPECT_FALSE(enemy->mIsTargetMove);
    // The square is positive whichever way it roamed, so the check does not depend on the
    // direction.
    EXPECT_GT(enemy->gameObject()->position().x * enemy->gameObject()->position().x, 0.0f); // it walked
}

// The hero is 0.2 away with a range of 0.3, so the distance alone would allow an attack. It is the
// enemy's own place at 1.8, outside the field, that turns the find into a chase.
TEST(csEnemyTargeting, OutsideTheAttackFieldAHeroInRangeIsChasedNotAttacked) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 1.8f, 1000, 0.3f);
    auto* hero = f.Hero(1.6f);
    enemy->mIsMove = false;
    enemy->FindTarget();
    EXPECT_FALSE(enemy->mIsAttack);
    EXPECT_TRUE(enemy->mIsTargetMove);
    EXPECT_EQ(enemy->mMoveTargetObj.get(), hero->gameObject());
    // It walks in and attacks once it stands inside the field.
    f.Seconds(1.0f);
    EXPECT_TRUE(enemy->mIsAttack);
    // The hero it walked after has become the attack target, without a new hero being placed.
    EXPECT_EQ(enemy->mTargetObj.get(), hero->gameObject());
}

// At 0.6 the hero is inside three ranges (0.9), where a plain enemy would start walking. A Boss
// type with mChristmasBoss set leaves both chase fields empty.
TEST(csEnemyTargeting, EventBossesThatNeverChaseAttackOnlyWhatComesClose) {
    enemytest::Field f;
    auto* boss = f.Enemy("Enemy_Base", 0, 1000, 0.3f);
    boss->mCurrentMonsterType = Type::MonsterType_Boss;
    boss->mChristmasBoss = true;
    auto* hero = f.Hero(0.6f);
    boss->mIsMove = false;
    boss->FindTarget();
    EXPECT_FALSE(boss->mIsTargetMove);
    EXPECT_FALSE(boss->mMoveTargetObj);
    // Now 0.2 away, inside the plain range of 0.3, so distance no longer explains why the search
    // starts no attack.
    hero->gameObject()->setLocalPosition({0.2f, 0.02f, 0});
    boss->FindTarget();
    EXPECT_FALSE(boss->mIsAttack); // found nothing: these bosses never take a target by search
}

TEST(csEnemyController, AMeleeEnemyHitsItsHeroInACycle) {
    enemytest::Field f;
    auto* hero = f.Hero(0.2f, 1000);
    auto* enemy = f.Enemy("Enemy_Base", 0, 1000, 0.3f);
    enemy->mAttack = 25;
    f.Frames(2);
    ASSERT_TRUE(enemy->mIsAttack);
    f.Seconds(0.4f); // the clip's hit
    EXPECT_EQ(hero->hits, 1);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 975);
    // Clip end, then a step for the setting and one for the range check: the next hit.
    f.Seconds(2.0f);
    // 2.4 seconds into the attack there is still one hit, at 3.0 there are two. The test thus
    // brackets the cycle, and a change to the clip's length or to the steps after it shows here.
    EXPECT_EQ(hero->hits, 1);
    f.Seconds(0.6f);
    EXPECT_EQ(hero->hits, 2);
}

TEST(csEnemyController, ATouchNoticesAHeroByXAlone) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0.0f, 1000, 0.3f);
    enemy->mIsPlay = false; // no search of its own this frame
    // This frame passes before the hero exists and with play off, so the enemy enters the real
    // check without a target.
    f.Frames(1);
    enemy->mIsPlay = true;
    auto* hero = f.Hero(0.05f);
    hero->gameObject()->setLocalPosition({0.05f, 0.5f, 0}); // above, but touching
    // The tall box keeps the two in contact although the hero stands half a unit up, more than the
    // range of 0.3. Their x differs by 0.05, and that is what the touch goes by.
    hero->gameObject()->getComponent<eng::BoxCollider2D>()->size = {0.2f, 2.0f};
    enemy->mIsMove = false; // only the touch may start the attack
    f.Frames(1);
    EXPECT_TRUE(enemy->mIsAttack);
    EXPECT_EQ(enemy->mTargetObj.get(), hero->gameObject());
    EXPECT_TRUE(enemy->isInvoking("DistanceCheck"));
}

// The hero is close enough to touch and to be in range, and mIsMove is cleared so that a touch is
// the way left to a target. For these three types it must not set one.
TEST(csEnemyController, MineRocksCastlesAndGoldMinesIgnoreTouches) {
    for (Type type : {Type::MonsterType_Normal_Mine, Type::MonsterType_Castle, Type::MonsterType_Gold_Mine}) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0.0f, 1000, 0.3f);
        enemy->mCurrentMonsterType = type;
        enemy->mIsMove = false;
        f.Hero(0.05f);
        f.Frames(2);
        EXPECT_FALSE(enemy->mTargetObj) << type;
    }
}

TEST(csEnemyController, TheHalloweenBossStrikesByGrade) {
    struct Case {
        const char* grade;
        int hits;
        double lost;
    };
    // A strike and a loss are separate things: SS is struck once and loses nothing, while the
    // unknown grade X is not struck at all.
    const Case cases[] = {{"SS", 1, 0}, {"S", 1, 100}, {"A", 1, 50}, {"B", 1, 10}, {"C", 1, 10}, {"X", 0, 0}};
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* hero = f.Hero(0.1f, 1000, c.grade);
        auto* boss = f.Enemy("Enemy_Base", 0, 1000, 0.3f);
        boss->mHalloweenBoss = true;
        boss->mTargetObj = hero->gameObject();
        boss->AttackTiming();
        EXPECT_EQ(hero->hits, c.hits) << c.grade;
        EXPECT_DOUBLE_EQ(1000 - hero->GetCurrentHP(), c.lost) << c.grade;
    }
}

// Two points take two blows. The blow that fells the gate must also clear mTargetObj, so that the
// enemy does not go on striking a fallen gate, and the scene hears of the loss once.
TEST(csEnemyController, TheGateIsHitUntilItFallsThenDropped) {
    enemytest::Field f;
    auto* gate = f.Gate(0.1f, 2);
    auto* enemy = f.Enemy("Enemy_Base", 0, 1000, 0.3f);
    enemy->mTargetObj = gate->gameObject();
    enemy->AttackTiming();
    EXPECT_EQ(gate->mHp, 1);
    EXPECT_TRUE(enemy->mTargetObj);
    enemy->AttackTiming();
    EXPECT_TRUE(gate->IsDie());
    EXPECT_FALSE(enemy->mTargetObj);
    EXPECT_EQ(f.scene.gateLost, 1);
}

TEST(csEnemyArrowController, ShootsAtItsHeroWithAFlyingShot) {
    enemytest::Field f;
    auto* hero = f.Hero(0.8f, 1000);
    auto* enemy = f.Enemy("EnemyArrow_Base", 0, 1000, 1.2f);
    enemy->mEnemyType = "Arrow";
    enemy->mIsArrow = true;
    enemy->SetDirection(true); // as the factory turns one placed right of the middle
    enemy->mAttack = 7;
    enemy->mIsMove = false; // a roaming step would turn it to its roaming point
    enemy->FindTarget();
    ASSERT_TRUE(enemy->mIsAttack);
    // Long enough for the clip to reach its shooting moment, and too short for the shot to arrive,
    // so it can still be examined.
    f.Seconds(0.35f);
    auto shots = f.engine.findAll<csArrowControllerEnemy>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->gameObject()->name(), "EnemyArrow_1_Base");
    // The aim point lies behind the hero, at twice its distance of 0.8.
    EXPECT_EQ(shots[0]->mTargetPos, (eng::Vec3{1.6f, 0, 0}));
    f.Seconds(1.2f); // 0.7 to fly at 0.8 a second
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 993);
    // At 0.8 a second the shot cannot have come as far as 1.6 yet, so it is the hit on the hero
    // that ended it.
    EXPECT_TRUE(f.engine.findAll<csArrowControllerEnemy>().empty());
}

// The hero is 1.0 away and the range 0.5, so DistanceCheck finds it out of range in both rounds.
// With mEnableMoving the enemy forgets it and roams again; without, it keeps the target and chases
// it.
TEST(csEnemyArrowController, AnArrowEnemyDropsATargetOutOfRangeALongOneWalksAfterIt) {
    for (bool moving : {true, false}) {
        enemytest::Field f;
        auto* hero = f.Hero(1.0f);
        auto* enemy = static_cast<csEnemyArrowController*>(f.Enemy("EnemyArrow_Base", 0, 1000, 0.5f));
        enemy->mEnableMoving = moving;
        enemy->mIsMove = false;
        enemy->mIsAttack = true;
        enemy->mTargetObj = hero->gameObject();
        enemy->DistanceCheck();
        EXPECT_EQ(enemy->mIsMove, moving);
        EXPECT_EQ(static_cast<bool>(enemy->mTargetObj), !moving);
        EXPECT_EQ(enemy->mIsTargetMove, !moving);
    }
}

// Play is off, so a touch is the one thing that can happen at 1.8, outside the field. It leaves
// its line in the console and sets neither kind of target.
TEST(csEnemyArrowController, EveryTouchOutsideTheFieldIsOnlyLogged) {
    enemytest::Field f;
    auto* enemy = f.Enemy("EnemyArrow_Base", 1.8f, 1000, 0.5f);
    enemy->mIsMove = false;
    enemy->mIsPlay = false;
    f.Hero(1.8f);
    f.Frames(2);
    EXPECT_TRUE(f.Logged("111"));
    EXPECT_FALSE(enemy->mTargetObj);
    EXPECT_FALSE(enemy->mMoveTargetObj);
}

} // namespace

namespace {

// The picture number comes from the map but need not equal it: Number_11 shows picture 6, Number_3
// shows 3.
TEST(csEnemyController, AHitAnnouncesAPendingBossSkillWithTheMapsBoss) {
    struct Case {
        const char* map;
        const char* picture;
    };
    const Case cases[] = {{"Number_11", "Icon_Boss(6)"}, {"Number_3", "Icon_Boss(3)"}, {"", "Icon_Boss(1)"}};
    for (const auto& c : cases) {
        enemytest::Field f;
        battletest::Field::SetValue("MapNumber", c.map);
        auto* hero = f.Hero(0.1f);
        auto* boss = static_cast<csEnemyController*>(f.Enemy("Enemy_Base", 0, 1000, 0.3f));
        boss->mTargetObj = hero->gameObject();
        // A pending skill is used up by the next AttackTiming, which clears the flag, puts the
        // notice on the scene's layer and schedules BossSkill instead of running it at once.
        boss->mIsSkill = true;
        boss->AttackTiming();
        EXPECT_FALSE(boss->mIsSkill) << c.map;
        ASSERT_EQ(f.scene.layer->childCount(), 1) << c.map;
        auto* notice = f.scene.layer->child(0);
        EXPECT_EQ(notice->name(), "Popup_BossSkill");
        EXPECT_EQ(notice->find("Boss")->getComponent<eng::Image>()->sprite, c.picture) << c.map;
        EXPECT_TRUE(boss->isInvoking("BossSkill")) << c.map;
    }
}

TEST(csEnemyController, TheSeventhActSilencesTheHeroesForFiveSeconds) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_7");
    auto* hero = f.Hero(0.1f);
    auto* boss = static_cast<csEnemyController*>(f.Enemy("Enemy_Base", 0, 1000, 0.3f));
    boss->mCurrentMonsterType = csEnemyBase::MonsterType_Boss;
    // With play off the boss does nothing else during the five seconds, so no second skill can
    // disturb the flag.
    boss->mIsPlay = false;
    // Scripting the draw takes chance out of which act the skill performs.
    f.engine.random().scriptInts({0});
    boss->BossSkill();
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("Boss_Skill_7"), "Y");
    EXPECT_TRUE(hero->mSilenceObj);
    f.Seconds(5.1f);
    // The silence lives in two places, the stored flag and an object on the hero. Both have to end
    // together.
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("Boss_Skill_7"), "N");
    EXPECT_FALSE(hero->mSilenceObj);
}

TEST(csEnemyController, TheEighthActRaisesAShieldForSixSecondsUnlessOneIsUp) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_8");
    auto* boss = static_cast<csEnemyController*>(f.Enemy("Enemy_Base", 0, 1000, 0.3f));
    boss->mIsPlay = false;
    f.engine.random().scriptInts({0});
    boss->BossSkill();
    ASSERT_TRUE(boss->mShieldObj);
    EXPECT_EQ(boss->mShieldObj->parent(), boss->mShieldPos.get());
    auto* first = boss->mShieldObj.get();
    // The same value is scripted again so that the second call draws the same act, and the raised
    // shield is what stops it.
    f.engine.random().scriptInts({0});
    boss->BossSkill(); // a shield is up: no second one
    EXPECT_EQ(boss->mShieldObj.get(), first);
    // No time passed between the two calls, so the six seconds count from the first.
    f.Seconds(6.1f);
    EXPECT_FALSE(boss->mShieldObj);
}

} // namespace

namespace {

// The striker stands 0.5 away, outside the range of 0.3, and the enemy already has a nearer
// target. Just the key in mSkillKey_1 differs between the rounds, so the switch of target comes
// from it.
TEST(csEnemyTargeting, AHeroWithTheTauntDrawsTheEnemiesItStrikes) {
    for (bool taunt : {true, false}) {
        enemytest::Field f;
        auto* other = f.Hero(0.1f);
        auto* striker = f.Hero(-0.5f);
        if (taunt) striker->mSkillKey_1 = "Skill_99";
        auto* enemy = f.Enemy("Enemy_Base", 0, 1000, 0.3f);
        enemy->mTargetObj = other->gameObject();
        enemytest::Hit(*enemy, 10, striker->gameObject());
        EXPECT_EQ(enemy->mTargetObj.get(), (taunt ? striker : other)->gameObject()) << taunt;
    }
}

} // namespace
