#include "core/popups/csCheckEventPopup.h"

#include "core/popups/PopupScenes.h"
#include "core/popups/csPopupController.h"
#include "engine/Engine.h"

void csCheckEventPopup::CloseObject() {
    csPopupBase::CloseObject();
    // The battle controller is the current scene controller while "SceneBattle" runs.
    if (engine().activeScene() != "SceneBattle") return;
    if (auto* scenes = links::PopupScenes::Get())
        if (auto* manager = scenes->CurrentPopups()) manager->ThirdEventPopup();
}
