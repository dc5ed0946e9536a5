#pragma once
#include <string>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/json/JSONObject.h"
#include "core/links/ServiceLink.h"

class csPopupController;

namespace links {

/// What the launch needs of screens and services that come with later parts of the game: the chat
/// client's message list and blocked users (`csZavikSimpleChatManager`) and the nickname screen
/// (`csPopupController::ShowPopup_NickNameSet` with `csPopup_NickNameSet::SetListener`). Each is
/// provided through `ServiceLink`; the launch copes with none.
struct LaunchServices {
    class Chat {
    public:
        virtual ~Chat() = default;
        /// True when the user is in the blocked-user list.
        virtual bool IsVanUser(const std::string& userId) = 0;
        /// Appends records ("UserID", "UserNick", "vevivPoint", "MessageType", "UserMessage",
        /// "CREATE_DT") to the message list shown by the chat panel, in the given order.
        virtual void AppendMessages(const std::vector<Raradivav::JSON::StringMap>& records) = 0;
        virtual void TryTo_Report_Refresh() {}
    };

    class NickName {
    public:
        virtual ~NickName() = default;
        /// Opens the nickname screen on top of the manager's stack; the listener hears true once
        /// the nickname was changed, false when the screen closed without a change.
        virtual void ShowPopup_NickNameSet(csPopupController* popups,
                                           const csEventListener::ActionListener_BOOL& listener) = 0;
    };

    static Chat* GetChat() { return ServiceLink<Chat>::Get(); }
    static NickName* GetNickName() { return ServiceLink<NickName>::Get(); }
};

} // namespace links
