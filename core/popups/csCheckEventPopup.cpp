#include "core/popups/csCheckEventPopup.h"

#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "engine/Engine.h"

void csCheckEventPopup::CloseObject() {
    csPopupBase::CloseObject();
    // The battle controller is the current scene controller while "SceneBattle" runs.
    if (engine().activeScene() != "SceneBattle") return;
    if (auto* controller = csGameController::GetCurrent())
        if (auto* manager = controller->mPopupController.get()) manager->ThirdEventPopup();
}
