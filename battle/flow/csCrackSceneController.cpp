/*
 * Adds the crack dungeon's own rules to the common battle controller: it starts the crack waves,
 * asks before leaving and loads the house scene. mIsPlayCrackDungeon is set in Init and cleared by
 * MoveHouseScene, and while it is set the "MoveMent" tag does nothing.
 */
#include "battle/flow/csCrackSceneController.h"

#include "battle/flow/csStageController.h"
#include "core/base/csNumberText.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;

} // namespace

csCrackSceneController::csCrackSceneController() {
    bind("MoveScene", [this] { MoveScene(); });
    bind("MoveHouseScene", [this] { MoveHouseScene(); });
}

void csCrackSceneController::SetInstance() {
    csBattleSceneController::SetInstance();
}

void csCrackSceneController::Init() {
    csBattleSceneController::Init();
    mIsPlayCrackDungeon = true;
    if (Value("HeroSpeedUpState") == "Y") RefreshHeroSpeedUp(true);
}

void csCrackSceneController::Listener(const std::string& tag, const csInfoMap* info,
                                      eng::SceneObject* transform) {
    if (tag == "StartNextWave") {
        if (auto* stage = csStageController::GetInstance()) stage->StartCrackWave();
    } else if (tag == "MoveMent") {
        if (mIsPlayCrackDungeon) return;
        // "Number_12" becomes 12, so MapState_12 is set to "Battle" and MapNumber to "Number_13".
        // Text without a number and the maps listed below count as 0, which leads to "Number_1".
        std::string ago = Value("AgoMapNumber");
        if (ago.rfind("Number_", 0) == 0) ago.erase(0, 7);
        int map = csNumberText::ParseInt32Or(ago, 0);
        for (int special : {6, 7, 10, 11, 19, 30, 31, 32, 33, 34})
            if (map == special) map = 0;
        SetValue("MapState_" + std::to_string(map), "Battle");
        SetValue("MapNumber", "Number_" + std::to_string(map + 1));
        SetValue("StageNumber", "Number_1");
        engine().load("SceneHouse");
    } else {
        // The shop result's cover, the way to item development and the ad offer tags.
        csBattleSceneController::Listener(tag, info, transform);
    }
}

void csCrackSceneController::MoveScene() {
    auto* popups = Popups();
    if (!popups) return;
    // The player's answer may come after this controller is gone, so the callback holds a Ref and
    // tests it before use.
    eng::Ref<csCrackSceneController> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* root = self.get(); root && yes) root->MoveHouseScene();
        },
        LO::String("Text_1_564"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

// The scene change waits for the black cover's callback, or happens at once when there is no
// cover.
void csCrackSceneController::MoveHouseScene() {
    mIsPlayCrackDungeon = false;
    auto* cover = mBlackCoverController.get();
    if (!cover) {
        engine().load("SceneHouse");
        return;
    }
    eng::Ref<csCrackSceneController> self(this);
    cover->ShowBlackCover([self] {
        if (auto* root = self.get()) root->engine().load("SceneHouse");
    });
}
