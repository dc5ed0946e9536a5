/*
 * Checks calendar arithmetic on plain DateTime values, then the clock and services of a Device. An
 * Engine is used where its steps must move the clock, or where quitting and separate state matter;
 * elsewhere a Device built alone on a folder is enough. Services such as the clipboard or
 * vibration are observed through the list of calls the device keeps.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Device.h"
#include "engine/Engine.h"

using namespace eng;

TEST(DeviceDate, CalendarTable) {
    struct Case {
        DateTime date;
        std::int64_t epochSeconds;
        int dayOfWeek; // 0 = Sunday
        // Counts from 1. February 29 in a leap year is 31 + 29 = 60, and March 1 of 2100 is also
        // 60, as 31 + 28 + 1.
        int dayOfYear;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0, 4, 1},
        {{1969, 12, 31, 23, 59, 59}, -1, 3, 365},
        {{2000, 2, 29, 12, 0, 0}, 951825600, 2, 60},
        {{2024, 6, 3, 12, 0, 0}, 1717416000, 1, 155},
        {{2024, 12, 31, 0, 0, 0}, 1735603200, 2, 366},
        {{2100, 3, 1, 0, 0, 0}, 4107542400, 1, 60}, // 2100 is not a leap year
    };
    // Each row is converted both ways. The row at -1 needs rounding towards the past: the second
    // before the epoch belongs to the previous day, not to day 0.
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.epochSeconds(), c.epochSeconds) << c.date.year << "-" << c.date.month;
        EXPECT_EQ(DateTime::fromEpochSeconds(c.epochSeconds), c.date) << c.epochSeconds;
        EXPECT_EQ(c.date.dayOfWeek(), c.dayOfWeek) << c.epochSeconds;
        EXPECT_EQ(c.date.dayOfYear(), c.dayOfYear) << c.epochSeconds;
    }
}

TEST(DeviceDate, ValidityFollowsTheCalendar) {
    EXPECT_TRUE((DateTime{2024, 2, 29}).valid());
    EXPECT_FALSE((DateTime{2023, 2, 29}).valid());
    // Divisible by 100 but not by 400, so not a leap year, unlike 2000 below.
    EXPECT_FALSE((DateTime{1900, 2, 29}).valid());
    EXPECT_TRUE((DateTime{2000, 2, 29}).valid());
    EXPECT_FALSE((DateTime{2024, 4, 31}).valid());
    EXPECT_FALSE((DateTime{2024, 13, 1}).valid());
    EXPECT_FALSE((DateTime{2024, 1, 1, 24, 0, 0}).valid());
}

TEST(DeviceDate, LocalClockStartsFixedAndAdvancesWithRealTime) {
    Engine e;
    const DateTime start = e.device().localNow();
    EXPECT_EQ(start, (DateTime{2024, 6, 3, 12, 0, 0}));
    e.time().timeScale = 0; // the wall clock ignores the game's time scale
    e.run(2.5f, 0.5f);
    // The last field counts ten millionths of a second, so the half second of the 2.5 is
    // 5'000'000.
    EXPECT_EQ(e.device().localNow(), (DateTime{2024, 6, 3, 12, 0, 2, 5'000'000}));

    e.device().setLocalNow({2024, 12, 31, 23, 59, 59});
    // One second carries through every field, from the seconds up to the year.
    e.step(1.0f);
    const DateTime next = e.device().localNow();
    EXPECT_EQ(next, (DateTime{2025, 1, 1, 0, 0, 0}));
    EXPECT_EQ(next.dayOfWeek(), 3); // Wednesday
}

TEST(DeviceDate, UtcAndUnixTimeApplyTheOffset) {
    Device d("/tmp");
    d.setLocalNow({2024, 1, 1, 9, 0, 0});
    // The offset is local time minus UTC, in minutes: 09:00 less 540 minutes is 00:00. With -300
    // below, the same local 09:00 becomes 14:00, as the local time stays put and UTC moves.
    d.utcOffsetMinutes = 9 * 60;
    EXPECT_EQ(d.utcNow(), (DateTime{2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(d.unixTime(), 1704067200);
    d.utcOffsetMinutes = -5 * 60;
    EXPECT_EQ(d.utcNow(), (DateTime{2024, 1, 1, 14, 0, 0}));
}

TEST(DeviceServices, SideEffectsAreRecordedInOrder) {
    Engine e;
    Device& d = e.device();
    d.openURL("market://details?id=x");
    d.setClipboard("user-42");
    d.vibrate();
    EXPECT_EQ(d.clipboard(), "user-42");
    EXPECT_FALSE(e.quitRequested());
    d.quit();
    EXPECT_TRUE(d.quitRequested());
    EXPECT_TRUE(e.quitRequested()); // the engine quits too: prefs saved, quit hooks heard
    // Calls without an argument are recorded with an empty one. Reading the clipboard or the quit
    // state adds nothing to the list.
    EXPECT_EQ(d.calls(), (std::vector<DeviceCall>{{"openURL", "market://details?id=x"},
                                                  {"setClipboard", "user-42"},
                                                  {"vibrate", ""},
                                                  {"quit", ""}}));
    d.clearCalls();
    EXPECT_TRUE(d.calls().empty());
}

TEST(DeviceServices, SafeAreaFollowsTheScreenUntilSet) {
    Device d("/tmp");
    d.screenWidth = 1080;
    d.screenHeight = 2340;
    EXPECT_EQ(d.safeArea(), (ScreenArea{0, 0, 1080, 2340}));
    d.setSafeArea({0, 90, 1080, 2160});
    // Once set, the area no longer follows the screen: the new height leaves 2160 as it was.
    d.screenHeight = 2400;
    EXPECT_EQ(d.safeArea(), (ScreenArea{0, 90, 1080, 2160}));
}

TEST(DeviceServices, EachEngineHasItsOwnDevice) {
    EngineConfig config;
    // Of this process alone: other runs of the suite share the temporary folder.
    config.persistentDataPath = ::testing::TempDir() + "device-own-folder-" + std::to_string(::getpid());
    {
        Engine a(config);
        a.device().internetReachability = Reachability::NotReachable;
        a.device().setClipboard("a");
        // Made after the first engine was changed, so any state shared between them would show in
        // its defaults.
        Engine b;
        EXPECT_EQ(a.device().persistentDataPath(), config.persistentDataPath);
        EXPECT_NE(b.device().persistentDataPath(), config.persistentDataPath);
        EXPECT_EQ(b.device().internetReachability, Reachability::ViaLocalArea);
        EXPECT_EQ(b.device().clipboard(), "");
        EXPECT_TRUE(b.device().calls().empty());
    }
    // Runs after the inner scope, when both engines are gone and no longer use the folder.
    std::filesystem::remove_all(config.persistentDataPath);
}
