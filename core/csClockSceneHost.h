#pragma once
#include "core/csGameController.h"

/// What the game clock asks of the battle map's root controller (`csMainGameController`), which
/// derives from `BattleMap`; the clock finds it as the current scene controller.
struct csClockSceneHost {
    class BattleMap {
    public:
        virtual ~BattleMap() = default;
        /// Shows the dove countdown; the seconds may be 0 or negative.
        virtual void SettingDoveTime(int secondsLeft) = 0;
        /// Puts the black dove on the map when none is there.
        virtual void BlackDoveCreate() = 0;
        /// The long-play hook.
        virtual void MacroPopupCreate() = 0;
    };
    /// The current scene controller when it is the battle map's (`csMainGameController::GetInstance`).
    static BattleMap* CurrentBattle() { return AsBattleMap(csGameController::GetCurrent()); }
    static BattleMap* AsBattleMap(csGameController* controller) {
        return controller ? dynamic_cast<BattleMap*>(controller) : nullptr;
    }
};
