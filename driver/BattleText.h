#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace drv {

/// Field x shown by the strip, in world units: the attack field and the walk-in on both sides.
inline constexpr float kStripLeft = -2.0f;
inline constexpr float kStripRight = 2.0f;
/// Cells of the strip; one cell is (right − left) ÷ (cells − 1) world units.
inline constexpr int kStripCells = 61;

/// The battle of the current scene as text: a HUD line (stage name, kill gauge, boss timer, gold,
/// gems, speed), a strip of the field to scale with a letter per unit (heroes upper case, enemies
/// lower case, "*" for several in one cell, ":" the attack field's edges) and a table of the units
/// (letter, key, kind, x, y, HP, state, target). Empty when the scene has no stage.
std::string drawBattle(const eng::Engine& engine);

} // namespace drv
