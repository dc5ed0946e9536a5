/*
 * Joins enemies and the crack gate to a built battle scene and checks that what happens to a unit
 * reaches the stage. Enemies get at the stage's heroes and report their deaths through the scene
 * root; a fallen gate stops the stage's dungeon timers and brings up a popup. The stage's own
 * timers are cancelled first, so only the test adds enemies.
 */
#include <gtest/gtest.h>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/units/csCrackSealer.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csHeroBase.h"
#include "core/popups/csPopupController.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;
using Type = csEnemyBase::MonsterType;

// The battle scene root is what the enemies reach the stage, the factory and the gate through.
class csEnemyBattleFieldTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
        factory = AddEnemyFactory();
        stage->cancelInvoke(); // no spawns of its own
        // Runs after the cancel, so no timed spawn can slip in during this frame.
        engine.step(1.0f / 60);
    }
    csMonsterFactoryController* factory = nullptr;
};

TEST_F(csEnemyBattleFieldTest, EnemiesFindTheStagesHeroesAndAKillLeavesTheField) {
    ASSERT_EQ(csEnemyBattleField::Get(), root);
    auto* hero = engine.createObject("Hero")->addComponent<csHeroBase>();
    hero->gameObject()->setLocalPosition({1.5f, 0.02f, 0});
    hero->SetMaxHp(1000, true);
    stage->mHeroObj.emplace_back(hero->gameObject());
    engine.random().scriptInts({0});
    auto* enemy = factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 1);
    ASSERT_NE(enemy, nullptr);
    enemy->mIsMove = false;
    enemy->FindTarget(); // 0.4 away, within three ranges
    EXPECT_EQ(enemy->mMoveTargetObj.get(), hero->gameObject());

    const int listed = factory->GetMonsterCount();
    enemy->SubHp(
        {.mDamage = 1000, .mAttacker = hero->gameObject(), .mPhysical = true, .mNormalAttack = true});
    // No frame runs between the hit and this count, so the removal happens inside SubHp and does
    // not wait for a death clip.
    EXPECT_EQ(factory->GetMonsterCount(), listed - 1); // the stage took the kill off the field
}

TEST_F(csEnemyBattleFieldTest, TheFallenGateStopsTheDungeonAndShowsItsFailure) {
    auto* gate = engine.createObject("Gate")->addComponent<csCrackSealer>();
    gate->SetGateInfo(1);
    EXPECT_EQ(root->CrackGate(), nullptr); // the normal battle has no gate
    root->mCrackSealer = gate;
    // Both timers are set 5 s ahead and no frame runs before the checks, so they can only be gone
    // because the falling gate cancelled them.
    stage->invoke("CrackDungeonTimeRefresh", 5);
    stage->invoke("CreateCrackEnemySetting", 5);
    gate->SubHp(1);
    EXPECT_FALSE(stage->isInvoking("CrackDungeonTimeRefresh"));
    EXPECT_FALSE(stage->isInvoking("CreateCrackEnemySetting"));
    EXPECT_TRUE(root->mPopupController->IsShowingPopup());
}

} // namespace
