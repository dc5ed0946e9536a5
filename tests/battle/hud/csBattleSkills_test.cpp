/*
 * Loads the battle scene through the shared flow fixture and checks that hero code and the scene
 * controller reach the same skill executor. It then fires a damage skill and a heal through that
 * executor, checking that they land on the enemies held by the monster factory and on a hero
 * listed by the stage controller.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/skills/csSkillBattleField.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class BattleSkillsTest : public BattleFlowTest {
protected:
    void LoadBattle() { battleplay::LoadBattleScene(engine); }
};

TEST_F(BattleSkillsTest, TheBattleSceneHoldsTheExecutorTheHeroesReach) {
    LoadBattle();
    auto* root = csBattleSceneController::GetBattleSceneController();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->mSkillController);
    EXPECT_EQ(csHeroSkillActions::Get(), root->mSkillController.get());
}

TEST_F(BattleSkillsTest, AHellBoomStrikesTheStagesEnemiesAndAHealAllReachesItsHeroes) {
    LoadBattle();
    // Enemies arrive over time, so the scene runs on until at least two are there to be struck.
    Seconds(6.5f);
    auto* factory = csMonsterFactoryController::GetInstance();
    ASSERT_NE(factory, nullptr);
    std::vector<double> before;
    for (const auto& enemy : factory->GetMonsterAll())
        before.push_back(enemy->GetCurrentHP());
    ASSERT_GE(before.size(), 2u);

    auto* heroObject = engine.createObject("Hero");
    auto* hero = heroObject->addComponent<csHeroBase>();
    hero->SetMaxHp(1000, true);
    hero->SetCurrentHp(100);
    // This hero is built by hand, so the test lists it itself; the skill field finds its heroes
    // through the stage's list.
    csStageController::GetInstance()->mHeroObj.emplace_back(heroObject);
    EXPECT_EQ(csSkillBattleField::Get()->HeroesOnField()->size(), 1u);

    auto* skills = csHeroSkillActions::Get();
    skills->ActionSkillHellBoom("Skill_32", 1, false, heroObject, 0, [](double&) { return 0.0; });
    const auto& after = factory->GetMonsterAll();
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        EXPECT_LT(after[i]->GetCurrentHP(), before[i]) << i;

    skills->ActionSkillHeal("Skill_3", nullptr, 100, 0, hero);
    // From 100 HP the heal adds 200, far below the maximum of 1000, so a clamp cannot hide a wrong
    // amount.
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 100 + 200);
}

} // namespace
