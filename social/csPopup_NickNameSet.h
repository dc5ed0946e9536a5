#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// "Popup_NickNameSet": the player picks a nickname, checked here for length and forbidden
/// characters, then set by the game server ("user/setNick") and stored as "UserNickName" once the
/// server agrees. The launch opens it for a new player with a result callback; the settings open it
/// without one. The popup stays open after a success: closing it is its opener's business.
class csPopup_NickNameSet : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_NickNameSet";
    /// How long the notice line stays after the last message.
    static constexpr float kNoticeSeconds = 3;

    eng::Ref<eng::Label> mNoticeLabel;
    eng::Ref<eng::InputField> mNickNameInput;
    bool mPopupSate = false;
    bool mIsProcessing = false;
    csEventListener::ActionListener_BOOL mListener;

    csPopup_NickNameSet();

    /// Stores the callback and prefills the input with a random name.
    void SetListener(const csEventListener::ActionListener_BOOL& listener);
    void ButtonActionRandom();
    void ButtonActionNickNameCreate();
    static bool CheckingSpecialText(const std::string& text);
    void ShowMessage(const std::string& text);
    void HideMessage();
    bool CheckNetwork();
    /// Closed without a name set while a result callback waits, the callback hears false.
    void CloseObject() override;

    /// Length in UTF-16 units, as the name's length is counted.
    static std::size_t Utf16Length(const std::string& utf8);
    /// UTF-8 text with every character above ASCII written as "\uXXXX", as names are stored.
    static std::string EncodeNonAsciiCharacters(const std::string& text);

    static void RegisterTemplate(eng::Engine& engine);

private:
    /// The request had no answer within the client's deadline (it may never have been sent).
    void NoAnswer();
    void OnAnswer(const std::string& status);
};
