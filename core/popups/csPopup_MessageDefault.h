#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "core/popups/csPopupBase.h"

/// The one-button message dialog ("Popup_MessageDefault"); its listener runs once it has closed.
class csPopup_MessageDefault : public csPopupBase {
public:
    eng::Ref<eng::Label> mMessageText;
    csEventListener::ActionListener mListener;

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const std::string& message,
                   const csEventListener::ActionListener& listener);
    /// Closes through the manager, then calls the listener.
    void CloseObject() override;
    void ButtonActionEscape() override { CloseObject(); }
};
