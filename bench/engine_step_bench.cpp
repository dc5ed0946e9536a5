// One frame of 500 active objects, each with a repeating timer, a routine and an update hook.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"

namespace {

class Busy : public eng::Component {
public:
    Busy() { bind("Tick", [this] { ++ticks; }); }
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
    for (int i = 0; i < objects; ++i) engine.createObject("o" + std::to_string(i))->addComponent<Busy>();
    engine.step(1.0f / 60.0f);
    for (auto _ : state) engine.step(1.0f / 60.0f);
    const double frames = double(state.iterations());
    state.counters["ns_per_object_frame"] = benchmark::Counter(
        frames * objects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_EngineStep)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
