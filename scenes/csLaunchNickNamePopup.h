#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "scenes/LaunchLinks.h"

namespace eng {
class Engine;
}

/// The nickname screen of a new player's launch ("Popup_NickNameSet"), until the settings screens
/// bring their own: a text field, an OK button that asks the game server for the name and a close
/// button. The listener hears true once the server took the name (stored as "UserNickName", with
/// non-ASCII characters as "\uXXXX"), false when the screen is closed without one.
class csLaunchNickNamePopup : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_NickNameSet";

    eng::Ref<eng::InputField> mNickNameInput;
    eng::Ref<eng::Label> mMessageLabel;

    csLaunchNickNamePopup();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csEventListener::ActionListener_BOOL& listener);
    void ButtonActionOK();
    void ButtonActionEscape() override;

    /// UTF-8 text with every character above ASCII written as "\uXXXX" (pairs above U+FFFF).
    static std::string EncodeNonAsciiCharacters(const std::string& text);

    /// Registers the screen's template and offers it as the launch's nickname screen.
    static void Register(eng::Engine& engine);

private:
    void Finish(bool changed);

    csEventListener::ActionListener_BOOL mListener;
    bool mWaiting = false;
};
