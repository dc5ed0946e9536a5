/*
 * Small helpers for chest slots that keep no state: they read stored values, switch parts of a
 * face and reach sound, popups and clock through the shared managers.
 */
#include "battle/hud/csChestSlotParts.h"

#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "state/playerdata/csPlayerSecure.h"

namespace csChestSlotParts {

long long Number(const std::string& text) {
    return csNumberText::ParseInt64(text).value_or(0);
}

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}

void Click() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
}

csPopupController* ScenePopups() {
    auto* scene = csGameController::GetCurrent();
    // Between scenes there may be no current scene; Toast then shows nothing.
    return scene ? scene->mPopupController.get() : nullptr;
}

void Toast(const std::string& key) {
    if (auto* popups = ScenePopups()) popups->ShowToastMessage(LO::UILabelString(key), 2);
}

bool Online() {
    return csTimerCheckedUtill::GetInstance()->CheckNetwork();
}

bool TutorialRunning() {
    // Anything but "Y" counts as running, an empty value included.
    return csSecureText::Value("TutorialSate") != "Y";
}

} // namespace csChestSlotParts
