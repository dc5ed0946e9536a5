#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The hero book's own yes/no dialog, a panel inside the book (the upgrade and the sale ask
/// through it). Its answer hides it, then reaches the pending callback once.
class csPopup_HeroBook_Choice : public csEventReceiver {
public:
    eng::Ref<eng::Label> mMessageLabel, mPositiveLabel, mNegativeLabel;
    csEventListener::ActionListener_BOOL mListener;

    csPopup_HeroBook_Choice();

    /// Shows the dialog; an empty caption keeps the button's last text.
    void ShowPopup(const csEventListener::ActionListener_BOOL& listener, const std::string& message,
                   const std::string& positive, const std::string& negative);
    void ButtonActionResult(bool answer);
};
