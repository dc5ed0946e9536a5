#pragma once

namespace eng {
class Engine;
}

/// The scene of the toolkit's demo shooter, which the game never opens: the map, the slimes, the
/// player with its joystick, the life indicator and the log example panel, with a line that counts
/// what is on the field.
namespace csDemoShooterScene {

inline constexpr const char* kScene = "MLogExample_game";

/// Registers the scene and the templates it spawns ("Slime", "FileBall", the map screen).
void Register(eng::Engine& engine);

} // namespace csDemoShooterScene
