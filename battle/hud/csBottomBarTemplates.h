#pragma once

namespace eng {
class Engine;
class SceneObject;
} // namespace eng
class csBattleSceneController;
class csDragArrowController;
class csMainGameController;
class csStageController;

/// The bottom bars of the battle scene and the templates they create: the tab bar over the hero
/// bar, the item bar and the map panel; the hero's floating HP bar "Ui_Hero_Hp", the level-up
/// effect "Lvup" and the extra chest storage popup.
namespace csBottomBarTemplates {

/// UI pixels of one slot of the bars and of the gap between two.
inline constexpr float kCellWidth = 140;
inline constexpr float kSpacing = 10;
/// Hero slots in the hero bar: the most a player can unlock.
inline constexpr int kHeroSlotCount = 12;

/// The templates that are not registered yet, and the storage popup over its stand-in.
void RegisterTemplates(eng::Engine& engine);
/// Builds the bars under the UI canvas and hands them to the scene's root; the HP bars of placed
/// heroes go under `hpBarLayer`.
void Build(eng::Engine& engine, eng::SceneObject* ui, csBattleSceneController* root, csStageController* stage,
           csDragArrowController* guide, eng::SceneObject* hpBarLayer);

} // namespace csBottomBarTemplates
