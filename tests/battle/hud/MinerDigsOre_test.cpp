/*
 * Plays one battle in which a placed miner has to select the stage's ore and then lower its hit
 * points.
 */
#include <gtest/gtest.h>

#include "battle/units/csHeroGoldController.h"
#include "tests/battle/ScriptedBattle.h"

namespace {

// A miner placed on the first stage goes for the stage's ore and digs it.
TEST(MinerOnTheField, DigsTheStagesOre) {
    battleplay::Battle battle(3);
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_01", 1);
    auto* factory = battle.Factory();
    ASSERT_NE(factory, nullptr);
    auto ores = factory->GetMonsterType(csEnemyBase::MonsterType_Normal_Mine);
    ASSERT_FALSE(ores.empty()) << "a normal map keeps its ore on the field";
    const eng::Ref<csEnemyBase> ore = ores.front();
    // Read before the miner is placed, so the comparison at the end is against the ore as the
    // stage supplied it.
    const double full = ore->GetCurrentHP();

    auto* hero = battleplay::PlaceHero(battle.engine, "Hero_01", 0);
    ASSERT_NE(dynamic_cast<csHeroGoldController*>(hero), nullptr) << "the miner's own figure";
    const eng::Ref<csHeroBase> miner(hero);
    // The target is checked after 120 frames and the damage after 600 more, so a miner that never
    // picks the ore fails earlier than one that picks it but does not dig.
    battle.Frames(2 * 60);
    ASSERT_TRUE(miner);
    EXPECT_EQ(miner->mSelectEnemy.get(), ore->gameObject());
    battle.Frames(10 * 60);
    ASSERT_TRUE(ore);
    EXPECT_LT(ore->GetCurrentHP(), full);
}

} // namespace
