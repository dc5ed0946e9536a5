/*
 * Turns received chat records into a bounded list of messages. Action_OnReceivedData checks a
 * record's fields and hands them to AddMessage, which drops the oldest entry once the list is
 * full. Arrival changes only the list; labels are written by Initialize and MessageObj.
 */
#include "devtools/ChatManager.h"

#include "core/json/JSONObject.h"
#include "core/logging/Debug.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Widgets.h"

void ChatManager::Initialize() {
    eng::SocketIoSettings s;
    s.IP = csStaticGameSetting::Settings().chatSampleIP;
    s.port = 10101;
    mSocket = std::make_unique<eng::SocketIoClient>();
    mSocket->setSettings(s);
    mSocket->connect();
    if (mMessageStorage.Count() > 0)
        if (auto* label = mMainChatText.get()) label->text = mMessageStorage.Last().mMessage;
}

void ChatManager::Action_OnReceivedData(const std::string& text) {
    if (text.empty()) return;
    const auto node = Raradivav::JSON::JSONObject::Parse(text);
    // Gives null for a missing field, a field that is not a string, or a record that is not an
    // object, so one null check covers all three.
    auto field = [&node](const char* name) -> const Raradivav::JSON::JSONObject* {
        const auto* value = node.IsObject() ? node.GetField(name) : nullptr;
        return value && value->IsString() ? value : nullptr;
    };
    const auto* type = field("msg_type");
    if (!type) {
        Debug::LogWarning("ChatManager: a record without a text msg_type was dropped");
        return;
    }
    const std::string kind = type->Text();
    if (kind == "Normal" || kind == "System") {
        const auto* message = field("msg");
        const auto* nick = field("user_nick");
        // A System message needs no nick and is stored with an empty one.
        if (!message || (kind == "Normal" && !nick)) {
            Debug::LogWarning("ChatManager: a " + kind + " record without its text fields was dropped");
            return;
        }
        AddMessage(kind == "Normal" ? nick->Text() : std::string(), message->Text(), kind);
    }
}

void ChatManager::AddMessage(const std::string& userNick, const std::string& text, const std::string& type) {
    // Making room first keeps the count within the capacity: at 50, entry 0 goes and the new one
    // becomes the 50th.
    if (int(mMessageStorage.Count()) >= mChatCapacity) mMessageStorage.RemoveAt(0);
    mMessageStorage.Add(Message{type, userNick, text});
}

void MessageObj::SetMessage(const Message& message) {
    if (auto* label = mMsgText.get()) label->text = message.mMessage;
}
