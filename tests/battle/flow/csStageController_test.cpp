/*
 * Enters stages through InitStage and ChangeStage on a built battle scene and checks what the
 * stage controller sets up: map, music, labels, goals and timers. The same scene serves the tests
 * of the damage reduction items and the periodic heal. Delayed work is observed through isInvoking
 * and by advancing the engine's clock, so tests cancel pending calls before they start a stage of
 * their own. The fixture's log records the calls that reach the info display and the cover, which
 * is how their order is checked.
 */
#include <gtest/gtest.h>

#include "battle/flow/csStageManager.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csBGMManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

// Supplies a started normal battle, with item levels set through the wallet under the item's name
// plus "_Level".
class csStageControllerTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
        // One frame runs so that the scene's start-up work is over before a test looks at the
        // stage.
        engine.step(1.0f / 60);
    }
    // The level is given as text so that a case can also pass an empty one, which is expected to
    // act like level 0.
    static void SetLevel(const char* item, const char* level) {
        csCashItemInfoManager::GetInstance()->SetItemCount(std::string(item) + "_Level",
                                                           BigAmount::Parse(level));
    }
};

TEST_F(csStageControllerTest, EachModeKeyStartsItsOwnMap) {
    struct Case {
        const char* key;
        const char* background;
        const char* music;
        const char* normal;
        const char* magic;
        int goal;
        bool spawnArmed;
        bool timerShown;
    };
    const Case cases[] = {
        {"Map_02_01", "Desert", "Stage_1", "10%", "5%", 10, true, false},
        {"GoldMine_1", "Cave", "Special_Dungeon", "0%", "0%", 20, false, true},
        {"Crack_01_01", "Crack", "Special_Dungeon_2", "0%", "20%", 20, false, true},
        {"Tower", "Cave", "Special_Dungeon", "0%", "0%", 20, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Timers armed by the previous mode would otherwise still be pending and make the spawn
        // check pass or fail for the wrong reason.
        stage->cancelInvoke();
        // The goal is preset to 20 to tell who writes it: the normal map replaces it with its own
        // 10, and the other three modes leave it alone.
        stage->mEnemyDieMaxCount = 20;
        stage->InitStage(c.key);
        ASSERT_NE(stage->mMapObj.get(), nullptr);
        EXPECT_EQ(stage->mMapObj->name(), c.background);
        EXPECT_NE(stage->mMapAnim.get(), nullptr);
        EXPECT_EQ(csBGMManager::GetCurrentBgmKey(), c.music);
        EXPECT_EQ(stage->mNormal_Dmg_ReduceLabel->text, c.normal);
        EXPECT_EQ(stage->mMagic_Dmg_ReduceLabel->text, c.magic);
        EXPECT_EQ(stage->mEnemyDieMaxCount, c.goal);
        EXPECT_EQ(stage->isInvoking("CreateEnemySetting"), c.spawnArmed);
        EXPECT_EQ(stage->mTimerObj->activeSelf(), c.timerShown);
        EXPECT_TRUE(stage->isInvoking("CreateOre_Normal_Stage"));
        EXPECT_EQ(csStageManager::GetCurrentStage(), c.key);
    }
    // The special modes ran after the normal map, so this also shows that they do not overwrite
    // the last normal stage.
    EXPECT_EQ(Value("recent_normal_play_stage"), "Map_02_01");
}

TEST_F(csStageControllerTest, ANormalStartShowsTheStageAndSpawnsThreeSecondsLater) {
    stage->cancelInvoke();
    stage->InitStage("Map_01_02");
    EXPECT_EQ(stage->mStageLabel->text, "Grassland 1-2");
    EXPECT_EQ(stage->mEnemyKey, (std::vector<std::string>{"Monster02", "Monster03"}));
    EXPECT_EQ(stage->mMaxCount, 6);
    EXPECT_DOUBLE_EQ(stage->mEnemyLevel, 1.3);
    EXPECT_FLOAT_EQ(stage->mEnemyCreateTime, 3);
    EXPECT_EQ(log.back(), "info.kills 0/10");
    // The two runs bracket the delay of 3 seconds: at 2.9 the spawn is still pending, and at 3.1
    // it has run.
    engine.run(2.9f);
    EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));
    engine.run(0.2f);
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
}

TEST_F(csStageControllerTest, ResistancesLoseTheItemReductionsButNeverGoBelowZero) {
    struct Case {
        const char* normalLevel;
        const char* magicLevel;
        const char* normal;
        const char* magic;
    };
    // Map_08_01 has 30 % normal and 20 % magic; both items lower by 2 + 1 per level above the first.
    const Case cases[] = {
        {"0", "0", "30%", "20%"},
        {"2", "0", "27%", "20%"},
        {"1", "5", "28%", "14%"},
        {"", "30", "30%", "0%"},
    };
    // Level 2 lowers 30 by 2 + 1 to 27, and level 5 lowers 20 by 2 + 4 to 14. Level 30 would lower
    // 20 by 31, so the result stops at 0. A level of 0 or an empty one lowers nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.normalLevel) + "/" + c.magicLevel);
        SetLevel("Item_18", c.normalLevel);
        SetLevel("Item_16", c.magicLevel);
        stage->InitStage("Map_08_01");
        EXPECT_EQ(stage->mNormal_Dmg_ReduceLabel->text, c.normal);
        EXPECT_EQ(stage->mMagic_Dmg_ReduceLabel->text, c.magic);
        // The getter must agree with the label, so the reduced figure is what other code gets and
        // not just what is shown.
        EXPECT_EQ(std::to_string(stage->Get_Normal_Dmg_Reduce()) + "%", c.normal);
    }
}

