/*
 * Fills the yes/no dialog and turns a button press or the back key into one boolean answer. Both
 * paths end in ButtonActionResult, which closes the popup before it calls the listener stored by
 * ShowPopup.
 */
#include "core/popups/csPopup_Choice.h"

csPopup_Choice::csPopup_Choice() {
    // Only the exact text "true" means yes; any other text, such as "True" or an empty one,
    // answers no.
    bindText("ButtonActionResult", [this](const std::string& state) { ButtonActionResult(state == "true"); });
}

void csPopup_Choice::ShowPopup(csPopupController* popupController,
                               const csEventListener::ActionListener_BOOL& listener,
                               const std::string& message, const std::string& positive,
                               const std::string& negative) {
    mPopupController = popupController;
    if (!negative.empty())
        if (auto* label = mNegativeText.get()) label->text = negative;
    if (!positive.empty())
        if (auto* label = mPositiveText.get()) label->text = positive;
    if (auto* label = mMessageText.get()) label->text = message;
    mListener = listener;
}

void csPopup_Choice::ButtonActionResult(bool state) {
    if (destroyed()) return; // answered already this frame
    // Taken before closing: the popup is gone once CloseObject returns.
    auto listener = mListener;
    CloseObject();
    if (listener) listener(state);
}

void csPopup_Choice::ButtonActionEscape() {
    ButtonActionResult(false);
}
