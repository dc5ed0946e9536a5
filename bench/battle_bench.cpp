// The battle played headless at fixed 1/60 s frames. Two kinds of field: calm ones, where nothing
// can fall and no skill is cast (the cost of standing units), and fights, where enemies die and the
// stage spawns more, the heroes cast their skills on automatic and only the heroes hold. Measured:
// ten minutes of the stage (game seconds per processor and per wall second, the longest frame,
// peak memory) and ten minutes with the stage's whole wave on the field; a frame of a full field
// over the same minute in every run, calm and fighting; crowds of 7 to 800 enemies over a fixed
// number of frames (per unit, by processor and by wall time); heap allocations per frame; against
// the empty battle scene as the peer.
//
// Instruction counts are taken by callgrind over the measured frames only:
//   valgrind --tool=callgrind --toggle-collect='*StepFrame*' bench_battle_bench --benchmark_filter=...
// divided by the frames the run reports (a fight's tally says how many enemies died, spawned and
// how many skills were cast, so a calm run cannot pass for a fight).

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
#include <vector>

#include "bench/BattleFields.h"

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

using namespace bench_fields;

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

/// Processor time this thread has used, in microseconds: unlike the wall clock it leaves out the
/// time a loaded machine gives to others.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double WallMicroseconds() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// What a fight did, read after each measured frame: a cast is a hero's skill armed (taken by its
/// next hit), a death is counted by the stage's own kill counter.
class FightTally {
public:
    explicit FightTally(battleplay::Battle& battle) : mBattle(battle), mKillsBefore(Kills()) {}
    void AfterFrame() {
        ++mFrames;
        mEnemyFrames += mBattle.Factory()->GetMonsterCount();
        std::size_t i = 0;
        for (const auto& object : mBattle.Stage()->mHeroObj) {
            auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
            const bool armed = hero && hero->mIsSkill;
            if (i >= mArmed.size()) mArmed.push_back(false);
            if (armed && !mArmed[i]) ++mCasts;
            mArmed[i++] = armed;
        }
    }
    void Report(benchmark::State& state) const {
        state.counters["deaths"] = Kills() - mKillsBefore;
        state.counters["casts"] = mCasts;
        state.counters["enemies_mean"] = mFrames ? mEnemyFrames / mFrames : 0;
    }

private:
    static double Kills() {
        return csCashItemInfoManager::GetInstance()
            ->GetItemCount("Event_NewYear_MonsterKillCount")
            .ToDouble();
    }
    battleplay::Battle& mBattle;
    double mKillsBefore;
    double mEnemyFrames = 0;
    int mFrames = 0;
    int mCasts = 0;
    std::vector<bool> mArmed;
};

/// Game seconds per second of this thread's processor time and per second of wall time, over the
/// frames between `begin` and now.
struct RateClock {
    double cpu = ThreadMicroseconds();
    double wall = WallMicroseconds();
    void Report(benchmark::State& state, double gameSeconds) const {
        state.counters["game_s_per_cpu_s"] = gameSeconds / ((ThreadMicroseconds() - cpu) / 1e6);
        state.counters["game_s_per_wall_s"] = gameSeconds / ((WallMicroseconds() - wall) / 1e6);
    }
};

/// Ten minutes of a stage whose team holds: enemies fall, the stage and its bosses go on.
void BM_TenMinutesOfStage(benchmark::State& state) {
    double longest = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<battleplay::Battle>(kSeed);
        battle->Place(5);
        HeroesHold(*battle);
        state.ResumeTiming();
        const RateClock clock;
        for (int frame = 0; frame < kTenMinutes; ++frame) {
            const auto begin = std::chrono::steady_clock::now();
            StepFrame(*battle);
            const auto end = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::micro>(end - begin).count());
            if (frame % 60 == 0) HeroesHold(*battle);
        }
        cpu += ThreadMicroseconds() - clock.cpu;
        wall += WallMicroseconds() - clock.wall;
        state.PauseTiming();
        state.counters["heroes_left"] = static_cast<double>(battle->Stage()->mHeroObj.size());
        battle.reset();
        state.ResumeTiming();
    }
    const double game = 600.0 * static_cast<double>(state.iterations());
    state.counters["game_s_per_cpu_s"] = game / (cpu / 1e6);
    state.counters["game_s_per_wall_s"] = game / (wall / 1e6);
    state.counters["longest_frame_us"] = longest;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_TenMinutesOfStage)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Ten minutes of the full-field stage with its whole wave on the field: the stage spawns as it
/// does, and the fallen are made up at once, so the heroes always face the stage's maximum; the
/// enemies fall to the heroes' hits and the skills are cast on automatic.
void BM_TenMinutesFullWave(benchmark::State& state) {
    auto battle = std::make_unique<battleplay::Battle>(kSeed);
    SkillsOnAutomatic();
    auto* stage = battle->Stage();
    stage->InitStage("Map_08_01");
    battle->Place(5);
    HeroesHold(*battle);
    FightTally tally(*battle);
    const RateClock clock;
    int frames = 0;
    for (auto _ : state) {
        StepFrame(*battle);
        tally.AfterFrame();
        if (++frames % 60 == 0) HeroesHold(*battle);
        FillWave(*battle, frames);
    }
    clock.Report(state, frames / 60.0);
    tally.Report(state);
    state.counters["max_enemies"] = stage->mMaxCount;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_TenMinutesFullWave)->Unit(benchmark::kMicrosecond)->Iterations(kTenMinutes);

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

/// The full field of the bench above, then a fight on it: the enemies become mortal again (their
/// own values back), so they die to the heroes' hits and skills, the stage spawns their
/// successors and the fallen are made up at once, so the field stays full; the skills are cast on
/// automatic.
void BM_FullFieldFight(benchmark::State& state) {
    auto battle = FullFieldFight();
    state.counters["enemies"] = battle->Factory()->GetMonsterCount();
    FightTally tally(*battle);
    const long long before = gAllocations.load();
    int frames = 0;
    for (auto _ : state) {
        StepFrame(*battle);
        tally.AfterFrame();
        if (++frames % 60 == 0) HeroesHold(*battle);
        FillWave(*battle, frames);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / frames;
    tally.Report(state);
}
BENCHMARK(BM_FullFieldFight)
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
    const RateClock clock;
    FrameLoop(state, *battle);
    const double unitFrames = static_cast<double>(state.iterations()) * (factory->GetMonsterCount() + 5);
    state.counters["cpu_ns_per_unit"] = (ThreadMicroseconds() - clock.cpu) * 1e3 / unitFrames;
    state.counters["wall_ns_per_unit"] = (WallMicroseconds() - clock.wall) * 1e3 / unitFrames;
}
/// The same frames in every run, whatever the machine's speed: a crowd's cost per frame moves as
/// it settles, so a count picked by time would compare different stretches of the fight.
constexpr int kCrowdFrames = 600;
BENCHMARK(BM_CrowdFrame)
    ->Arg(7)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Iterations(kCrowdFrames)
    ->Unit(benchmark::kMicrosecond);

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
