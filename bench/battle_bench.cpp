// The battle played headless at fixed 1/60 s frames: game seconds per wall second over ten minutes
// of a stage, the cost of one frame with a full field (against the empty battle scene as the
// peer), and heap allocations per frame once the field is full.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "tests/battle/ScriptedBattle.h"

namespace {

std::atomic<long long> gAllocations{0};

} // namespace

// The counting operators below pair malloc with free themselves; gcc cannot see that through the
// replaced operators and warns on every inlined delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr std::uint64_t kSeed = 20261226;
constexpr int kTenMinutes = 10 * 60 * 60;

void BM_TenMinutesOfStage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<battleplay::Battle>(kSeed);
        battle->Place(5);
        state.ResumeTiming();
        battle->Frames(kTenMinutes);
        state.PauseTiming();
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(600.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TenMinutesOfStage)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Five heroes and the stage's maximum of enemies, none of which can fall, so every frame is a
/// frame of a full field.
std::unique_ptr<battleplay::Battle> FullField() {
    auto battle = std::make_unique<battleplay::Battle>(kSeed);
    battle->Stage()->InitStage("Map_08_01");
    battle->Place(5);
    auto* stage = battle->Stage();
    auto* factory = battle->Factory();
    for (int frame = 0; frame < 120 * 60 && factory->GetMonsterCount() < stage->mMaxCount; ++frame) {
        battle->Frames(1);
        for (const auto& enemy : factory->GetMonsterAll())
            if (enemy->GetMaxHP() < 1e12) enemy->SetMaxHp(1e15, true);
        for (const auto& object : stage->mHeroObj)
            if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
                hero && hero->GetMaxHP() < 1e12)
                hero->SetMaxHp(1e15, true);
    }
    battle->Frames(600); // settle: every hero has found its enemy
    return battle;
}

void FrameLoop(benchmark::State& state, battleplay::Battle& battle) {
    const long long before = gAllocations.load();
    for (auto _ : state)
        battle.engine.step(battleplay::Battle::kFrame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / frames;
}

void BM_FullFieldFrame(benchmark::State& state) {
    auto battle = FullField();
    state.counters["enemies"] = battle->Factory()->GetMonsterCount();
    state.counters["heroes"] = static_cast<double>(battle->Stage()->mHeroObj.size());
    FrameLoop(state, *battle);
}
BENCHMARK(BM_FullFieldFrame)->Unit(benchmark::kMicrosecond);

/// The peer: the same scene with nothing on the field and no spawns.
void BM_EmptyFieldFrame(benchmark::State& state) {
    battleplay::Battle battle(kSeed);
    battle.Stage()->cancelInvoke();
    battle.Factory()->DeleteMonsterAll();
    battle.Frames(60);
    FrameLoop(state, battle);
}
BENCHMARK(BM_EmptyFieldFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
