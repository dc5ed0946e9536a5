#include "core/logging/MRoutineRealtime.h"

#include "engine/Engine.h"

std::int64_t MRoutineRealtime::NowTicks() {
    return std::int64_t(eng::Engine::current().time().unscaledTime * 10000000.0);
}

std::shared_ptr<MRoutineRealtime> MRoutineRealtime::Create(float seconds) {
    auto wait = std::make_shared<MRoutineRealtime>(seconds);
    wait->Start();
    return wait;
}

eng::Routine MRoutineRealtime::body() {
    _targetTime = NowTicks() + std::int64_t(double(_delayTime) * 10000000.0);
    const std::int64_t target = _targetTime;
    co_await eng::waitUntil([target] { return NowTicks() >= target; });
    // Done in this frame; waiting for the runner to see the body end would cost one more.
    complete();
}
