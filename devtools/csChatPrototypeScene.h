#pragma once

namespace eng {
class Engine;
}

/// A scene of its own for the chat prototypes, which the game never opens: the sample client
/// connected to the prototype chat server, a line to send, and the prototype list of what came back.
namespace csChatPrototypeScene {

inline constexpr const char* kScene = "DevChatPrototypes";

void Register(eng::Engine& engine);

} // namespace csChatPrototypeScene
