/*
 * Works out game-day, week and hot-time instants by changing the fields of a copied date-time or
 * by moving its tick count, so the caller's value stays as it was.
 */
#include "state/clock/csGameDayCalendar.h"

#include <cstdio>

#include "core/text/csStringUtill.h"

eng::DateTime csGameDayCalendar::DayStart(const eng::DateTime& now) {
    // Going back nine hours first puts the small hours on the previous date: Tuesday 08:30 becomes
    // Monday 23:30, and the fields set below turn that into Monday 09:00.
    eng::DateTime day = now.plusSeconds(-kDayStartHour * 3600.0);
    day.minute = 0;
    day.second = 0;
    day.ticks = 0;
    day.hour = kDayStartHour;
    return day;
}

eng::DateTime csGameDayCalendar::WeekMonday(const eng::DateTime& from, const eng::DateTime& now) {
    return PlusDays(from, (1 - now.dayOfWeek()) % 7);
}

eng::DateTime csGameDayCalendar::TodayAtDayStart(const eng::DateTime& now) {
    eng::DateTime day = now;
    day.hour = kDayStartHour;
    day.minute = 0;
    day.second = 0;
    day.ticks = 0;
    return day;
}

eng::DateTime csGameDayCalendar::NextHotTimeStart(const eng::DateTime& now) {
    eng::DateTime start = now;
    start.minute = 0;
    start.second = 0;
    start.ticks = 0;
    // The result lies after `now` even when `now` is itself a start: 11:00:00 gives 19:00, and
    // 19:00:00 gives tomorrow 11:00.
    if (now.hour <= 10) {
        start.hour = 11;
        return start;
    }
    if (now.hour <= 18) {
        start.hour = 19;
        return start;
    }
    start.hour = 11;
    return PlusDays(start, 1);
}

eng::DateTime csGameDayCalendar::PlusDays(const eng::DateTime& at, int days) {
    // The 64-bit day length keeps the product from overflowing an int, and going through ticks
    // carries the date across month and year ends.
    return eng::DateTime::fromEpochTicks(at.epochTicks() +
                                         days * kSecondsPerDay * eng::DateTime::kTicksPerSecond);
}

double csGameDayCalendar::SecondsBetween(const eng::DateTime& from, const eng::DateTime& to) {
    return static_cast<double>(to.epochTicks() - from.epochTicks()) / eng::DateTime::kTicksPerSecond;
}

std::string csGameDayCalendar::Format(const eng::DateTime& at) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour,
                  at.minute, at.second);
    return text;
}

std::optional<eng::DateTime> csGameDayCalendar::Parse(const std::string& text) {
    return csStringUtill::ConvertStringToTime(text);
}
