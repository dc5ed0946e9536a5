#include <gtest/gtest.h>

#include <vector>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/hud/csBattleSceneTemplates.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroController.h"
#include "core/assets/csGameObjectManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class MeleeHeroBattleTest : public BattleFlowTest {
protected:
    void Seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i)
            engine.step(1.0f / 60);
    }
    /// The melee hero as the hero slot makes it: its template, scale and place, then its values.
    csHeroController* PlaceHero(float x) {
        auto* object =
            csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Character_Base", "char");
        object->localScale = {0.26f, 0.26f, 1};
        object->localPosition = {x, 0.02f, 0};
        auto* hero = object->getComponent<csHeroController>();
        hero->mHeroKey = "Hero_09";
        hero->mClass = "C";
        hero->mImageIndex = "09";
        hero->mAttack = 40;
        hero->mRange = 0.3f;
        hero->mMoveSpeed = 0.5f;
        hero->mAttackSpeed = 1;
        hero->mMaxMoney = 1000;
        hero->mSkillKey = "NULL";
        hero->mAttackType = "Short";
        hero->mNormalAttackType = "AD";
        hero->mAnimation->mAttackType = "Attack_8";
        hero->SetMaxHp(5000, true);
        hero->Setting();
        return hero;
    }
    static std::vector<csEnemyBase*> Normals() {
        std::vector<csEnemyBase*> out;
        for (const auto& enemy :
             csMonsterFactoryController::GetInstance()->GetMonsterType(csEnemyBase::MonsterType_Normal))
            out.push_back(enemy.get());
        return out;
    }
};

TEST_F(MeleeHeroBattleTest, AHeroPlacedOnTheStageKillsItsEnemies) {
    engine.registerScene("SceneBattle", csBattleSceneTemplates::BuildSceneBattle);
    engine.load("SceneBattle");
    engine.step(1.0f / 60);
    Seconds(9.5f); // three enemies have come
    auto enemies = Normals();
    ASSERT_EQ(enemies.size(), 3u);
    // They wait inside the field on both sides of where the hero lands.
    const float places[] = {0.4f, 0.9f, -0.6f};
    for (std::size_t i = 0; i < enemies.size(); ++i)
        enemies[i]->gameObject()->localPosition = {places[i], 0.02f, 0};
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
