#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "devtools/SingletonLocal.h"
#include "devtools/csObservableList.h"
#include "engine/Ref.h"
#include "engine/SocketIo.h"

namespace eng {
class Label;
}

/// One chat message of the prototype.
struct Message {
    std::string mType, mUserNick, mMessage;
};

/// A chat prototype the game does not use: keeps the last 50 messages it is handed and shows the
/// newest one when initialised.
class ChatManager : public SingletonLocal<ChatManager> {
public:
    int ChatCapacity() const { return mChatCapacity; }
    const csObservableList<Message>& MessageStorage() const { return mMessageStorage; }

    /// Connects its own client to the prototype chat host on port 10101 and shows the newest message.
    void Initialize();
    /// Stores a received {"msg_type", "user_nick", "msg"} record: "Normal" and "System" only.
    void Action_OnReceivedData(const std::string& text);
    void AddMessage(const std::string& userNick, const std::string& text, const std::string& type);
    void InitUser_ChatServer() {}
    void SendSocketMessage(const std::string&, const std::string&, const std::string&) {}

    int mChatCapacity = 50;
    eng::Ref<eng::Label> mMainChatText;

private:
    csObservableList<Message> mMessageStorage;
    std::unique_ptr<eng::SocketIoClient> mSocket;
};

/// One row of the prototype's list.
class MessageObj : public eng::Component {
public:
    void SetMessage(const Message& message);
    eng::Ref<eng::Label> mMsgText;
};
