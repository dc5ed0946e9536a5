// The battle played headless at fixed 1/60 s frames: game seconds per wall second over ten minutes
// of a fight whose team holds (and the longest frame of it), the cost of one frame with a full
// field over the same minute of its fight in every run (against the empty battle scene as the
// peer), the same with crowds of 7 to 800 enemies, and heap allocations per frame once the field
// is full.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <string>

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

/// One frame; kept out of line so a profiler can count the frames measured apart from the set-up.
[[gnu::noinline]] void StepFrame(battleplay::Battle& battle) {
    battle.engine.step(battleplay::Battle::kFrame);
}

/// The most memory this process has held at once, in megabytes: the game's own, not that of the
/// helper that names code addresses for the log records.
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

constexpr int kTenMinutes = 10 * 60 * 60;
constexpr double kCannotFall = 1e15;

/// Heroes that cannot fall, so the team holds and the stages go on fighting.
void HeroesHold(battleplay::Battle& battle) {
    for (const auto& object : battle.Stage()->mHeroObj)
        if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
            hero && hero->GetMaxHP() < kCannotFall / 2)
            hero->SetMaxHp(kCannotFall, true);
}

void EnemiesHold(battleplay::Battle& battle) {
    for (const auto& enemy : battle.Factory()->GetMonsterAll())
        if (enemy && enemy->GetMaxHP() < kCannotFall / 2) enemy->SetMaxHp(kCannotFall, true);
}

/// Ten minutes of a stage whose team holds: enemies fall, the stage and its bosses go on.
void BM_TenMinutesOfStage(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<battleplay::Battle>(kSeed);
        battle->Place(5);
        HeroesHold(*battle);
        state.ResumeTiming();
        for (int frame = 0; frame < kTenMinutes; ++frame) {
            const auto begin = std::chrono::steady_clock::now();
            StepFrame(*battle);
            const auto end = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::micro>(end - begin).count());
            if (frame % 60 == 0) HeroesHold(*battle);
        }
        state.PauseTiming();
        state.counters["heroes_left"] = static_cast<double>(battle->Stage()->mHeroObj.size());
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(600.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["longest_frame_us"] = longest;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_TenMinutesOfStage)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Processor time this thread has used, in microseconds: unlike the wall clock it leaves out the
/// time a loaded machine gives to others.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

/// The same ten minutes, for the longest frame in this thread's own processor time (reading that
/// clock costs a call into the system, so the rate above is measured without it).
void BM_TenMinutesLongestFrame(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        auto battle = std::make_unique<battleplay::Battle>(kSeed);
        battle->Place(5);
        HeroesHold(*battle);
        for (int frame = 0; frame < kTenMinutes; ++frame) {
            const double begin = ThreadMicroseconds();
            battle->engine.step(battleplay::Battle::kFrame);
            longest = std::max(longest, ThreadMicroseconds() - begin);
            if (frame % 60 == 0) HeroesHold(*battle);
        }
    }
    state.counters["longest_frame_cpu_us"] = longest;
}
BENCHMARK(BM_TenMinutesLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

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
        StepFrame(battle);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / frames;
}

/// The fight on a full field changes as it goes (its first frames cost more than later ones), so
/// every run measures the same stretch: the minute right after the set-up, a frame an iteration.
/// Each repetition plays that minute again from a new set-up; the median is the figure to compare.
constexpr int kFullFieldFrames = 3600;
constexpr int kFullFieldReplays = 5;

void BM_FullFieldFrame(benchmark::State& state) {
    auto battle = FullField();
    state.counters["enemies"] = battle->Factory()->GetMonsterCount();
    state.counters["heroes"] = static_cast<double>(battle->Stage()->mHeroObj.size());
    FrameLoop(state, *battle);
}
BENCHMARK(BM_FullFieldFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFullFieldFrames)
    ->Repetitions(kFullFieldReplays)
    ->ReportAggregatesOnly(true);

/// Five heroes against a crowd of enemies made at once, none of which can fall: the cost of a frame
/// and of a unit in it as the crowd grows.
void BM_CrowdFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    auto battle = std::make_unique<battleplay::Battle>(kSeed);
    auto* stage = battle->Stage();
    stage->InitStage("Map_08_01");
    stage->mMaxCount = enemies; // the stage's own spawns stop at the crowd
    battle->Place(5);
    auto* factory = battle->Factory();
    for (int made = 0; factory->GetMonsterCount() < enemies && made < 2 * enemies; ++made)
        factory->CreateMonster(stage->mCurrentMapKey, csEnemyBase::MonsterType_Normal,
                               stage->mEnemyKey.at(static_cast<std::size_t>(made) % stage->mEnemyKey.size()),
                               stage->mEnemyLevel);
    for (int frame = 0; frame < 600; ++frame) { // settle: the crowd has walked into the heroes
        battle->Frames(1);
        if (frame % 30 == 0) {
            HeroesHold(*battle);
            EnemiesHold(*battle);
        }
    }
    state.counters["enemies"] = factory->GetMonsterCount();
    FrameLoop(state, *battle);
    state.counters["ns_per_unit"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (factory->GetMonsterCount() + 5),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)->Arg(7)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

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
