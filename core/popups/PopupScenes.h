#pragma once
#include "core/links/ServiceLink.h"

class csPopupController;

namespace links {

/// What the popup manager asks of the scene roots above it. `csGameController` provides it as
/// soon as a scene root exists; with none there is no current scene.
class PopupScenes {
public:
    virtual ~PopupScenes() = default;
    /// The current scene root's popup manager, or none.
    virtual csPopupController* CurrentPopups() = 0;
    /// Whether the town's or the normal battle's root is current (`links::SceneRoots`).
    virtual bool TownOrBattle() = 0;

    static PopupScenes* Get() { return ServiceLink<PopupScenes>::Get(); }
};

} // namespace links
