#pragma once

namespace eng {
class Engine;
}

namespace drv {

class Driver;

/// Connects the driver to the game: the popups, toast and busy indicator of the current scene's
/// popup manager, the texts of keyed labels in the player's language, failed requests, and why the
/// game ended when the player did not choose to quit.
void attachGame(eng::Engine& engine, Driver& driver);

} // namespace drv
