#include "core/clock/csSoulTimerController.h"

#include <string>

#include "core/events/csSingleton.h"
#include "core/json/BigAmount.h"
#include "core/links/PlayerValues.h"
#include "engine/Engine.h"

namespace {
const std::string kStateKey = "DrinkItemState";
// Spelled as the saved data has it.
const std::string kTimeKey = "CURRETN_DRINK_TIME";
} // namespace

csSoulTimerController::csSoulTimerController() {
    bind("Timer", [this] { Timer(); });
}

csSoulTimerController* csSoulTimerController::GetInstance() {
    return csSingletonInstance<csSoulTimerController>("DrinkTimerController");
}

void csSoulTimerController::CustomInit() {
    if (links::PlayerValues::Read(kStateKey) == "Y") StartFromStored();
}

void csSoulTimerController::StartTimer() {
    if (!isInvoking("Timer")) StartFromStored();
}

void csSoulTimerController::StartFromStored() {
    std::string stored = links::PlayerValues::Read(kTimeKey);
    for (auto at = stored.find("Time_"); at != std::string::npos; at = stored.find("Time_"))
        stored.erase(at, 5);
    mTime = stored.empty() ? kDrinkSeconds : static_cast<std::int32_t>(BigAmount::Parse(stored).ToInt64());
    mNextTick = engine().time().time + 1;
    invoke("Timer", 1);
}

void csSoulTimerController::Timer() {
    --mTime;
    links::PlayerValues::Write(kTimeKey, "Time_" + std::to_string(mTime));
    if (mTime <= 0) {
        links::PlayerValues::Write(kStateKey, "N");
        ResetTime();
        return;
    }
    // Each second is armed anew from the last one's due time, so late frames add no drift; a
    // repeating timer could not be stopped from inside its own call.
    mNextTick += 1;
    invoke("Timer", static_cast<float>(mNextTick - engine().time().time));
}

void csSoulTimerController::ResetTime() {
    if (isInvoking("Timer")) cancelInvoke("Timer");
    mTime = kDrinkSeconds;
    links::PlayerValues::Write(kTimeKey, "Time_7200");
}

std::int32_t csSoulTimerController::GetTime() const {
    return links::PlayerValues::Read(kStateKey) == "N" ? 0 : mTime;
}
