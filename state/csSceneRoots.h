#pragma once
#include "core/csGameController.h"
#include "engine/Engine.h"

class csPopupController;

/// The popup managers of the town and battle roots, where the player data store shows its fatal
/// toast. Until the town and battle controllers are in the game, the current scene controller
/// stands for them while its scene is "SceneHouse" or "SceneBattle"; then these become
/// `csHouseController::GetInstance()` and `csMainGameController::GetInstance()`.
namespace csSceneRoots {

inline csPopupController* PopupControllerWhileIn(const char* scene) {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine || engine->activeScene() != scene) return nullptr;
    auto* controller = csGameController::GetCurrent();
    return controller ? controller->mPopupController.get() : nullptr;
}

/// The town's popup manager while the town is the current scene, else none.
inline csPopupController* HousePopupController() {
    return PopupControllerWhileIn("SceneHouse");
}
/// The battle scene's popup manager while a normal battle is the current scene, else none.
inline csPopupController* BattlePopupController() {
    return PopupControllerWhileIn("SceneBattle");
}

} // namespace csSceneRoots
