#pragma once
#include "core/links/ServiceLink.h"

namespace links {

/// What the game clock asks of the battle map's root controller (`csMainGameController`). The
/// root provides itself while it lives; its handle reads as none once the scene is gone.
class BattleMap {
public:
    virtual ~BattleMap() = default;
    /// Shows the dove countdown; the seconds may be 0 or negative.
    virtual void SettingDoveTime(int secondsLeft) = 0;
    /// Puts the black dove on the map when none is there.
    virtual void BlackDoveCreate() = 0;
    /// The long-play hook.
    virtual void MacroPopupCreate() = 0;

    /// The battle map root of the current scene, or none.
    static BattleMap* Get() { return ServiceLink<BattleMap>::Get(); }
};

} // namespace links
