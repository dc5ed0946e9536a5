/*
 * Builds the small scene objects that the stage flow later creates by template path. Each builder
 * makes a root under the given parent, hangs a picture or text on it and, apart from the dark
 * aura, adds the part that ends its life after a set time. Register files the four local builders
 * under their paths, then hands the engine to the chest, dove, crack hazard and pixie classes for
 * theirs.
 */
#include "battle/flow/csStageTemplates.h"

#include <memory>
#include <string>

#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csChristmasPixie.h"
#include "battle/flow/csCrackHazardTemplates.h"
#include "battle/flow/csDoveController.h"
#include "core/screen/csAnimationReceiver.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// The warning tells its listener and then takes itself away.
SceneObject* BuildBossWarning(Engine& engine, SceneObject* parent) {
    // Built for the first warning and shared by all later ones. Both calls sit at 2.0 seconds, the
    // full length of the state, with the listener's event added ahead of the destroy.
    static const auto clip = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->addState("Warning", csStageTemplates::kBossWarningSeconds)
            .call(csStageTemplates::kBossWarningSeconds, "AnimationEventType")
            .call(csStageTemplates::kBossWarningSeconds, "DestroyObject");
        return std::shared_ptr<const eng::AnimatorController>(c);
    }();
    auto* root = engine.createObject("Popup_BossWarning", parent);
    engine.createObject("Text", root)->addComponent<eng::Label>("WARNING");
    root->addComponent<csAnimationReceiver>()->mTag = "BossWarningEnd";
    root->addComponent<csAnimationDestroy>();
    root->addComponent<eng::Animator>()->setController(clip);
    return root;
}

SceneObject* BuildCoin(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("FX_Coin_1shot", parent);
    root->addComponent<eng::Image>("FX_Coin");
    root->addComponent<csTimerDestroy>()->mTime = csStageTemplates::kCoinSeconds;
    return root;
}

// The mark every crack enemy wears; a look only.
SceneObject* BuildDarkAura(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Dark_Aura", parent);
    root->addComponent<eng::Image>("Dark_Aura");
    return root;
}

SceneObject* BuildTowerBoom(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Fx_Tower_Boom", parent);
    root->addComponent<eng::Image>("Fx_Tower_Boom");
    // Uses the coin's 0.6 seconds, so a change to kCoinSeconds also changes how long this effect
    // stays.
    root->addComponent<csTimerDestroy>()->mTime = csStageTemplates::kCoinSeconds;
    return root;
}

// Makes a repeated Register harmless for the four paths above; the classes called after them get
// the engine directly and decide for themselves.
void RegisterOnce(Engine& engine, const std::string& path, Engine::TemplateBuilder builder) {
    if (!engine.hasTemplate(path)) engine.registerTemplate(path, std::move(builder));
}

} // namespace

void csStageTemplates::Register(Engine& engine) {
    RegisterOnce(engine, "Prefabs/popup_new/Popup_BossWarning", BuildBossWarning);
    RegisterOnce(engine, "Prefabs/etc/FX_Coin_1shot", BuildCoin);
    RegisterOnce(engine, "Prefabs/skill/Dark_Aura", BuildDarkAura);
    RegisterOnce(engine, "Prefabs/etc/Fx_Tower_Boom", BuildTowerBoom);
    csChestButtonSetting::RegisterTemplate(engine);
    csDoveController::RegisterTemplate(engine);
    csCrackHazardTemplates::Register(engine);
    csChristmasPixie::RegisterTemplate(engine);
}
