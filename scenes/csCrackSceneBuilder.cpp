/*
 * Assembles the crack battle scene by adding a gate, its health bar, a cover and an exit button to
 * the shared battle body. The root controller is made first because the body, cover and exit
 * button are all wired to it.
 */
#include "scenes/csCrackSceneBuilder.h"

#include "battle/flow/csBattleSettings.h"
#include "battle/flow/csCrackSceneController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csBattleSceneTemplates.h"
#include "battle/units/csCrackSealer.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csPopupCrackDungeonCover.h"

void csCrackSceneBuilder::BuildSceneCrack(eng::Engine& engine) {
    csBattleSceneTemplates::RegisterTemplates(engine);
    auto* popups = csPopupTemplates::CreatePopupLayer(engine);
    auto* root = engine.createObject("GameController")->addComponent<csCrackSceneController>();
    root->mPopupController = popups;
    auto* stage = csBattleSceneTemplates::BuildBattleBody(engine, root);
    stage->mSceneType = "CrackBattle";

    // The gate stands in the middle of the field; the enemies come at it from both sides.
    auto* gateObject = engine.createObject("CrackSealer", engine.find("Field"));
    // "Field" and "Canvas_UI" are found by name and not created here, so they must exist before
    // the gate and its bar are placed.
    gateObject->setLocalPosition({0, 0.02f, 0});
    auto* gate = gateObject->addComponent<csCrackSealer>();
    auto* ui = engine.find("Canvas_UI");
    auto* gateBar = engine.createObject("SealerHp", ui);
    gate->mHpBarSliderImage = engine.createObject("Bar", gateBar)->addComponent<eng::Image>("Ui_Hp_Red");
    gate->mHpBarText = engine.createObject("Text", gateBar)->addComponent<eng::Label>();
    root->mCrackSealer = gate;

    auto* cover = csPopupCrackDungeonCover::Create(engine, ui);
    cover->mCrackController = root;
    // Cover and root refer to each other; this reference is typed as csCrackCover and carries the
    // cover's own liveness.
    root->mCrackCoverController = eng::Ref<csCrackCover>(cover, cover->liveness());

    engine.createObject("Button_Exit", ui)->addComponent<eng::Button>()->addBinding(root, "MoveScene");
}
