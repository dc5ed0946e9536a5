#pragma once
#include "core/scene/csGameController.h"

/// The animated story scene's root. For now it holds the scene's popup manager; the animated
/// lines join it later.
class csAnimationStorySceneController : public csGameController {
public:
    /// The current scene controller when it is the animated story scene's, else none.
    static csAnimationStorySceneController* GetInstance() {
        return GetCurrentAs<csAnimationStorySceneController>();
    }
    void SetInstance() override { csGameController::SetInstance(); }
};
