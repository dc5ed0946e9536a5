#pragma once

namespace eng {
class Engine;
}
class csBattleSceneController;
class csStageController;

/// The battle scene "SceneBattle" and the object templates its flow creates: the map backgrounds
/// under "Prefabs/bg/" and the stand-ins of the screens that are not in the game yet.
class csBattleSceneTemplates {
public:
    /// The backgrounds and the stand-in screens; a template registered before keeps its own.
    static void RegisterTemplates(eng::Engine& engine);
    /// Builds "SceneBattle": its popup layer, the root "GameController" (`csMainGameController`)
    /// holding the popup manager, the field camera, "StageController", the HUD and the black cover.
    static void BuildSceneBattle(eng::Engine& engine);
    /// What every battle scene holds under its root (whose popup manager is set): the cameras, the
    /// field, the HUD, "StageController" with the enemy factory, the bottom bars and the black
    /// cover; the doves, event buttons and tutorial base only under the normal battle's root.
    static csStageController* BuildBattleBody(eng::Engine& engine, csBattleSceneController* root);
};
