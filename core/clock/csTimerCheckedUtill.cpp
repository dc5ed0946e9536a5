/*
 * Keeps a running count of server seconds, seeded from the sync clock and moved on by unscaled
 * real time. Until it is seeded, update only waits; afterwards each due step feeds the long-play
 * count, the clock and the dove timer, then stores the clock. The steps share mUpdateTime, the
 * moment up to which time has been counted, so whatever changes the clock must move it too.
 */
#include "core/clock/csTimerCheckedUtill.h"

#include <cmath>
#include <string>

#include "core/events/csSingleton.h"
#include "core/links/BattleMap.h"
#include "core/links/PlayerValues.h"
#include "core/links/SyncTimeSource.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"

namespace {

const std::string kTimePrefix = "Time_";

// Removes every prefix before parsing, so "Time_300" gives 300; text that does not parse gives 0.
std::int32_t ReadTime(const std::string& stored) {
    std::string digits = stored;
    for (auto at = digits.find(kTimePrefix); at != std::string::npos; at = digits.find(kTimePrefix))
        digits.erase(at, kTimePrefix.size());
    BigAmount value;
    if (!BigAmount::TryParse(digits, value)) return 0;
    return static_cast<std::int32_t>(value.ToInt64());
}

} // namespace

csTimerCheckedUtill* csTimerCheckedUtill::GetInstance() {
    return csSingletonInstance<csTimerCheckedUtill>("TimerCheckedUtill");
}

void csTimerCheckedUtill::CustomInit() {
    const std::string start = links::PlayerValues::Read("DoveStartServerTime");
    // With no stored start the dove fields keep their values, and the default delay of 0 means no
    // timer.
    if (start.empty()) return;
    mDoveStartTime = ReadTime(start);
    std::string delay = links::PlayerValues::Read("DoevCreateTime");
    for (auto at = delay.find(kTimePrefix); at != std::string::npos; at = delay.find(kTimePrefix))
        delay.erase(at, kTimePrefix.size());
    // A delay of 0 would switch the timer off, so a stored start without a usable delay gets 300
    // seconds, which is also written back.
    if (delay == "0" || delay.empty()) {
        links::PlayerValues::Write("DoevCreateTime", "Time_300");
        delay = "300";
    }
    mDoveCreateTime = ReadTime(delay);
}

float csTimerCheckedUtill::Now() {
    return static_cast<float>(eng::Engine::current().time().unscaledTime);
}

std::int32_t csTimerCheckedUtill::StampNow() {
    auto* clock = links::SyncTimeSource::Get();
    if (!clock) return 0;
    const BigAmount stamp = clock->GetSyncTimeStamp();
    // The clock is a 32-bit count of seconds: keep the stamp's low 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp.ToInt64()));
}

std::int32_t csTimerCheckedUtill::GetTime() {
    // Lets a reader that comes before the first step after a pause see the time passed. Only the
    // clock moves here; the dove timer compares against it at the next step.
    if (mPause && mUpdate) {
        mPause = false;
        const float elapsed = Now() - mUpdateTime;
        if (elapsed >= mTime) {
            CountWholeSeconds(elapsed);
            SaveServerTime();
        }
    }
    return mServerTime;
}

void csTimerCheckedUtill::GetServerTime() {
    mUpdate = true;
    mServerTime = StampNow();
    // Counting restarts at the stamp, otherwise seconds from before it would be added again.
    mUpdateTime = Now();
}

bool csTimerCheckedUtill::CheckNetwork() {
    if (engine().device().internetReachability != eng::Reachability::NotReachable) return true;
    if (auto* battle = mMainController.get())
        if (auto* popups = battle->mPopupController.get())
            popups->ShowToastMessage(LO::UILabelString("Text_1_388"), 2);
    return false;
}

void csTimerCheckedUtill::update() {
    const float now = Now();
    const float elapsed = now - mUpdateTime;
    if (!mUpdate) {
        // mUpdateTime starts at 0, so this wait runs from the engine's time zero, not from the
        // creation of this component.
        if (elapsed >= mGetServerTime) {
            mUpdateTime = now;
            mUpdate = true;
            mServerTime = StampNow();
        }
        return;
    }
    if (elapsed >= mTime) Step(now, elapsed);
}

void csTimerCheckedUtill::onApplicationPause(bool paused) {
    // Resuming does not clear the flag; the next Step or GetTime does.
    if (paused && mUpdate) mPause = true;
}

void csTimerCheckedUtill::CountWholeSeconds(float elapsed) {
    // With 2.7 seconds elapsed, the clock and mUpdateTime both gain 2 and the remaining 0.7 counts
    // towards the next step.
    const auto whole = static_cast<std::int32_t>(elapsed);
    mServerTime += whole;
    mUpdateTime += static_cast<float>(whole);
}

links::BattleMap* csTimerCheckedUtill::BattleMapWhileSet() const {
    return mMainController ? links::BattleMap::Get() : nullptr;
}

void csTimerCheckedUtill::Step(float now, float elapsed) {
    auto* battle = BattleMapWhileSet();
    if (mMacroPoupIngTime < mMacroPopupEndTime) {
        // Must run before CountWholeSeconds moves mUpdateTime. From 10.6 to 11.7 this adds 11 - 10
        // = 1; after the move to 11.6 it would add 0.
        mMacroPoupIngTime += static_cast<std::int32_t>(now) - static_cast<std::int32_t>(mUpdateTime);
    } else if (battle && mMacroPopupState) {
        battle->MacroPopupCreate();
    }
    mPause = false;
    CountWholeSeconds(elapsed);
    StepDove();
    SaveServerTime();
}

void csTimerCheckedUtill::StepDove() {
    if (mDoveCreateTime == 0) return;
    if (mDoveStartTime < 0) {
        mDoveStartTime = mServerTime;
        links::PlayerValues::Write("DoveStartServerTime", kTimePrefix + std::to_string(mDoveStartTime));
    }
    // With a start of 1000 and a delay of 300, a clock of 1120 shows 180 left, and the timer ends
    // at 1300.
    const std::int32_t passed = mServerTime - mDoveStartTime;
    if (auto* battle = BattleMapWhileSet()) battle->SettingDoveTime(mDoveCreateTime - passed);
    if (passed < mDoveCreateTime) return;
    // Cleared before the stored state is checked, so the timer stops even when the dove was
    // already marked as created.
    mDoveCreateTime = 0;
    mDoveStartTime = 0;
    if (links::PlayerValues::Read("BlackDoveCreateState") == "Y") return;
    links::PlayerValues::Write("BlackDoveCreateState", "Y");
    if (auto* current = links::BattleMap::Get()) current->BlackDoveCreate();
}

void csTimerCheckedUtill::SaveServerTime() {
    links::PlayerValues::Write("ServerTime", kTimePrefix + std::to_string(mServerTime));
}
