#include "driver/ChatLines.h"

#include "engine/Engine.h"
#include "social/csZavikSimpleChatManager.h"

namespace drv {

void ChatLines::take(eng::Engine&, std::vector<std::string>& out) {
    // The client is made by the launch or the panel, and again after its object was destroyed.
    auto* chat = csZavikSimpleChatManager::Existing();
    if (chat && chat != mListening.get()) {
        mListening = chat;
        chat->OnReceivedDataString.add([lines = mLines](const ZavikSocketData& row) {
            const std::string kind = row.MessageType == "NormalChat" ? "" : " (" + row.MessageType + ")";
            lines->push_back("chat" + kind + " [" + row.UserNick + "] " + row.UserMessage);
        });
    }
    out.insert(out.end(), mLines->begin(), mLines->end());
    mLines->clear();
}

std::optional<std::string> ChatLines::send(eng::Engine&, const std::string& text) {
    auto* chat = csZavikSimpleChatManager::Existing();
    if (!chat) return std::string("the game has no chat yet");
    if (text.empty()) return std::string("usage: chat TEXT");
    if (!chat->Send(text, "NormalChat", "")) return std::string("the chat is not connected");
    return std::nullopt;
}

} // namespace drv
