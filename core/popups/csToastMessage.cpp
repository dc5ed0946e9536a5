/*
 * Shows and hides the toast's object; the hide is scheduled by name, so the bound name must match
 * the invoked one.
 */
#include "core/popups/csToastMessage.h"

#include "engine/SceneObject.h"

csToastMessage::csToastMessage() {
    bind("HideToastMessage", [this] { HideToastMessage(); });
}

void csToastMessage::ShowToastMessage(const std::string& text, float seconds) {
    if (auto* label = mMessageLabel.get()) label->text = text;
    // An older toast's pending hide would cut the new one short.
    cancelInvoke("HideToastMessage");
    invoke("HideToastMessage", seconds);
    gameObject()->setActive(false);
    gameObject()->setActive(true);
}

void csToastMessage::HideToastMessage() {
    gameObject()->setActive(false);
}
