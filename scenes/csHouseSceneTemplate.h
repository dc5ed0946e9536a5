#pragma once

namespace eng {
class Engine;
}

/// The town scene "SceneHouse" as its template lays it out: the fitted camera over the town's
/// background and drifting clouds, the touch marker, the UI layer fitted to the safe area with
/// the currency labels, leader portrait and the town's buttons, and the black cover on top.
class csHouseSceneTemplate {
public:
    /// The touch panel.
    static void RegisterTemplates(eng::Engine& engine);
    static void BuildSceneHouse(eng::Engine& engine);
};
