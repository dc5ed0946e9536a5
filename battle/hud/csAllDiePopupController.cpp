#include "battle/hud/csAllDiePopupController.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/hud/csPopup_HeroSave.h"

csAllDiePopupController::csAllDiePopupController() {
    bind("ButtonActionGem", [this] { ButtonActionGem(); });
    bind("ButtonActionVexoAdd", [this] { ButtonActionVexoAdd(); });
}

void csAllDiePopupController::ButtonActionGem() {
    if (csPopup_HeroSave::ReviveAllForGems()) CloseObject();
}

void csAllDiePopupController::ButtonActionVexoAdd() {
    // The town pays no revive of all: the ad is offered only where one happens.
    if (!csPopup_HeroSave::ReviveAllHere()) return;
    csBattleSceneController::ShowRewardedAd("AllRespawn", "VEXO_AD_RESPAWN_ALL");
    CloseObject();
}
