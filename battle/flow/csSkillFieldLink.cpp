/*
 * Lets skill code reach the heroes and enemies of the running battle through one Field per engine,
 * which looks up the stage and the factory at each call.
 */
#include "battle/flow/csSkillFieldLink.h"

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/skills/csSkillBattleField.h"
#include "engine/Engine.h"

namespace {

struct Field : csSkillBattleField {
    // This is the stage's own list, which shrinks when heroes die; null without a stage.
    std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override {
        auto* stage = csStageController::GetInstance();
        return stage ? &stage->mHeroObj : nullptr;
    }
    const std::vector<eng::Ref<csEnemyBase>>* EnemyContainer() override {
        auto* factory = csMonsterFactoryController::GetInstance();
        return factory ? &factory->GetMonsterAll() : nullptr;
    }
};

} // namespace

void csSkillFieldLink::Provide() {
    links::ServiceLink<csSkillBattleField>::Provide(
        []() -> csSkillBattleField* { return &eng::Engine::current().runScoped<Field>(); });
}
