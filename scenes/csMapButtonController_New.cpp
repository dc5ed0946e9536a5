/*
 * Builds and runs the world map buttons: seven with the map list in the battle, a single one in
 * the town. AddToBattle and AddToTown look up their parents in the built scene and wire the
 * buttons by method name. A chosen stage goes through OnStageChosen, which tries the running
 * battle first and the town second, while the mine and the tower have entries of their own. Popups
 * and controllers are fetched at the moment of use, and a step whose object is missing is skipped.
 */
#include "scenes/csMapButtonController_New.h"

#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csHouseController.h"
#include "scenes/csLoadingController.h"
#include "scenes/csMapButtonController.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// Takes the popups of whichever scene is current, so the stage selection and the toasts are not
// tied to the battle. Gives null without a current controller, which the callers check.
csPopupController* ScenePopups() {
    auto* root = csGameController::GetCurrent();
    return root ? root->mPopupController.get() : nullptr;
}

void Toast(const char* key) {
    if (auto* popups = ScenePopups()) popups->ShowToastMessage(LO::String(key), 2);
}

bool TutorialDone() {
    return csPlayerSecure::GetInstance()->GetString("TutorialSate") == "Y";
}

// The method text must be one of the names bound in the constructor below. The caption is given as
// a text key, and the converter sits on the same object as the label it serves.
SceneObject* KeyButton(Engine& engine, SceneObject* parent, const char* name, eng::Component* target,
                       const char* method, const char* textKey) {
    auto* object = engine.createObject(name, parent);
    object->addComponent<eng::Button>()->addBinding(target, method);
    auto* label = engine.createObject("Label", object);
    label->addComponent<eng::Label>();
    label->addComponent<csSimpleStringConverter>(textKey);
    return object;
}

} // namespace

csMapButtonController_New::csMapButtonController_New() {
    bind("ButtonAction_BattleField", [this] { ButtonAction_BattleField(); });
    bind("ButtonAction_GoldMine", [this] { ButtonAction_GoldMine(); });
    bind("ButtonAction_Tower", [this] { ButtonAction_Tower(); });
    bind("ButtonAction_Dungeon", [this] { ButtonAction_Dungeon(); });
    bind("ButtonAction_Event", [this] { ButtonAction_Event(); });
    bind("ButtonActionHouseMove", [this] { ButtonActionHouseMove(); });
    bind("ButtonAction_MapList", [this] { ButtonAction_MapList(); });
}

// Static, so the popup's callback needs no pointer to the button panel. An empty key changes
// nothing. The battle's stage is asked for first, and the town is tried just when there is none.
void csMapButtonController_New::OnStageChosen(const std::string& stageKey) {
    Debug::Log("Stage chosen: " + stageKey);
    if (stageKey.empty()) return;
    if (auto* stage = csStageController::GetInstance()) {
        stage->ChangeStage(stageKey);
        return;
    }
    // From the town the battle opens on the chosen stage (it starts the most recent normal one).
    if (auto* town = csHouseController::GetInstance()) {
        csStageManager::SetRecentNormalStage(stageKey);
        town->ButtonActionMainMove();
    }
}

void csMapButtonController_New::ButtonAction_BattleField() {
    if (auto* popups = ScenePopups())
        popups->ShowPopup_BattleFieldInfo([](const std::string& key) { OnStageChosen(key); });
}

// The stage is looked up when the level is chosen, so nothing is held while the popup is open. An
// empty level starts no run.
void csMapButtonController_New::ButtonAction_GoldMine() {
    if (auto* popups = csMainGameController::GetMainPopups())
        popups->ShowPopup_GoldMineEnter([](const std::string& level) {
            if (auto* stage = csStageController::GetInstance(); stage && !level.empty())
                stage->SettingMap_GoldMine(level);
        });
}

void csMapButtonController_New::ButtonAction_Tower() {
    // The stage's own opening clears the tree flag, so that the run is the castle's.
    if (auto* stage = csStageController::GetInstance()) {
        stage->ButtonActionCastleBattle();
        return;
    }
    // With no stage to open the run, the tower popup is shown directly.
    if (auto* popups = csMainGameController::GetMainPopups()) popups->ShowPopup_Tower();
}

void csMapButtonController_New::ButtonAction_Dungeon() {
    Toast("Text_1_2307");
}

void csMapButtonController_New::ButtonAction_Event() {
    Toast("Text_1_2307");
}

// Two checks come before the move. Until the tutorial is done, the press only tells the guide
// "TutorialEnd". After that, the current stage must have a row in the StageLevel table, or the
// press ends in a toast.
void csMapButtonController_New::ButtonActionHouseMove() {
    if (!TutorialDone()) {
        if (auto* root = mMainController.get())
            if (auto* guide = root->mTutorialListener.get()) guide->Listener("TutorialEnd");
        return;
    }
    const std::string current = csStageManager::GetCurrentStage();
    if (!csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel, current)) {
        Toast("Text_1_259");
        return;
    }
    mIsSceneMove = true;
    auto* cover = mBlackCover.get();
    // Without a cover there is no fade to wait for, so the town loads at once.
    if (!cover) {
        engine().load("SceneHouse");
        return;
    }
    // The panel may be gone by the time the cover calls back. The Ref then gives null and no scene
    // is loaded, where a captured this would dangle.
    eng::Ref<csMapButtonController_New> self(this);
    cover->ShowBlackCover([self] {
        if (auto* panel = self.get()) panel->engine().load("SceneHouse");
    });
}

