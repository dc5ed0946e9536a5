#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The scene's busy indicator: one object that is shown and hidden, never made per use. Its close
/// listener runs once, at the next hide.
class csPopup_Indicator : public eng::Component {
public:
    eng::Ref<eng::Label> mMessage;
    csEventListener::ActionListener mCloseEventListener;

    csPopup_Indicator();

    /// Shows the message. A delay above 0 hides it after that many seconds (replacing a pending
    /// hide); 0 or less shows it until hidden and leaves a pending hide in place. A given close
    /// listener replaces the stored one; none keeps it.
    void ShowPopup(const std::string& message, float delay,
                   const csEventListener::ActionListener& closeListener = {});
    /// Hides and runs the close listener once.
    void SetOff();
    void HideIndicator() { SetOff(); }
};
