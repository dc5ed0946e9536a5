#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csPopupController;

/// What the chest slots of the item bar and of the extra storage share: their player values,
/// their faces' parts, their click and their toasts.
namespace csChestSlotParts {

/// A stored number; no number reads as 0.
long long Number(const std::string& text);
/// Shows or hides a part of the face; a part the template lacks is skipped.
void Show(const eng::Ref<eng::SceneObject>& object, bool shown);
/// The button sound.
void Click();
/// The current scene's popup manager, or none.
csPopupController* ScenePopups();
/// The text of the key for two seconds, on the current scene's toast.
void Toast(const std::string& key);
/// The network check of the game clock.
bool Online();
/// The first tutorial has not been finished.
bool TutorialRunning();

} // namespace csChestSlotParts
