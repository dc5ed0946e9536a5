#pragma once
#include <string>

#include "battle/flow/csBattleLinks.h"
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

class csMainGameController;

/// The world map buttons: the stage selection, the gold mine and tower entries, the dungeon and
/// event buttons and the way back to the town. In the battle a chosen stage replaces the running
/// one; in the town it becomes the current stage and the battle opens on it.
class csMapButtonController_New : public csEventReceiver {
public:
    eng::Ref<csMainGameController> mMainController;
    eng::Ref<csBlackCover> mBlackCover;
    /// The battle's map list, which the map button shows and hides; none in the town.
    eng::Ref<eng::SceneObject> mMapList;
    bool mIsSceneMove = false;

    csMapButtonController_New();

    void ButtonAction_BattleField();
    void ButtonAction_GoldMine();
    void ButtonAction_Tower();
    void ButtonAction_Dungeon();
    void ButtonAction_Event();
    void ButtonActionHouseMove();
    /// Shows or hides the map list.
    void ButtonAction_MapList();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// What a chosen stage key does in the current scene.
    static void OnStageChosen(const std::string& stageKey);

    /// The world map of the battle scene (the buttons and the map list) once the scene is built.
    static void AddToBattle(eng::Engine& engine);
    /// The town's world map button.
    static void AddToTown(eng::Engine& engine);
};
