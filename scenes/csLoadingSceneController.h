#pragma once
#include "engine/Component.h"
#include "engine/Engine.h"

/// The loading scene's component: it preloads the default sprite packs and atlases, then opens
/// "SceneIntro". Every run passes through it once; the flag tells the other scenes it has run.
class csLoadingSceneController : public eng::Component {
public:
    /// True once the loading scene has finished in this run; never cleared.
    static bool IsLoaded() { return Flag().loaded; }
    static void SetLoaded() { Flag().loaded = true; }

    void start() override;

private:
    struct LoadedFlag {
        bool loaded = false;
    };
    static LoadedFlag& Flag() { return eng::Engine::current().runScoped<LoadedFlag>(); }
};
