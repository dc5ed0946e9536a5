#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroArrowController.h"
#include "core/assets/csGameObjectManager.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

/// A ranged hero of the battle scene casts its skill; the effect flies over the stage's own
/// enemies and strikes what its rule says.
class TravellingEffectsBattleTest : public BattleFlowTest {
protected:
    /// The stage's first three enemies, held at these places.
    std::vector<eng::Ref<csEnemyBase>> Enemies(std::vector<float> places) {
        battleplay::LoadBattleScene(engine);
        Seconds(9.5f);
        std::vector<eng::Ref<csEnemyBase>> out;
        for (const auto& enemy :
             csMonsterFactoryController::GetInstance()->GetMonsterType(csEnemyBase::MonsterType_Normal)) {
            if (out.size() == places.size()) break;
            enemy->gameObject()->setLocalPosition({places[out.size()], 0.02f, 0});
            enemy->mIsPlay = false;
            enemy->SetMaxHp(1e6, true);
            out.push_back(enemy);
        }
        EXPECT_EQ(out.size(), places.size());
        return out;
    }
    /// The ranged hero as its template makes it, at x 0 facing right with its target.
    csHeroArrowController* Hero(const std::string& skill, csEnemyBase* target) {
        auto* object =
            csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("CharacterArrow_Base", "char");
        object->setLocalScale({0.26f, 0.26f, 1});
        object->setLocalPosition({0, 0.02f, 0});
        auto* hero = object->getComponent<csHeroArrowController>();
        hero->mHeroKey = "Hero_12";
        hero->mAttack = 100;
        hero->mSkillKey = skill;
        hero->mCurrentDir = true;
        hero->mSelectEnemy = target->gameObject();
        hero->SetMaxHp(5000, true);
        // It stands still and never shoots: only its cast acts.
        hero->setEnabled(false);
        return hero;
    }
    /// The hero casts the skill at the first of the enemies, without a critical hit, and the
    /// effect has that long to fly.
    void Cast(const std::string& skill, const std::vector<eng::Ref<csEnemyBase>>& enemies, float seconds) {
        auto* hero = Hero(skill, enemies[0].get());
        engine.random().scriptFloats({99.0f});
        hero->ActiveSkill();
        Seconds(seconds);
    }
    static double Lost(const eng::Ref<csEnemyBase>& enemy) { return 1e6 - enemy->GetCurrentHP(); }
};

TEST_F(TravellingEffectsBattleTest, ASkillArrowStrikesTheFirstEnemyOnItsLine) {
    auto enemies = Enemies({0.5f, 0.8f, -0.6f});
    Cast("Skill_14", enemies, 2.5f);
    EXPECT_GT(Lost(enemies[0]), 0);
    EXPECT_DOUBLE_EQ(Lost(enemies[1]), 0);
    EXPECT_DOUBLE_EQ(Lost(enemies[2]), 0);
}

TEST_F(TravellingEffectsBattleTest, AFireBallBurstsOnTheFirstEnemyAndStrikesThoseNearIt) {
    auto enemies = Enemies({0.45f, 0.6f, -0.6f});
    Cast("Skill_20", enemies, 1.5f);
    EXPECT_GT(Lost(enemies[0]), 0);
    EXPECT_GT(Lost(enemies[1]), 0);
    EXPECT_DOUBLE_EQ(Lost(enemies[2]), 0);
}

TEST_F(TravellingEffectsBattleTest, AMeteorFallsOnTheTarget) {
    auto enemies = Enemies({0.6f, -0.9f});
    Cast("Skill_24", enemies, 1.5f);
    EXPECT_GT(Lost(enemies[0]), 0);
    EXPECT_DOUBLE_EQ(Lost(enemies[1]), 0);
}

TEST_F(TravellingEffectsBattleTest, ABlueFireBurnsTheFirstEnemyItMeets) {
    auto enemies = Enemies({0.6f, -0.9f});
    Cast("Skill_65", enemies, 2.5f);
    EXPECT_GT(Lost(enemies[0]), 0);
    EXPECT_DOUBLE_EQ(Lost(enemies[1]), 0);
}

} // namespace
