/*
 * Loads the battle scene, lets engine time pass and checks what the stage puts on the field: an
 * ore first, then normal enemies one by one up to a cap, with their reward, HP bar and the stage
 * labels. A second test triggers the crack set-up and expects its tutorial popup and the stored
 * mark that it was shown.
 */
#include <gtest/gtest.h>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csStageInfoBase.h"
#include "battle/units/csHeroProgressBarController.h"
#include "core/popups/csPopupController.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class BattleSpawnTest : public BattleFlowTest {
protected:
    void LoadBattle() { battleplay::LoadBattleScene(engine); }
};

TEST_F(BattleSpawnTest, TheStageBringsItsEnemiesOntoTheField) {
    LoadBattle();
    auto* factory = csMonsterFactoryController::GetInstance();
    ASSERT_NE(factory, nullptr);
    // The ore comes at once.
    Seconds(0.1f);
    ASSERT_EQ(factory->GetMonsterCount(), 1);
    EXPECT_EQ(factory->GetMonsterAll()[0]->mCurrentMonsterType, csEnemyBase::MonsterType_Normal_Mine);
    // 2.8 s have passed in all, just short of the first enemy at 3 s, so the ore still stands
    // alone.
    Seconds(2.7f);
    EXPECT_EQ(factory->GetMonsterCount(), 1);
    // The clock now stands at 10.3 s, past the third arrival and short of the next three-second
    // step.
    Seconds(7.5f); // enemies at 3, 6 and 9 s
    EXPECT_EQ(factory->GetMonsterType(csEnemyBase::MonsterType_Normal).size(), 3u);
    for (const auto& enemy : factory->GetMonsterType(csEnemyBase::MonsterType_Normal)) {
        EXPECT_TRUE(enemy->mEnemyKey == "Monster01" || enemy->mEnemyKey == "Monster02");
        EXPECT_EQ(enemy->mRewardMoney, 10);
        ASSERT_TRUE(enemy->mHpBar);
        EXPECT_EQ(enemy->mHpBar->gameObject()->parent()->name(), "DamageUI");
    }
    Seconds(20); // the cap of five holds, the ore included
    EXPECT_EQ(factory->GetMonsterCount(), 5);

    // The stage holds its info panel through a more general type, so the labels need a checked
    // downcast.
    auto* info = dynamic_cast<csStageInfoBase*>(csStageController::GetInstance()->mStageInfoBase.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mStageInfoText->text, "Grassland 1-1");
    EXPECT_EQ(info->mProgress_MonsterCountText->text, "( 0 / 10 )");
}

TEST_F(BattleSpawnTest, TheCrackTutorialOpensOnTheBattlePopups) {
    LoadBattle();
    auto* stage = csStageController::GetInstance();
    ASSERT_TRUE(stage->callMethod("CreateCrackEnemySetting"));
    auto* popups = csBattleSceneController::GetBattleSceneController()->mPopupController.get();
    ASSERT_TRUE(popups->mCurrentShowedObject);
    EXPECT_EQ(popups->mCurrentShowedObject->name(), "Popup_Crack_Ingame_Tuto");
    EXPECT_EQ(Value("IsShowCrackIngameTutorial"), "Y");
}

} // namespace
