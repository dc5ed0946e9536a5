/*
 * Keeps the text chat's incoming rows for the driver and sends its outgoing ones. A listener on
 * the current chat client appends each row to a shared list, which take empties into the caller's
 * events, so take has to run regularly. draw and send keep nothing of their own and ask for the
 * client anew.
 */
#include "driver/ChatLines.h"

#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "social/csZavikSimpleChatManager.h"

namespace drv {

void ChatLines::take(eng::Engine&, std::vector<std::string>& out) {
    // The client is made by the launch or the panel, and again after its object was destroyed.
    auto* chat = csZavikSimpleChatManager::Existing();
    // A client made after the old one was destroyed is a different object, so it gets its own
    // listener; the same one is never joined twice, which would double the lines.
    if (chat && chat != mListening.get()) {
        mListening = chat;
        // The lambda holds the list by shared pointer, so a row may still arrive after this object
        // is gone.
        chat->OnReceivedDataString.add([lines = mLines](const ZavikSocketData& row) {
            const std::string kind = row.MessageType == "NormalChat" ? "" : " (" + row.MessageType + ")";
            lines->push_back("chat" + kind + " [" + row.UserNick + "] " + row.UserMessage);
        });
    }
    out.insert(out.end(), mLines->begin(), mLines->end());
    mLines->clear();
}

std::string ChatLines::draw(eng::Engine&) {
    auto* chat = csZavikSimpleChatManager::Existing();
    if (!chat || chat->mMessageContainer.empty()) return {};
    // As many as the panel's preview and its first page show.
    constexpr std::size_t kLast = 5;
    const auto& rows = chat->mMessageContainer;
    auto field = [](const csZavikSimpleChatManager::ChatRow& row, const char* key) {
        const std::string* value = row.Find(key);
        return value ? *value : std::string();
    };
    std::string out = "chat:\n";
    // With 8 rows the loop starts at 3 and shows rows 3 to 7; with 5 or fewer it starts at 0, as
    // the unsigned subtraction would wrap.
    for (std::size_t i = rows.size() > kLast ? rows.size() - kLast : 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const std::string message = plainText(field(row, "UserMessage"));
        if (field(row, "MessageType") == "System") {
            out += "  " + message + "\n";
            continue;
        }
        std::string nick = field(row, "UserNick");
        if (nick.empty()) nick = field(row, "UserID");
        out += "  " + plainText(nick) + ": " + message + "\n";
    }
    return out;
}

std::optional<std::string> ChatLines::send(eng::Engine&, const std::string& text) {
    auto* chat = csZavikSimpleChatManager::Existing();
    if (!chat) return std::string("the game has no chat yet");
    if (text.empty()) return std::string("usage: chat TEXT");
    if (!chat->Send(text, "NormalChat", "")) return std::string("the chat is not connected");
    return std::nullopt;
}

} // namespace drv
