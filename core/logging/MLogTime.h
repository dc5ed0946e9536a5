#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

/// A local wall-clock time as log records and log file names carry it, in ticks of 100 ns.
struct MLogTime {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

    std::chrono::local_time<Ticks> local{};
    std::chrono::minutes utcOffset{0};

    /// The device's local date and time now.
    static MLogTime Now();
    static MLogTime FromLocal(int year, int month, int day, int hour, int minute, int second, int ticks = 0,
                              int utcOffsetMinutes = 0);

    /// Custom patterns: yyyy, MM, dd, HH, mm, ss, f to fffffff (fraction digits), zzz (offset "+09:00");
    /// every other character is copied.
    std::string Format(std::string_view pattern) const;
    /// The round-trip form "2024-05-01T13:04:05.1234567+09:00".
    std::string RoundTrip() const { return Format("yyyy-MM-ddTHH:mm:ss.fffffffzzz"); }
};
