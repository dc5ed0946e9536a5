#pragma once
#include <cstdint>

#include "core/logging/MRoutine.h"

/// Completes once the device clock has run on by the given seconds, whatever the time scale.
class MRoutineRealtime : public MRoutine {
public:
    explicit MRoutineRealtime(float seconds) : _delayTime(seconds) {}

    /// Makes and starts a wait; `co_await MRoutineRealtime::Create(0.1f)->Wait()`.
    static std::shared_ptr<MRoutineRealtime> Create(float seconds);
    /// The device clock in ticks of 100 ns (the engine's real time).
    static std::int64_t NowTicks();

protected:
    eng::Routine body() override;

private:
    float _delayTime;
    std::int64_t _targetTime = 0;
};
