// A whole session as a person plays it through the driver, headless, against the local game
// server in this process: the launch, the town, the battle button, the heroes dragged onto the
// field and then the stages fought on for game minutes, with the driver watching every frame as
// it does for a person (its event lines, the bars, the chests). Beside it, in the same run, the
// peer: a frame of the full-field fight of the battle bench.
//
// Counters of SessionFrame: session_cpu_us_per_frame and session_wall_us_per_frame over every
// frame of the session (the wall clock waits while a request is in flight, as a player's game
// does), fight_cpu_us_per_frame for the peer, ratio = session / fight by processor time (goal:
// within 3), game_s, stages_cleared (so a session that stalled cannot pass for one that played).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BattleFields.h"
#include "bench/LocalServer.h"
#include "core/settings/csStaticGameSetting.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "scenes/csSceneBuilders.h"

namespace {

double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double WallMicroseconds() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// A returning player on the server: the tutorial behind, the day's boards put off, and the bench
/// team on the hero bar's five open slots.
std::string ReturningPlayer() {
    std::string heroes = "[";
    for (const auto& placing : battleplay::FullTeam()) {
        if (heroes.size() > 1) heroes += ",";
        heroes += std::string(R"({"Key":")") + placing.heroKey +
                  R"(","Level":"30","State":"Slot","BattleState":"Ready","HeroUpGradeCount":"0"})";
    }
    heroes += "]";
    std::string data = R"({"IntroSceneState":"Y","TutorialSate":"Y","UserNickName":"Ann",)"
                       R"("User_Attend_Check_Received_Today":"Y","NewPlayerGetState":"Y","Check_1_1_6":"Y",)"
                       R"("Popup_Attendance_New_NotShowToday":"Y","Popup_Attendance_NotShowToday":"Y",)"
                       R"("OpenHeroButtonSlotCount":"Count_5",)";
    for (int i = 0; i < 5; ++i)
        data += "\"OpenHeroButtonSlot_" + std::to_string(i) + "\":\"Y\",";
    return data + "\"HeroInfo\":" + heroes + "}";
}

/// The session's road; every line must pass.
const std::vector<const char*>& Road() {
    static const std::vector<const char*> road{
        "run 1s",
        "press Button_Start",
        "run 3s",
        "expect-scene SceneHouse",
        "press Button_Battle",
        "run 2s",
        "expect-scene SceneBattle",
        "drag-hero 1 -0.6 0",
        "drag-hero 2 0 0",
        "drag-hero 3 0.6 0",
        "drag-hero 4 -0.3 0",
        "drag-hero 5 0.3 0",
    };
    return road;
}
constexpr int kFightSeconds = 1100;

struct Session {
    double cpuUs = 0;
    double wallUs = 0;
    double frames = 0;
    double cleared = 0;
};

Session PlaySession(bench_support::LocalServer& server) {
    Session out;
    eng::Engine engine;
    std::ostringstream said;
    drv::Driver driver(engine, said);
    driver.setPacing(drv::Pacing::NetPaced);
    csSceneBuilders::Register(engine);
    drv::attachGame(engine, driver);
    csStaticGameSetting::Settings().testServerBase = server.base();
    engine.load("SceneLoading");
    const double cpu = ThreadMicroseconds();
    const double wall = WallMicroseconds();
    const auto firstFrame = engine.time().frameCount;
    for (const auto& line : Road()) {
        auto result = driver.execute(line);
        // The day's boards stand over the town until each is closed as a person closes it: the
        // welcome gifts take two presses (the day's stamp, then the close).
        for (int tries = 0; !result.ok && std::string_view(line) == "press Button_Battle" && tries < 8;
             ++tries) {
            for (const char* close :
                 {"press Popup_Attendance/Button_Close", "press Popup_Attendance_New/Button_Close"}) {
                driver.execute(close);
                driver.execute("run 1s");
            }
            result = driver.execute(line);
        }
        if (!result.ok)
            throw std::runtime_error(std::string("the session stopped at \"") + line +
                                     "\": " + result.message + "\n" + said.str());
    }
    for (int minute = 0; minute * 60 < kFightSeconds; ++minute)
        driver.execute("run 60s");
    out.cpuUs = ThreadMicroseconds() - cpu;
    out.wallUs = WallMicroseconds() - wall;
    out.frames = static_cast<double>(engine.time().frameCount - firstFrame);
    const std::string lines = said.str();
    for (std::size_t at = lines.find("* stage cleared"); at != std::string::npos;
         at = lines.find("* stage cleared", at + 1))
        ++out.cleared;
    return out;
}

/// The peer: the full-field fight's frames, by processor time.
double FightFrameMicroseconds() {
    auto battle = bench_fields::FullFieldFight();
    constexpr int kFrames = 3600;
    const double cpu = ThreadMicroseconds();
    battle->Frames(kFrames);
    return (ThreadMicroseconds() - cpu) / kFrames;
}

void BM_SessionFrame(benchmark::State& state) {
    const std::string deviceId = [] {
        eng::Engine probe;
        return probe.device().deviceId;
    }();
    bench_support::LocalServer server("session_bench");
    const auto now = server.clock().now();
    const auto user = server.store().login("guest", deviceId, deviceId, gs::sha256_hex("seed"), now).user;
    server.store().set_nick(user.id, "Ann");
    const std::string data = ReturningPlayer();
    server.store().update_data(
        user.id, [&data](const std::optional<std::string>&) { return std::optional<std::string>(data); },
        now);
    Session session;
    double fight = 0;
    for (auto _ : state) {
        session = PlaySession(server);
        fight = FightFrameMicroseconds();
    }
    const double perFrame = session.cpuUs / session.frames;
    state.counters["session_cpu_us_per_frame"] = perFrame;
    state.counters["session_wall_us_per_frame"] = session.wallUs / session.frames;
    state.counters["fight_cpu_us_per_frame"] = fight;
    state.counters["ratio"] = fight > 0 ? perFrame / fight : 0;
    state.counters["game_s"] = session.frames / 60.0;
    state.counters["stages_cleared"] = session.cleared;
}
BENCHMARK(BM_SessionFrame)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
