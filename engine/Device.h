#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

/// A calendar date and wall-clock time, without a time zone.
struct DateTime {
    int year = 2024;
    int month = 6; // 1..12
    int day = 3;   // 1..31
    int hour = 12; // 0..23
    int minute = 0;
    int second = 0;
    int ticks = 0; // 100-nanosecond units within the second, 0..9'999'999

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    /// 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const;
    /// 1 = the first of January.
    int dayOfYear() const;
    /// Ticks since 1970-01-01 00:00:00 of the same wall clock (no zone applied).
    std::int64_t epochTicks() const;
    static DateTime fromEpochTicks(std::int64_t ticks);
    std::int64_t epochSeconds() const;
    static DateTime fromEpochSeconds(std::int64_t seconds);
    DateTime plusSeconds(double seconds) const;
    /// True when every field is inside its calendar range (29 February only in leap years).
    bool valid() const;
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    bool operator==(const DateTime&) const = default;
    auto operator<=>(const DateTime&) const = default;
};

/// Area of the screen in pixels, from the bottom-left corner.
struct ScreenArea {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// One side effect the game asked of the device, in call order.
struct DeviceCall {
    std::string name;     // "openURL", "vibrate", "setClipboard", "quit"
    std::string argument; // the link or the clipboard text; empty otherwise
    bool operator==(const DeviceCall&) const = default;
};

/// Device and application services; every value settable by tests, every side effect recorded.
class Device {
public:
    explicit Device(std::string persistentDataPath);
    /// Called once per frame with the real time that passed; moves the local clock on.
    void advance(double dt);

    // Screen and hardware, as the device reports them.
    int screenWidth = 1920;
    int screenHeight = 1080;
    float dpi = 320;
    /// The safe area; the whole screen unless set.
    ScreenArea safeArea() const;
    void setSafeArea(ScreenArea area);
    /// 0..1, or -1 when the device cannot tell.
    float batteryLevel = 1;
    Reachability internetReachability = Reachability::ViaLocalArea;

    // Application identity.
    std::string systemLanguage = "English";
    std::string appVersion = "1.0.0";
    std::string deviceId = "test-device-0001";
    std::string deviceModel = "TestPhone";
    const std::string& persistentDataPath() const { return mPersistentDataPath; }

    // Settings the game makes; kept so tests can read them back.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    /// -1: the platform's default rate.
    int targetFrameRate = -1;
    int sleepTimeout = kSystemSleepSetting;
    bool multiTouchEnabled = true;

    // Local date and time: a fixed start so runs repeat, moved on by real time in `advance`.
    DateTime localNow() const { return DateTime::fromEpochTicks(mLocalTicks); }
    void setLocalNow(const DateTime& now) { mLocalTicks = now.epochTicks(); }
    /// Minutes the local clock is ahead of UTC.
    int utcOffsetMinutes = 0;
    DateTime utcNow() const;
    /// Seconds since the Unix epoch of the local clock's instant.
    std::int64_t unixTime() const;

    // Side effects, recorded in `calls`.
    void openURL(const std::string& url);
    void vibrate();
    const std::string& clipboard() const { return mClipboard; }
    void setClipboard(const std::string& text);
    /// Records the request and hands it to the quit handler (the engine quits).
    void quit();
    bool quitRequested() const { return mQuitRequested; }
    void setQuitHandler(std::function<void()> handler) { mQuitHandler = std::move(handler); }

    const std::vector<DeviceCall>& calls() const { return mCalls; }
    void clearCalls() { mCalls.clear(); }

private:
    std::string mPersistentDataPath;
    std::int64_t mLocalTicks;
    bool mHaveSafeArea = false;
    ScreenArea mSafeArea;
    std::string mClipboard;
    bool mQuitRequested = false;
    std::function<void()> mQuitHandler;
    std::vector<DeviceCall> mCalls;
};

} // namespace eng
