#pragma once
#include <cstdint>

#include "core/links/BattleMap.h"
#include "core/scene/csGameController.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// The game clock: whole server seconds, started from the server clock's stamp and then moved on by
/// the device's real time once a second. Screens compare it with stored "Time_" values. It also
/// runs the battle map's dove timer and counts play time towards the long-play hook. One per run,
/// on the scene object "TimerCheckedUtill", kept across scene loads.
class csTimerCheckedUtill : public eng::Component {
public:
    /// The battle scene controller; set by that controller when it initialises. Its dove and
    /// long-play calls go through `links::BattleMap`, which it provides.
    eng::Ref<csGameController> mMainController;
    std::int32_t mServerTime = 0;
    bool mUpdate = false;
    float mTime = 1;
    /// Real seconds since start at the last step; moves on by the whole seconds counted, so the
    /// fraction a step leaves over counts towards the next one.
    float mUpdateTime = 0;
    float mGetServerTime = 30;
    /// 0: no dove timer runs. The dove screens and the tutorial write both dove fields directly.
    std::int32_t mDoveCreateTime = 0;
    /// Below 0: start the dove timer at the next step.
    std::int32_t mDoveStartTime = 0;
    bool mPause = false;
    std::int32_t mMacroPoupIngTime = 0;
    std::int32_t mMacroPopupEndTime = 1800;
    bool mMacroPopupState = true;

    static csTimerCheckedUtill* GetInstance();
    /// Reads the stored dove timer.
    void CustomInit();

    /// The game clock in seconds; after a pause it first catches up with the real time passed.
    std::int32_t GetTime();
    /// Starts the clock at once from the server clock's stamp.
    void GetServerTime();
    /// True with internet access; otherwise a toast on the battle scene when there is one.
    bool CheckNetwork();
    std::int32_t GetDoveStartTime() const { return mDoveStartTime; }
    std::int32_t GetDoveEndTime() const { return mDoveCreateTime; }

    void update() override;
    void onApplicationPause(bool paused) override;

private:
    /// The battle map while `mMainController` is set.
    links::BattleMap* BattleMapWhileSet() const;
    static float Now();
    static std::int32_t StampNow();
    /// Adds the whole seconds of `elapsed` to the clock and moves the step timing on by them.
    void CountWholeSeconds(float elapsed);
    void Step(float now, float elapsed);
    void StepDove();
    void SaveServerTime();
};
