#pragma once

namespace eng {
class Engine;
}

/// The scenes of the game and their templates: "SceneLoading", "SceneIntro", "SceneStory",
/// "SceneStory_Animation", "SceneHouse" and "SceneBattle". Every scene but the loading scene has its root
/// object "GameController" with the scene's root controller, and its popup layer, whose manager
/// the controller holds before it comes alive. The intro keeps the device bridges for the run; the
/// town holds the component that grants packages by tag.
class csSceneBuilders {
public:
    static void Register(eng::Engine& engine);
};
