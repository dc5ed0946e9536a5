#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"

class csZavikSimpleChatManager;
namespace eng {
class Engine;
}

namespace drv {

/// The chat rows the chat client receives, as the driver's event lines ("chat [nick] text").
class ChatLines {
public:
    /// Appends the lines received since the last call.
    void take(eng::Engine& engine, std::vector<std::string>& out);
    /// The chat panel's last lines as the short screen ends with them ("" with no chat or no rows).
    static std::string draw(eng::Engine& engine);
    /// Sends a chat line as the panel's send does, without its cool-down; why not, when it cannot.
    static std::optional<std::string> send(eng::Engine& engine, const std::string& text);

private:
    std::shared_ptr<std::vector<std::string>> mLines = std::make_shared<std::vector<std::string>>();
    eng::Ref<csZavikSimpleChatManager> mListening;
};

} // namespace drv
