#pragma once
#include "core/links/ServiceLink.h"

class csGameController;

namespace links {

/// The town's and the normal battle's root controllers, for the player state's toasts and
/// scene-bound grants. The scenes provide it; each reads as none unless its scene is current.
class SceneRoots {
public:
    virtual ~SceneRoots() = default;
    /// `csHouseController::GetInstance()`.
    virtual csGameController* House() = 0;
    /// `csMainGameController::GetInstance()`.
    virtual csGameController* Battle() = 0;

    static SceneRoots* Get() { return ServiceLink<SceneRoots>::Get(); }
    static csGameController* HouseRoot() {
        auto* roots = Get();
        return roots ? roots->House() : nullptr;
    }
    static csGameController* BattleRoot() {
        auto* roots = Get();
        return roots ? roots->Battle() : nullptr;
    }
};

} // namespace links
