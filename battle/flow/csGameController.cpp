/*
 * Runs a callback after a delay counted in unscaled frame time, so the game's time scale doesn't
 * stretch it.
 */
#include "battle/flow/csGameController.h"

eng::Routine csGameController::TimeDeleyDelegateParent(float delay,
                                                       csEventListener::ActionListener callback) {
    float remaining = delay;
    while (remaining > 0) {
        co_await eng::nextFrame();
        remaining -= engine().time().unscaledDeltaTime;
    }
    if (callback) callback();
}
