#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// What the shop's pages ask of the town's and the battle's roots: the hero speed-up they start,
/// the ad they pay, and the chests the pay ladder files. The scene builders provide it; with none
/// (a shop outside both scenes) nothing is refreshed and no chest can be filed.
class ShopScenes {
public:
    virtual ~ShopScenes() = default;
    /// `RefreshHeroSpeedUp` (true) of the battle root and of the town root, each when it exists.
    virtual void RefreshHeroSpeedUp() = 0;
    /// `VexoAddEnd` of the battle root and of the town root, each when it exists.
    virtual void VexoAddEnd() = 0;
    /// `BoxGet` (no object, grade, map number, map name, no waiting time) of the battle root when it
    /// is current, else of the town root: true when filed.
    virtual bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName, bool noWait) = 0;
    /// Whether the normal battle scene is the current one.
    virtual bool InBattle() = 0;

    static ShopScenes* Get() { return ServiceLink<ShopScenes>::Get(); }
};

} // namespace links
