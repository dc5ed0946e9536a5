#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "core/popups/csPopupBase.h"

/// The yes/no dialog ("Popup_Choice"). It leaves the stack before the answer runs, so a popup that
/// the answer opens lands on top.
class csPopup_Choice : public csPopupBase {
public:
    eng::Ref<eng::Label> mMessageText;
    eng::Ref<eng::Label> mPositiveText;
    eng::Ref<eng::Label> mNegativeText;
    csEventListener::ActionListener_BOOL mListener;

    /// Binds "ButtonActionResult" (argument "true" or "false") for the two buttons.
    csPopup_Choice();

    using csPopupBase::ShowPopup;
    /// An empty caption keeps the template's own.
    void ShowPopup(csPopupController* popupController, const csEventListener::ActionListener_BOOL& listener,
                   const std::string& message, const std::string& positive, const std::string& negative);
    /// Closes, then answers.
    void ButtonActionResult(bool state);
    /// The back key answers no.
    void ButtonActionEscape() override;
};
