// The launch of a returning player against the local game server in this process: from the
// engine's start at the loading scene, through the title's start button, to the town, on the
// real HTTP client with frames paced to the wall clock only while a request is in flight (as the
// game's script runs do). Each round launches twice, the requests after the login sent together
// as the game does and, for comparison, each asked at its own step.
//
// Counters of LaunchToTown (seconds of wall time, the median of the rounds): together_s and
// one_at_a_time_s from the engine's start to the town, chain_together_s and chain_one_at_a_time_s
// from the start button to the town, ratio = together_s / one_at_a_time_s. Goal: together_s
// under 0.4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/LocalServer.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Widgets.h"
#include "scenes/csIntroGameController.h"
#include "scenes/csSceneBuilders.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The server in this process, over a fresh database file, holding a returning player's data for
/// the engine's device.
class LocalServer : public bench_support::LocalServer {
public:
    explicit LocalServer(const std::string& deviceId) : bench_support::LocalServer("launch_bench") {
        // The tutorial behind the player, so the launch ends in the town.
        const auto now = clock().now();
        const auto user = store().login("guest", deviceId, deviceId, gs::sha256_hex("seed"), now).user;
        store().set_nick(user.id, "Ann");
        store().update_data(
            user.id,
            [](const std::optional<std::string>&) {
                return std::optional<std::string>(
                    R"({"IntroSceneState":"Y","OpenHeroButtonSlot_0":"Y","TutorialSate":"Y","UserNickName":"Ann",)"
                    R"("User_Attend_Check_Received_Today":"Y","NewPlayerGetState":"Y"})");
            },
            now);
    }
};

struct Launch {
    double toTown = 0;
    double chain = 0;
};

/// Frames of 1/60 s, kept to the wall clock only while a request is in flight.
class PacedFrames {
public:
    explicit PacedFrames(eng::Engine& engine) : mEngine(engine), mNext(Clock::now()) {}
    /// Steps until the scene is active; throws after a minute of frames without it.
    void until(const std::string& scene) {
        for (int frame = 0; frame < 3600; ++frame) {
            if (mEngine.activeScene() == scene) return;
            mEngine.step(kFrame);
            mNext += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
            if (mEngine.http().inFlight() == 0)
                mNext = Clock::now();
            else
                std::this_thread::sleep_until(mNext);
        }
        throw std::runtime_error("the launch did not reach " + scene + " (at " + mEngine.activeScene() + ")");
    }

private:
    static constexpr float kFrame = 1.0f / 60.0f;
    eng::Engine& mEngine;
    Clock::time_point mNext;
};

Launch LaunchOnce(const std::string& base, bool together) {
    const auto start = Clock::now();
    eng::Engine engine;
    csSceneBuilders::Register(engine);
    csStaticGameSetting::Settings().testServerBase = base;
    engine.load("SceneLoading");
    PacedFrames frames(engine);
    frames.until("SceneIntro");
    csIntroGameController::GetInstance()->mAsksAhead = together;
    const auto pressed = Clock::now();
    engine.find("Canvas_UI/Button_Start")->getComponent<eng::Button>()->click();
    frames.until("SceneHouse");
    const auto town = Clock::now();
    return {std::chrono::duration<double>(town - start).count(),
            std::chrono::duration<double>(town - pressed).count()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_LaunchToTown(benchmark::State& state) {
    const std::string deviceId = [] {
        eng::Engine probe;
        return probe.device().deviceId;
    }();
    LocalServer server(deviceId);
    std::vector<double> together, oneAtATime, chainTogether, chainOneAtATime;
    for (auto _ : state) {
        // Alternating, so the machine's load falls on both alike.
        const Launch step = LaunchOnce(server.base(), false);
        const Launch ahead = LaunchOnce(server.base(), true);
        oneAtATime.push_back(step.toTown);
        together.push_back(ahead.toTown);
        chainOneAtATime.push_back(step.chain);
        chainTogether.push_back(ahead.chain);
        state.SetIterationTime(ahead.toTown);
    }
    state.counters["together_s"] = Median(together);
    state.counters["one_at_a_time_s"] = Median(oneAtATime);
    state.counters["chain_together_s"] = Median(chainTogether);
    state.counters["chain_one_at_a_time_s"] = Median(chainOneAtATime);
    state.counters["ratio"] = Median(oneAtATime) > 0 ? Median(together) / Median(oneAtATime) : 0;
}
BENCHMARK(BM_LaunchToTown)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
