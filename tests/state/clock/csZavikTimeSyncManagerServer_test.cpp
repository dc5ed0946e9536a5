// The server clock against the local game server, run in this process on a free loopback port.
// The server's HTTP library flags reach this file only when the test links the server.
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "state/clock/csGameDayCalendar.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/ClientTestSupport.h"
#include "tests/state/LocalGameServer.h"
#include "tests/state/MemoryPlayer.h"

namespace fs = std::filesystem;
using Raradivav::JSON::JSONObject;

class csZavikTimeSyncManagerServerTest : public client_test::LocalServerTest,
                                         protected memory_player::Values {
protected:
    void SetUp() override {
        StartLocal("clock-server", 2);
        StartGame();
        bool loaded = false;
        csTableInfoManager::GetInstance()->LoadDataFromServer([&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
        // The player data as a download of a new player leaves it, saving on.
        memory_player::EmptyPlayerData();
    }
    /// Runs frames that move no time until the condition holds (bounded).
    bool Until(const std::function<bool()>& done) {
        // Bounded in wall time, far above a quiet machine's need: the server shares a loaded one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine->step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Sync() {
        std::optional<bool> result;
        csZavikTimeSyncManager::GetInstance()->Init([&](bool ok) { result = ok; });
        return Until([&] { return result.has_value(); }) && *result;
    }
};

TEST_F(csZavikTimeSyncManagerServerTest, CrossingNineOnTheServerClockStartsANewDay) {
    eng::DateTime before;
    before.year = 2024, before.month = 3, before.day = 5, before.hour = 8, before.minute = 59,
    before.second = 58;
    const std::int64_t kst = 9 * 3600;
    Admin("time", R"({"now":)" + std::to_string(before.epochSeconds() - kst) + "}");
    Admin(
        "events",
        R"({"game_event":[{"EVENT_KEY":"GAME_EVENT_XMAS","EVENT_START":"2024-03-01 09:00:00","EVENT_END":"2024-03-31 09:00:00"}]})");

    ASSERT_TRUE(Sync());
    auto* manager = csZavikTimeSyncManager::GetInstance();
    EXPECT_EQ(csGameDayCalendar::Format(manager->GetCurrentDateTime()).substr(0, 16), "2024-03-05 08:59");
    // The two replies may straddle a second.
    EXPECT_LE(std::abs(manager->GetCurrentTimeStamp() - manager->GetSyncTimeStamp().ToInt64()), 1);
    // A first launch: the reset of the game day that began yesterday at 09:00.
    EXPECT_EQ(Value("LastDate"), "2024-03-04 09:00:00");
    EXPECT_TRUE(Until([] { return Value("GAME_EVENT_XMAS") == "Y"; }));
    EXPECT_EQ(Value("GAME_EVENT_XMAS_EVENT_END"), "2024-03-31 09:00:00");

    // The player spends the day's allowances; the server's clock moves past 09:00 and the game
    // syncs again (a new launch).
    SetValue("RiddleBoxNoTimeCount", "Count_0");
    SetValue("WaveEnterCount", "Count_1");
    SetValue("GAME_EVENT_XMAS", "N");
    Admin("time", R"({"advance":3600})");
    ASSERT_TRUE(Sync());
    EXPECT_EQ(manager->GetCurrentDateTime().hour, 9);
    EXPECT_EQ(Value("LastDate"), "2024-03-05 09:00:00");
    EXPECT_EQ(Value("RiddleBoxNoTimeCount"), "Count_3");
    EXPECT_EQ(Value("WaveEnterCount"), "Count_3");
    EXPECT_TRUE(Until([] { return Value("GAME_EVENT_XMAS") == "Y"; }));

    // Running on through the next 09:00 on the game's own clock: the day after's resets.
    SetValue("RiddleBoxNoTimeCount", "Count_0");
    const std::int32_t rest = manager->GetTodayRestTime().ToInt64();
    ASSERT_GT(rest, 0);
    for (std::int32_t passed = 0; passed + 60 < rest; passed += 60)
        engine->step(60.0f);
    EXPECT_EQ(Value("RiddleBoxNoTimeCount"), "Count_0") << "still the same game day";
    for (int i = 0; i < 120 && Value("LastDate") != "2024-03-06 09:00:00"; ++i)
        engine->step(1.0f);
    EXPECT_EQ(Value("LastDate"), "2024-03-06 09:00:00");
    EXPECT_EQ(csGameDayCalendar::Format(manager->GetCurrentDateTime()), "2024-03-06 09:00:00");
    EXPECT_EQ(Value("RiddleBoxNoTimeCount"), "Count_3");
}

#endif
