#pragma once

namespace eng {
class Engine;
}

/// A scene of its own for the sprite hierarchy checker, which the game never opens: a small screen
/// and field of pictures, some of them missing or blank, the checker's three actions as buttons and
/// its report beside them.
namespace csSpriteCheckerScene {

inline constexpr const char* kScene = "DevSpriteChecker";

void Register(eng::Engine& engine);

} // namespace csSpriteCheckerScene