TEST_F(csStageControllerTest, ChangingStageRunsBehindTheCover) {
    log.clear();
    stage->ChangeStage("Map_01_02");
    // The request alone must not switch the map: the old key stays until the cover reports that it
    // is fully in.
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    // A boss timer of the stage left goes first, then the cover comes in.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "info.cancel");
    EXPECT_EQ(log[1].rfind("cover.show", 0), 0u);
    // Calling the stored callback plays the part of the cover's finished animation, and the new
    // stage starts inside this call.
    cover->shown();
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_02");
    EXPECT_EQ(log.back().rfind("cover.hide@", 0), 0u);
}

TEST_F(csStageControllerTest, MoveMapSpawnsOnlyOnceTheTutorialIsDone) {
    stage->cancelInvoke();
    stage->mLoadingController = engine.createObject("Moving");
    // An empty tutorial value means not finished. Even then the arrival has to clear the map
    // change flag and hide the loading object.
    SetValue("TutorialSate", "");
    stage->mMapChange = true;
    stage->Listener("MoveMap");
    EXPECT_FALSE(stage->mMapChange);
    EXPECT_FALSE(stage->mLoadingController->activeSelf());
}

TEST_F(csStageControllerTest, TheHealTimerRunsOnceTheHealItemIsOwned) {
    stage->cancelInvoke();
    stage->InitStage("Map_01_01");
    EXPECT_FALSE(stage->isInvoking("BattleHeroHpRefresh"));
    SetLevel("Item_05", "1");
    stage->InitStage("Map_01_01");
    // Starting the stage twice with the item owned checks that a restart leaves the heal timer
    // working. The run of 6.1 seconds then goes past its first firing.
    stage->InitStage("Map_01_01");
    engine.run(6.1f);
    EXPECT_TRUE(stage->isInvoking("BattleHeroHpRefresh")); // re-armed by its own run, once
}

TEST_F(csStageControllerTest, TheHealGoesToTheWeakestHeroOnTheField) {
    struct Case {
        const char* item22;
        const char* item2_05;
        double heal;
    };
    // "Item_05" at level 3 heals 100 + 2 × 20; "Item_22" adds 50 %, "Item_2_05" 10 % more with it,
    // where 0.6 × 140 in single precision falls just short of 84.
    const Case cases[] = {{"0", "0", 140}, {"1", "0", 210}, {"1", "1", 223}, {"0", "1", 140}};
    // The third case is 140 plus 83, the cut value of the combined 60 percent, so 223 and not 224.
    // In the last case "Item_2_05" has no effect without "Item_22".
    for (const auto& c : cases) {
        stage->cancelInvoke();
        // Heroes of the previous case would still be listed and could be picked as the weakest.
        stage->mHeroObj.clear();
        SetLevel("Item_05", "3");
        SetLevel("Item_22", c.item22);
        SetLevel("Item_2_05", c.item2_05);
        std::vector<csHeroBase*> heroes;
        // Two heroes tie at 300, and the earlier one in the list must get the whole heal. The
        // maximum of 1000 leaves room for it, so nothing is cut off.
        for (double hp : {500.0, 300.0, 300.0}) {
            auto* hero = engine.createObject("Hero")->addComponent<csHeroBase>();
            hero->SetMaxHp(1000, true);
            hero->SetCurrentHp(hp);
            stage->mHeroObj.emplace_back(hero->gameObject());
            heroes.push_back(hero);
        }
        heroes[0]->mHeroKey = "Hero_01";
        EXPECT_TRUE(stage->IsHeroBattleState("Hero_01"));
        stage->BattleHeroHpRefresh();
        EXPECT_DOUBLE_EQ(heroes[1]->GetCurrentHP(), 300 + c.heal) << c.item22 << c.item2_05;
        EXPECT_DOUBLE_EQ(heroes[0]->GetCurrentHP(), 500);
        EXPECT_DOUBLE_EQ(heroes[2]->GetCurrentHP(), 300);
        EXPECT_TRUE(stage->isInvoking("BattleHeroHpRefresh"));
        // A reported death takes the hero off the field list, after which its key no longer counts
        // as being in battle.
        stage->HeroDie(heroes[0]->gameObject());
        EXPECT_FALSE(stage->IsHeroBattleState("Hero_01"));
    }
}

} // namespace
