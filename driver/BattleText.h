#pragma once
#include <string>
#include <vector>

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
/// lower case, "*" for several in one cell, "+" for a letter of two, ":" the attack field's edges)
/// and a table of the units (letter, hero name or enemy key, kind, x, y, whole HP, state, target's
/// letter). A unit keeps its letter while it is on the field; a new one takes the first free.
/// Empty when the scene has no stage.
std::string drawBattle(eng::Engine& engine);

/// The town of the current scene as text: its heroes (name, x, walking or held, the village job
/// with its time or "done" when its pay waits) and the bottom bars. Empty outside the town.
std::string drawTown(eng::Engine& engine);

/// What happened in the battle since the last call, one line each: the boss warning, the boss's
/// arrival with its timer, the boss timer running out, a boss beaten and the stage cleared with
/// what it paid, a hero's fall with its revive time, the whole team down, a chest dropped, a
/// hero's level-up. The first call after a battle opens only takes note of it.
std::vector<std::string> battleEvents(eng::Engine& engine);

} // namespace drv
