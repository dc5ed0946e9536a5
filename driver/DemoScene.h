#pragma once

namespace eng {
class Engine;
}

namespace drv {

/// The scene the driver shows until the game registers its own.
inline constexpr const char* kDemoScene = "DriverDemo";

/// Registers the demo scene: a label, a counting button, a locked button, a name field, a slider,
/// a toggle, and a status line counting back presses and taps.
void registerDemoScene(eng::Engine& engine);

} // namespace drv
