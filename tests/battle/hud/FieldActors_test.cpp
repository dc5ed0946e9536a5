/*
 * Plays two scripted battles and judges a field actor by its effect on its target: a miner lowers
 * an ore's hit points, and an ent raises roots against a hero. Each test builds its own battle,
 * gets an enemy from the factory, places a hero and then advances frames before it reads the
 * outcome.
 */
#include <gtest/gtest.h>

#include "battle/units/csArrowControllerEnemy.h"
#include "battle/units/csEntController.h"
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
    // A Ref turns null once its object is destroyed, so the asserts after the frames stop the test
    // instead of touching an ore or a miner that has gone.
    const eng::Ref<csEnemyBase> ore = ores.front();
    const double full = ore->GetCurrentHP();

    auto* hero = battleplay::PlaceHero(battle.engine, "Hero_01", 0);
    ASSERT_NE(dynamic_cast<csHeroGoldController*>(hero), nullptr) << "the miner's own figure";
    const eng::Ref<csHeroBase> miner(hero);
    battle.Frames(2 * 60);
    ASSERT_TRUE(miner);
    EXPECT_EQ(miner->mSelectEnemy.get(), ore->gameObject());
    battle.Frames(10 * 60);
    ASSERT_TRUE(ore);
    EXPECT_LT(ore->GetCurrentHP(), full);
}

// The desert stage's ent strikes a hero with the roots it raises, not with a shot.
TEST(EntOnTheField, StrikesAHeroWithItsRoots) {
    battleplay::Battle battle(4);
    auto* factory = battle.Factory();
    ASSERT_NE(factory, nullptr);
    auto* ent = factory->CreateMonster("Map_02_01", csEnemyBase::MonsterType_Normal, "Monster07", 1);
    ASSERT_NE(ent, nullptr);
    EXPECT_TRUE(ent->mIsEntAttack);
    auto* hero = battleplay::PlaceHero(battle.engine, "Hero_30", ent->gameObject()->position().x + 0.5f);
    ASSERT_NE(hero, nullptr);
    csEntController* raised = nullptr;
    // Looks after each single frame, for up to 1200 frames, so the roots are examined as soon as
    // they appear. The mObj comparison leaves out roots raised by another ent.
    for (int frame = 0; frame < 20 * 60 && !raised; ++frame) {
        battle.Frames(1);
        for (auto* roots : battle.engine.findAll<csEntController>())
            if (roots->mObj.get() == ent->gameObject()) raised = roots;
    }
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->mHeroBase.get(), hero);
    EXPECT_EQ(raised->mAtt, ent->mAttack);
    EXPECT_TRUE(battle.engine.findAll<csArrowControllerEnemy>().empty()) << "an ent shoots nothing";
}

} // namespace
