#pragma once

namespace eng {
class Engine;
}

/// A scene of its own for the lucky box's result, which nothing in the game opens: one button a
/// stage level opens the result as a cleared stage of that level would show it.
namespace csLuckyBoxResultScene {

inline constexpr const char* kScene = "DevLuckyBoxResult";

void Register(eng::Engine& engine);

} // namespace csLuckyBoxResultScene
