#pragma once
#include "core/scene/csGameController.h"

/// The story scene's root. For now it holds the scene's popup manager; the story lines and the
/// move on to the battle join it later.
class csStorySceneController : public csGameController {
public:
    /// The current scene controller when it is the story scene's, else none.
    static csStorySceneController* GetInstance() { return GetCurrentAs<csStorySceneController>(); }
    void SetInstance() override { csGameController::SetInstance(); }
};
