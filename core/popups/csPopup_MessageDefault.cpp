#include "core/popups/csPopup_MessageDefault.h"

void csPopup_MessageDefault::ShowPopup(csPopupController* popupController, const std::string& message,
                                       const csEventListener::ActionListener& listener) {
    mPopupController = popupController;
    mListener = listener;
    if (auto* label = mMessageText.get()) label->text = message;
}

void csPopup_MessageDefault::CloseObject() {
    // A second press in the same frame must not answer twice.
    if (destroyed()) return;
    auto listener = mListener;
    csPopupBase::CloseObject();
    if (listener) listener();
}
