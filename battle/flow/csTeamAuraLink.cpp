/*
 * Lends the team auras pointers to numbers that live in the stage and skill controllers, so that
 * an aura changes them in place. Provide installs only a getter, which fetches the engine-scoped
 * Field when asked. Each accessor looks its owner up anew and gives null without one, so a pointer
 * must not outlive the battle scene.
 */
#include "battle/flow/csTeamAuraLink.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csStageController.h"
#include "battle/skills/csHeroSkillController.h"
#include "battle/units/csTeamAuras.h"
#include "engine/Engine.h"

namespace {

struct Field : csTeamAuraField {
    float* HeroRefreshHpTime() override {
        auto* stage = csStageController::GetInstance();
        return stage ? &stage->mHeroRefreshHpTime : nullptr;
    }
    float* HeroRefreshHpAdd() override {
        auto* stage = csStageController::GetInstance();
        return stage ? &stage->mHeroRefreshHpAdd : nullptr;
    }
    float* BoxGetPerAdd() override {
        auto* stage = csStageController::GetInstance();
        // The chest value needs a running battle scene as well as a stage controller.
        return stage && csBattleSceneController::GetBattleSceneController() ? &stage->mBoxGetPerAdd : nullptr;
    }
    float* SkillAdd() override {
        auto* skills = Skills();
        return skills ? &skills->mSkillAdd : nullptr;
    }
    float* ResistDown() override {
        auto* skills = Skills();
        return skills ? &skills->mResistDown : nullptr;
    }
    static csHeroSkillController* Skills() {
        auto* root = csBattleSceneController::GetBattleSceneController();
        return root ? root->mSkillController.get() : nullptr;
    }
};

} // namespace

void csTeamAuraLink::Provide() {
    links::ServiceLink<csTeamAuraField>::Provide(
        []() -> csTeamAuraField* { return &eng::Engine::current().runScoped<Field>(); });
}