void csMapButtonController_New::ButtonAction_MapList() {
    if (auto* list = mMapList.get()) list->setActive(!list->activeSelf());
}

void csMapButtonController_New::Listener(const std::string& tag, const csInfoMap*, SceneObject*) {
    if (tag != "MoveMent") return;
    // The cover is held by its csBlackCover type, so the cast is what reaches the component and
    // its object. An empty Ref stays null through the cast and is skipped.
    if (auto* cover = dynamic_cast<eng::Component*>(mBlackCover.get())) cover->gameObject()->setActive(false);
    if (TutorialDone())
        if (auto* stage = csStageController::GetInstance()) stage->callMethod("CreateCrackEnemySetting");
}

// Finds its objects by name, so the scene must be built already; without the battle root or
// Canvas_UI nothing is created. A missing stage only skips the overlay at the end. Each call that
// gets past the checks adds another panel, so call it once per scene.
void csMapButtonController_New::AddToBattle(Engine& engine) {
    auto* root = engine.find("GameController")
                     ? engine.find("GameController")->getComponent<csMainGameController>()
                     : nullptr;
    auto* ui = engine.find("Canvas_UI");
    if (!root || !ui) return;
    auto* stageObject = engine.find("StageController");
    auto* stage = stageObject ? stageObject->getComponent<csStageController>() : nullptr;

    auto* panel = engine.createObject("WorldMap", ui);
    auto* buttons = panel->addComponent<csMapButtonController_New>();
    buttons->mMainController = root;
    buttons->mBlackCover = root->mBlackCoverController;
    KeyButton(engine, panel, "Button_BattleField", buttons, "ButtonAction_BattleField", "Map_BattleField");
    KeyButton(engine, panel, "Button_Maps", buttons, "ButtonAction_MapList", "Map_List");
    KeyButton(engine, panel, "Button_GoldMine", buttons, "ButtonAction_GoldMine", "Map_GoldMine");
    KeyButton(engine, panel, "Button_Tower", buttons, "ButtonAction_Tower", "Map_Tower");
    KeyButton(engine, panel, "Button_Dungeon", buttons, "ButtonAction_Dungeon", "Map_Dungeon");
    KeyButton(engine, panel, "Button_MapEvent", buttons, "ButtonAction_Event", "Map_Event");
    KeyButton(engine, panel, "Button_Town", buttons, "ButtonActionHouseMove", "Map_Town");
    csTemplateParts::Place(panel, {0, 0.5f}, {240, 400}, {220, 50}, {0, -56});

    auto* list = csMapButtonController::Create(engine, panel, root);
    buttons->mMapList = list->gameObject();
    // The root knows the list only as csMapButtons, so the Ref is given the list's own liveness to
    // follow.
    root->mMapButtonController = eng::Ref<csMapButtons>(list, list->liveness());
    // The map move's overlay is the stage's own: its caption tells the stage "MoveMap" when the
    // move is done, and the stage hides it.
    if (stage)
        if (auto* moving = stage->mLoadingController.get()) {
            auto* caption = moving->getComponent<csLoadingController>();
            // An overlay that already has its caption keeps it along with its listener, so a
            // second one is not added.
            if (!caption) {
                caption = moving->addComponent<csLoadingController>();
                caption->mLoadingLabel =
                    engine.createObject("Caption", moving)->addComponent<eng::Label>("MOVING");
                caption->mListener = stage;
            }
            list->mLoadingObj = moving;
            // The cover is a child of the overlay, so it goes out of sight with it when the stage
            // hides the overlay. The list switches both on when a move starts.
            list->mBlackCover = engine.createObject("Cover", moving);
            list->mBlackCover->addComponent<eng::Image>("Ui_BlackCover");
        }
}

// Without the bottom bar nothing is built. Only the stage selection gets a button here, so
// mMainController and mMapList stay empty. The cover is borrowed from the town's controller when
// there is one.
void csMapButtonController_New::AddToTown(Engine& engine) {
    auto* bottom = engine.find("Canvas_UI/Safe/Bottom");
    if (!bottom) return;
    auto* panel = engine.createObject("WorldMap", bottom);
    auto* buttons = panel->addComponent<csMapButtonController_New>();
    if (auto* object = engine.find("GameController"))
        if (auto* town = object->getComponent<csHouseController>())
            buttons->mBlackCover = town->mBlackCoverController;
    KeyButton(engine, panel, "Button_BattleField", buttons, "ButtonAction_BattleField", "Map_BattleField");
    // Beside the battle button at the bottom of the town.
    csTemplateParts::Place(panel, {1, 0}, {240, 100}, {220, 80}, {0, 0});
}
