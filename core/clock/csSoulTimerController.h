#pragma once
#include <cstdint>

#include "engine/Component.h"

/// The two-hour countdown of the drink item, ticking once a second while the drink works. Nothing
/// in the game starts it yet. One per run, on the kept scene object "DrinkTimerController".
class csSoulTimerController : public eng::Component {
public:
    static constexpr std::int32_t kDrinkSeconds = 7200;

    /// Seconds left.
    std::int32_t mTime = kDrinkSeconds;

    csSoulTimerController();
    static csSoulTimerController* GetInstance();
    /// Resumes a drink that was working when the game closed.
    void CustomInit();
    /// Starts the countdown from the stored seconds unless it is running.
    void StartTimer();
    /// One second: saves what is left and ends the drink at 0.
    void Timer();
    void ResetTime();
    /// 0 once the drink has ended, else the seconds left.
    std::int32_t GetTime() const;

private:
    void StartFromStored();
    /// Game time at which the next second is due.
    double mNextTick = 0;
};
