#include <gtest/gtest.h>

#include "battle/flow/csStageTemplates.h"
#include "battle/hud/csStageInfoBase.h"
#include "tests/battle/ScriptedBattle.h"

namespace {

int Bosses(csMonsterFactoryController& factory) {
    return static_cast<int>(factory.GetMonsterType(csEnemyBase::MonsterType_Boss).size());
}

// The boss timer counts real seconds, so at double speed the boss still has a full minute.
TEST(BossTimer, SixtyRealSecondsThenTheStageStartsAgainBehindTheCover) {
    battleplay::Battle battle(1);
    auto* stage = battle.Stage();
    auto* factory = battle.Factory();
    stage->ButtonActionBossCreate();
    battle.Frames(static_cast<int>(csStageTemplates::kBossWarningSeconds * 60) + 6);
    ASSERT_EQ(Bosses(*factory), 1);
    auto* info = dynamic_cast<csStageInfoBase*>(stage->mStageInfoBase.get());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mTargetMonster);

    battle.engine.time().timeScale = 2;
    battle.Frames(59 * 60);
    EXPECT_EQ(Bosses(*factory), 1);
    EXPECT_TRUE(stage->mBossStage);
    battle.Frames(2 * 60); // out of time; the cover fades in and out
    EXPECT_EQ(Bosses(*factory), 0);
    EXPECT_FALSE(stage->mBossStage);
    EXPECT_EQ(stage->mEnemyDieCount, 0);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    EXPECT_FALSE(info->mTargetMonster);
}

TEST(BossTimer, AStageChangeDuringTheBossFightEndsTheTimer) {
    battleplay::Battle battle(1);
    auto* stage = battle.Stage();
    auto* factory = battle.Factory();
    stage->ButtonActionBossCreate();
    battle.Frames(static_cast<int>(csStageTemplates::kBossWarningSeconds * 60) + 6);
    ASSERT_EQ(Bosses(*factory), 1);
    auto* info = dynamic_cast<csStageInfoBase*>(stage->mStageInfoBase.get());
    ASSERT_NE(info, nullptr);

    stage->ChangeStage("Map_01_02");
    EXPECT_LT(info->mTimeCurrent, 0);
    battle.Frames(2 * 60);
    EXPECT_FALSE(info->mTargetMonster);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_02");
    // Long after the old minute would have run out, the new stage is still the one played.
    battle.Frames(61 * 60);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_02");
    EXPECT_FALSE(info->mTargetMonster);
    EXPECT_LT(stage->mEnemyDieCount, 10);
}

} // namespace
