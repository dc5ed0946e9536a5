#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Device.h"

/// Date rules of the game day on the server's wall clock: a game day starts at 09:00, so the hours
/// 00:00 to 08:59 belong to the day before; the week's start is the 09:00 start of its Monday; the
/// hot times begin at 11:00 and 19:00. Static only.
class csGameDayCalendar {
public:
    static constexpr int kDayStartHour = 9;
    static constexpr std::int64_t kSecondsPerDay = 86400;

    /// The latest 09:00 at or before the instant.
    static eng::DateTime DayStart(const eng::DateTime& now);
    /// The Monday of the week as the day check takes it: `from` moved by (1 - weekday of `now`)
    /// remainder 7 days, the remainder keeping the dividend's sign (Sunday +1, Saturday -5).
    static eng::DateTime WeekMonday(const eng::DateTime& from, const eng::DateTime& now);
    /// The calendar date of the instant at 09:00:00.000.
    static eng::DateTime TodayAtDayStart(const eng::DateTime& now);
    /// The next hot-time start: today 11:00 up to 10:59, today 19:00 up to 18:59, else tomorrow 11:00.
    static eng::DateTime NextHotTimeStart(const eng::DateTime& now);

    static eng::DateTime PlusDays(const eng::DateTime& at, int days);
    /// Seconds from `from` to `to`, fractions of a second included.
    static double SecondsBetween(const eng::DateTime& from, const eng::DateTime& to);

    /// "yyyy-MM-dd HH:mm:ss".
    static std::string Format(const eng::DateTime& at);
    /// Reads "year-month-day hour:minute:second"; none for anything else.
    static std::optional<eng::DateTime> Parse(const std::string& text);
};
