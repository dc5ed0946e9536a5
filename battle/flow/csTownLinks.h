#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace eng {
class SceneObject;
}
class csPopupController;

/// The town's root (`csHouseController`, a layer above) as the bottom bars, the hero slots and
/// the ad screens reach it: the same bars stand in the town, and an ad watched there is paid by
/// the town.
class csTownRoot {
public:
    virtual ~csTownRoot() = default;
    /// The town's popup manager, or none.
    virtual csPopupController* TownPopups() = 0;
    /// Pays the rewarded ad of the kind in "VexoAddState".
    virtual void VexoAddEnd() = 0;
    /// A hero just moved into the town walks there with the draw order and takes up its job.
    virtual void AddHouseHero(const std::string& heroKey, int order) = 0;
    /// "Hero", "Item" or "Map": the town's tab bar recounts that tab.
    virtual void TapCountRefresh(const std::string& tab) = 0;
    /// The "new" mark on the town's item tab, or none.
    virtual eng::SceneObject* ItemNewMark() = 0;

    /// The town while it is the current scene, else none.
    static csTownRoot* Current() { return links::ServiceLink<csTownRoot>::Get(); }
};
