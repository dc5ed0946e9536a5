// Frame costs of the engine: the plain step per object, then a battle field of trigger units two
// levels deep that move every frame, then units that check and arm a named timer every frame.
// The field is a lane ten units high that grows in length with the count, so each unit meets
// about as many neighbours at 800 as at 100 and the cost should grow about linearly. Beside the
// trigger field runs the same lane with a compact sort and sweep of its own in place of the
// engine's contacts, as the reference the engine's broad phase is held to.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Out of line so that a profiler can count the measured frames apart from the set-up
// (callgrind: --toggle-collect='*StepFrame*', divided by the calls).
[[gnu::noinline]] void StepFrame(eng::Engine& engine) {
    engine.step(kFrame);
}

class Busy : public eng::Component {
public:
    Busy() {
        bind("Tick", [this] { ++ticks; });
    }
    void start() override {
        invokeRepeating("Tick", 0, 0.05f);
        startRoutine(loop());
    }
    void update() override { ++updates; }
    eng::Routine loop() {
        for (;;) {
            ++resumes;
            co_await eng::nextFrame();
        }
    }
    long ticks = 0, updates = 0, resumes = 0;
};

void BM_EngineStep(benchmark::State& state) {
    const int objects = int(state.range(0));
    eng::Engine engine;
    for (int i = 0; i < objects; ++i)
        engine.createObject("o" + std::to_string(i))->addComponent<Busy>();
    engine.step(kFrame);
    for (auto _ : state)
        engine.step(kFrame);
    const double frames = double(state.iterations());
    state.counters["ns_per_object_frame"] =
        benchmark::Counter(frames * objects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Sways along the lane so that it meets and leaves its neighbours; counts its contacts.
class Swayer : public eng::Component {
public:
    explicit Swayer(float phase) : mPhase(phase) {}
    void update() override {
        mClock += engine().time().deltaTime;
        auto* o = gameObject();
        const eng::Vec3 at = o->localPosition();
        o->setLocalPosition({mHome + 0.4f * std::sin(mClock * 3.0f + mPhase), at.y, at.z});
    }
    void start() override { mHome = gameObject()->localPosition().x; }
    void onTriggerEnter2D(eng::Collider2D&) override { ++enters; }
    void onTriggerExit2D(eng::Collider2D&) override { ++exits; }
    long enters = 0, exits = 0;

private:
    float mPhase, mHome = 0, mClock = 0;
};

/// Field root, then squads of ten, then the units: each unit is two levels below the root.
template <class Unit, class Make> void buildField(eng::Engine& engine, int units, Make make) {
    auto* field = engine.createObject("Field");
    for (int s = 0; s * 10 < units; ++s) {
        auto* squad = engine.createObject("Squad" + std::to_string(s), field);
        squad->setLocalPosition({float(s) * 1.1f, 0, 0});
        for (int i = 0; i < 10 && s * 10 + i < units; ++i) {
            auto* unit = engine.createObject("Unit", squad);
            unit->setLocalPosition({0, float(i) * 1.1f, 0});
            make(unit, s * 10 + i);
        }
    }
}

void BM_TriggerField(benchmark::State& state) {
    const int units = int(state.range(0));
    eng::Engine engine;
    buildField<Swayer>(engine, units, [](eng::SceneObject* unit, int n) {
        unit->addComponent<Swayer>(float(n % 7));
        auto* c = unit->addComponent<eng::CircleCollider2D>();
        c->radius = 0.5f;
        c->isTrigger = true;
    });
    for (int i = 0; i < 10; ++i)
        engine.step(kFrame);
    for (auto _ : state)
        StepFrame(engine);
    long enters = 0;
    for (auto* s : engine.findAll<Swayer>())
        enters += s->enters;
    state.counters["enters"] = double(enters);
}

/// The reference: each fixed step it reads the units' world circles into compact boxes, sorts them
/// along the lane (insertion sort: they were nearly in order last step), sweeps for overlapping
/// pairs and counts the pairs that were not there the step before.
class ReferenceSweep : public eng::Component {
public:
    void fixedUpdate() override {
        if (mUnits.empty()) mUnits = engine().findAll<Swayer>();
        if (mOrder.empty())
            for (std::uint32_t i = 0; i < mUnits.size(); ++i)
                mOrder.push_back({0, 0, 0, 0, i});
        for (auto& b : mOrder) {
            const eng::SceneObject* o = mUnits[b.unit]->gameObject();
            const eng::Vec3 p = o->position();
            const float r = 0.5f * std::max(o->lossyScale().x, o->lossyScale().y);
            b.x0 = p.x - r;
            b.x1 = p.x + r;
            b.y0 = p.y - r;
            b.y1 = p.y + r;
        }
        for (std::size_t i = 1; i < mOrder.size(); ++i)
            for (std::size_t k = i; k > 0 && mOrder[k].x0 < mOrder[k - 1].x0; --k)
                std::swap(mOrder[k], mOrder[k - 1]);
        mPrevious.swap(mPairs);
        mPairs.clear();
        for (std::size_t i = 0; i < mOrder.size(); ++i) {
            const Box& a = mOrder[i];
            for (std::size_t j = i + 1; j < mOrder.size() && mOrder[j].x0 <= a.x1; ++j) {
                const Box& b = mOrder[j];
                if (b.y0 > a.y1 || a.y0 > b.y1) continue;
                const float dx = (a.x0 + a.x1 - b.x0 - b.x1) / 2, dy = (a.y0 + a.y1 - b.y0 - b.y1) / 2;
                const float reach = (a.x1 - a.x0 + b.x1 - b.x0) / 2;
                if (dx * dx + dy * dy > reach * reach) continue;
                mPairs.push_back(a.unit < b.unit ? (std::uint64_t(a.unit) << 32 | b.unit)
                                                 : (std::uint64_t(b.unit) << 32 | a.unit));
            }
        }
        std::sort(mPairs.begin(), mPairs.end());
        std::size_t k = 0;
        for (const std::uint64_t pair : mPairs) {
            while (k < mPrevious.size() && mPrevious[k] < pair)
                ++k;
            if (k == mPrevious.size() || mPrevious[k] != pair) enters += 2;
        }
    }
    long enters = 0;

private:
    struct Box {
        float x0, x1, y0, y1;
        std::uint32_t unit;
    };
    std::vector<Swayer*> mUnits;
    std::vector<Box> mOrder;
    std::vector<std::uint64_t> mPairs, mPrevious;
};

void BM_ReferenceSweepField(benchmark::State& state) {
    const int units = int(state.range(0));
    eng::Engine engine;
    buildField<Swayer>(engine, units,
                       [](eng::SceneObject* unit, int n) { unit->addComponent<Swayer>(float(n % 7)); });
    auto* sweep = engine.createObject("Sweep")->addComponent<ReferenceSweep>();
    for (int i = 0; i < 10; ++i)
        engine.step(kFrame);
    for (auto _ : state)
        StepFrame(engine);
    state.counters["enters"] = double(sweep->enters);
}

/// Arms its attack again whenever none is pending, the way a unit paces its hits.
class Attacker : public eng::Component {
public:
    Attacker() {
        bind("Attack", [this] { ++hits; });
    }
    void update() override {
        if (!isInvoking("Attack")) invoke("Attack", 0.25f);
    }
    long hits = 0;
};

void BM_TimerField(benchmark::State& state) {
    const int units = int(state.range(0));
    eng::Engine engine;
    buildField<Attacker>(engine, units, [](eng::SceneObject* unit, int) { unit->addComponent<Attacker>(); });
    for (int i = 0; i < 10; ++i)
        engine.step(kFrame);
    for (auto _ : state)
        engine.step(kFrame);
    long hits = 0;
    for (auto* a : engine.findAll<Attacker>())
        hits += a->hits;
    state.counters["hits"] = double(hits);
}

} // namespace

BENCHMARK(BM_EngineStep)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerField)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceSweepField)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerField)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
