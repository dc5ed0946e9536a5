#pragma once
#include <optional>
#include <string>

namespace eng {
class Engine;
}

namespace drv {

/// The debug overlay's windows as text, as the last GUI pass drew them; empty when none is drawn.
std::string overlayText(eng::Engine& engine);
/// Queues the input of "press TEXT", "drag TEXT DX DY" or "type TEXT" for the overlay's next pass;
/// an error when the command or its control is unknown.
std::optional<std::string> overlayCommand(eng::Engine& engine, const std::string& line);

} // namespace drv
