#pragma once

namespace eng {
class Engine;
}

/// A scene of its own for the tile map data and its pointer, which the game never opens: a 4 by 3
/// painting grid drawn with the immediate-mode GUI, where a press on a cell lays a tile there or
/// takes it away, with the pointer's cell and button state shown beside it.
namespace csTileMapScene {

inline constexpr const char* kScene = "DevTileMap";

void Register(eng::Engine& engine);

} // namespace csTileMapScene
