/*
 * Shows and hides one reusable busy message, with an optional timed hide that goes through the
 * same SetOff as a manual one.
 */
#include "core/popups/csPopup_Indicator.h"

#include "engine/SceneObject.h"

csPopup_Indicator::csPopup_Indicator() {
    bind("SetOff", [this] { SetOff(); });
}

void csPopup_Indicator::ShowPopup(const std::string& message, float delay,
                                  const csEventListener::ActionListener& closeListener) {
    if (closeListener) mCloseEventListener = closeListener;
    if (auto* label = mMessage.get()) label->text = message;
    gameObject()->setActive(true);
    if (delay > 0) {
        cancelInvoke("SetOff");
        invoke("SetOff", delay);
    }
}

void csPopup_Indicator::SetOff() {
    cancelInvoke("SetOff");
    gameObject()->setActive(false);
    if (!mCloseEventListener) return;
    // Taken out and cleared before the call, so a listener that shows the indicator again can
    // store a new one.
    auto listener = std::move(mCloseEventListener);
    mCloseEventListener.clear();
    listener();
}
