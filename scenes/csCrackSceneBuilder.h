#pragma once

namespace eng {
class Engine;
}

/// The crack dungeon scene "SceneCrack": the battle scene's body under the crack root, with the
/// stage in its crack mode, the gate the heroes defend, the stage cover and the exit button.
namespace csCrackSceneBuilder {

void BuildSceneCrack(eng::Engine& engine);

} // namespace csCrackSceneBuilder
