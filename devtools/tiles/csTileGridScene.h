#pragma once

namespace eng {
class Engine;
}

/// A scene of its own for the grid prototype, which the game never opens: a 6 by 4 grid drawn as
/// text rows, a search from the top-left tile to the bottom-right one, a wall that cuts the grid
/// and a walker that steps along the path found.
namespace csTileGridScene {

inline constexpr const char* kScene = "DevTileGrid";

void Register(eng::Engine& engine);

} // namespace csTileGridScene
