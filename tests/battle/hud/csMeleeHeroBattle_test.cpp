#include <gtest/gtest.h>

#include <vector>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/units/csHeroController.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class MeleeHeroBattleTest : public BattleFlowTest {
protected:
    /// The melee hero as the hero slot makes it: its template, scale and place, then its values.
    csHeroController* PlaceHero(float x) { return battleplay::PlaceMeleeHero("Hero_09", x, 40, 5000); }
    static std::vector<csEnemyBase*> Normals() {
        std::vector<csEnemyBase*> out;
        for (const auto& enemy :
             csMonsterFactoryController::GetInstance()->GetMonsterType(csEnemyBase::MonsterType_Normal))
            out.push_back(enemy.get());
        return out;
    }
};

TEST_F(MeleeHeroBattleTest, AHeroPlacedOnTheStageKillsItsEnemies) {
    battleplay::LoadBattleScene(engine);
    Seconds(9.5f); // three enemies have come
    auto enemies = Normals();
    ASSERT_EQ(enemies.size(), 3u);
    // They wait inside the field on both sides of where the hero lands.
    const float places[] = {0.4f, 0.9f, -0.6f};
    for (std::size_t i = 0; i < enemies.size(); ++i)
        enemies[i]->gameObject()->setLocalPosition({places[i], 0.02f, 0});
    std::vector<eng::Ref<csEnemyBase>> targets(enemies.begin(), enemies.end());

    auto* hero = PlaceHero(0);
    EXPECT_EQ(Value("BattleHeroCount"), "Count_1");
    Seconds(40);
    for (const auto& target : targets) {
        auto* enemy = target.get();
        EXPECT_TRUE(!enemy || enemy->GetAliveState() != csCharacterBase::AliveState_Alive);
    }
    EXPECT_EQ(hero->GetAliveState(), csCharacterBase::AliveState_Alive);
}

} // namespace
