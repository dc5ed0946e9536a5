#pragma once
#include "engine/Engine.h"

/// Whether the loading scene has run in this run. The loading scene sets it; every scene root
/// reads it to send a run that started elsewhere to "SceneLoading" first.
struct csLoadingFlag {
    /// True once the loading scene has finished in this run; never cleared.
    static bool IsLoaded() { return Slot().loaded; }
    static void SetLoaded() { Slot().loaded = true; }

private:
    bool loaded = false;
    static csLoadingFlag& Slot() { return eng::Engine::current().runScoped<csLoadingFlag>(); }
};
