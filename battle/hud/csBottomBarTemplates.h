#pragma once
#include <string>

#include "battle/flow/csTownLinks.h"
#include "engine/Ref.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng
class csBattleSceneController;
class csBottomTapController;
class csDragArrowController;
class csHeroButtonController;
class csItemButtonController;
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

/// The scene root the bars stand under: a battle scene's or the town's, one of the two.
struct Roots {
    csBattleSceneController* battle = nullptr;
    eng::Ref<csTownRoot> town;
};

/// The three bars one build made.
struct Bars {
    eng::SceneObject* group = nullptr;
    csBottomTapController* tabs = nullptr;
    csHeroButtonController* heroes = nullptr;
    csItemButtonController* items = nullptr;
};

/// The templates that are not registered yet, and the storage popup over its stand-in.
void RegisterTemplates(eng::Engine& engine);
/// Builds the bars under the UI canvas and hands them to the scene's root; the HP bars of placed
/// heroes go under `hpBarLayer`.
void Build(eng::Engine& engine, eng::SceneObject* ui, csBattleSceneController* root, csStageController* stage,
           csDragArrowController* guide, eng::SceneObject* hpBarLayer);
/// The tab bar over the hero bar, the item bar and the map panel, as the group `name` under
/// `parent`, for either root; the caller hands them to its root. In the town the slots offer
/// the move into the town in place of the battle button.
Bars BuildBars(eng::Engine& engine, eng::SceneObject* parent, const std::string& name, const Roots& roots,
               csStageController* stage, csDragArrowController* guide, eng::SceneObject* hpBarLayer);

} // namespace csBottomBarTemplates
