#pragma once
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "engine/Engine.h"

/// The town's and battle's roots as the scenes provide them: the current root while its scene is
/// the active one. Tests build those scenes with bare roots.
struct SceneRootsByName : links::SceneRoots {
    csGameController* House() override { return RootIn("SceneHouse"); }
    csGameController* Battle() override { return RootIn("SceneBattle"); }
    static csGameController* RootIn(const char* scene) {
        auto* engine = eng::Engine::currentOrNull();
        return engine && engine->activeScene() == scene ? csGameController::GetCurrent() : nullptr;
    }
    /// Provides them for the current engine's run.
    static void Provide() {
        links::ServiceLink<links::SceneRoots>::Provide(
            [] { return &eng::Engine::current().runScoped<SceneRootsByName>(); });
    }
};
