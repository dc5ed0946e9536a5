/*
 * Follows the roots an ent raises, from its attack moment through their one strike to the end of
 * their clip. EntField turns an enemy of the arrow prefab into an ent by hand, and the tests
 * advance the clock with the strike and clip times of csUnitTemplates, so they keep step when
 * those change. The damage travels from the enemy's mAttack into the roots' mAtt and from there to
 * the hero, while a gate loses a single point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/units/csArrowControllerEnemy.h"
#include "battle/units/csEnemyArrowController.h"
#include "battle/units/csEntController.h"
#include "battle/units/csUnitTemplates.h"
#include "engine/Audio.h"
#include "engine/SceneObject.h"
#include "tests/battle/units/EnemyFixture.h"

namespace {

using T = csUnitTemplates;

bool Played(enemytest::Field& f, const std::string& key) {
    const auto keys = f.engine.audio().played();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

struct EntField : enemytest::Field {
    /// An ent placed as the factory would, turned toward the hero.
    csEnemyBase* Ent(float x, bool right) {
        auto* enemy = Enemy("EnemyArrow_Base", x, 1000, 1.2f);
        enemy->mEnemyType = "Ent";
        enemy->mIsEntAttack = true;
        enemy->SetDirection(right);
        enemy->mAttack = 40;
        enemy->mIsMove = false;
        return enemy;
    }
    // Null also when there is more than one, so a doubled effect fails the caller's check as a
    // missing one does.
    csEntController* Roots() {
        auto all = engine.findAll<csEntController>();
        return all.size() == 1 ? all[0] : nullptr;
    }
};

TEST(csEntController, AnEntRaisesRootsBesideItsHeroThatStrikeOnceAndGo) {
    for (const bool right : {true, false}) {
        EntField f;
        auto* hero = f.Hero(right ? 0.8f : -0.8f, 1000);
        auto* enemy = f.Ent(0, right);
        enemy->FindTarget();
        ASSERT_TRUE(enemy->mIsAttack);
        f.Seconds(0.35f); // the ent's attack moment
        EXPECT_TRUE(f.engine.findAll<csArrowControllerEnemy>().empty()) << "an ent shoots nothing";
        auto* roots = f.Roots();
        ASSERT_NE(roots, nullptr);
        const eng::Vec3 at = roots->gameObject()->position();
        EXPECT_FLOAT_EQ(at.x, right ? 0.5f : -0.5f) << "0.3 short of the hero on the ent's side";
        EXPECT_FLOAT_EQ(at.y, hero->gameObject()->position().y);
        EXPECT_FLOAT_EQ(roots->gameObject()->localEulerAngles().y, right ? 0.0f : 180.0f);
        EXPECT_EQ(roots->mObj.get(), enemy->gameObject());
        EXPECT_EQ(roots->mAtt, 40);
        EXPECT_EQ(hero->hits, 0) << "the roots strike at their own moment";
        f.Seconds(T::kRootStrikeSeconds + 0.02f);
        EXPECT_EQ(hero->hits, 1);
        EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 960);
        EXPECT_TRUE(Played(f, "Sound_2_02_attack_punch"));
        // The 0.02 already spent past the strike carries over, so this ends just after the clip
        // does.
        f.Seconds(T::kRootClipSeconds - T::kRootStrikeSeconds);
        EXPECT_TRUE(f.engine.findAll<csEntController>().empty()) << "the clip's Destroy ends the roots";
    }
}

TEST(csEntController, RootsWhoseHeroFellFirstDoNothingAndLeaveTheGateAlone) {
    EntField f;
    auto* hero = f.Hero(0.8f, 1000);
    auto* gate = f.Gate(1.0f, 5);
    auto* object = f.engine.instantiate("Prefabs/etc/Fx_Ent");
    auto* roots = object->getComponent<csEntController>();
    roots->mHeroBase = hero;
    roots->mAtt = 40;
    // The hero falls before the strike moment, with a gate standing close by. The roots must not
    // look for another victim.
    hero->Die(false);
    f.Seconds(T::kRootStrikeSeconds + 0.05f); // before the fallen hero's object goes
    EXPECT_EQ(hero->hits, 0);
    EXPECT_EQ(gate->mHp, 5);
}

TEST(csEntController, RootsAtTheGateTakeExactlyOnePoint) {
    EntField f;
    auto* gate = f.Gate(0.8f, 5);
    auto* enemy = f.Ent(0, true);
    // 500 is far more than the gate's 5 points, so 4 left over shows that the attack value plays
    // no part.
    enemy->mAttack = 500;
    enemy->FindTarget();
    f.Seconds(0.35f + T::kRootStrikeSeconds + 0.02f);
    EXPECT_EQ(gate->mHp, 4);
}

} // namespace
