#pragma once
#include "core/scene/csLoadingFlag.h"
#include "engine/Component.h"
#include "engine/Engine.h"

/// The loading scene's component: it preloads the default sprite packs and atlases, then opens
/// "SceneIntro". Every run passes through it once; the flag tells the other scenes it has run.
class csLoadingSceneController : public eng::Component {
public:
    /// True once the loading scene has finished in this run; never cleared.
    static bool IsLoaded() { return csLoadingFlag::IsLoaded(); }
    static void SetLoaded() { csLoadingFlag::SetLoaded(); }

    void start() override;
};
