#pragma once

namespace eng {
class Engine;
}

/// A scene of its own for the developer test components, which the game never opens: the probes
/// on one object, a text to escape and decode again, and the shared XML loader's answer for a
/// file name.
namespace csTestComponentsScene {

inline constexpr const char* kScene = "DevTestComponents";

void Register(eng::Engine& engine);

} // namespace csTestComponentsScene
