/*
 * Keeps a moment as local wall-clock ticks beside its UTC offset, so formatting needs no time zone
 * lookup. Now adds the zone's offset to the system clock, while FromLocal builds the same pair
 * from calendar fields. Format splits the local ticks into date and time of day, then walks the
 * pattern one run of equal characters at a time.
 */
#include "core/logging/MLogTime.h"

#include <ctime>

namespace {
// Drops the sign and never cuts: at width 2, 7 gives "07" and 123 stays "123".
void pad(std::string& out, long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (int(digits.size()) < width) out.append(std::size_t(width) - digits.size(), '0');
    out += digits;
}
} // namespace

MLogTime MLogTime::Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    MLogTime t;
    // tm_gmtoff is in seconds east of UTC, daylight saving included: 32400 becomes 540 minutes.
    t.utcOffset = std::chrono::minutes(tm.tm_gmtoff / 60);
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(now.time_since_epoch());
    t.local = std::chrono::local_time<Ticks>(sinceEpoch + std::chrono::duration_cast<Ticks>(t.utcOffset));
    return t;
}

MLogTime MLogTime::FromLocal(int year, int month, int day, int hour, int minute, int second, int ticks,
                             int utcOffsetMinutes) {
    using namespace std::chrono;
    const local_days d{std::chrono::year(year) / std::chrono::month(unsigned(month)) /
                       std::chrono::day(unsigned(day))};
    MLogTime t;
    // The time parts are plainly summed, so hour 24 lands on the next day's midnight. The offset
    // is stored without shifting the local time.
    t.local = local_time<Ticks>(duration_cast<Ticks>(d.time_since_epoch()) + hours(hour) + minutes(minute) +
                                seconds(second) + Ticks(ticks));
    t.utcOffset = minutes(utcOffsetMinutes);
    return t;
}

std::string MLogTime::Format(std::string_view pattern) const {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day from going negative before 1970.
    const auto days = floor<std::chrono::days>(local);
    const year_month_day ymd{days};
    const hh_mm_ss<Ticks> hms{local - days};
    const long long fraction = hms.subseconds().count(); // 7 digits
    std::string out;
    std::size_t i = 0;
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char c = pattern[i];
        const std::size_t n = run(c);
        if (c == 'y' && n == 4)
            pad(out, int(ymd.year()), 4);
        else if (c == 'M' && n == 2)
            pad(out, unsigned(ymd.month()), 2);
        else if (c == 'd' && n == 2)
            pad(out, unsigned(ymd.day()), 2);
        else if (c == 'H' && n == 2)
            pad(out, hms.hours().count(), 2);
        else if (c == 'm' && n == 2)
            pad(out, hms.minutes().count(), 2);
        else if (c == 's' && n == 2)
            pad(out, hms.seconds().count(), 2);
        else if (c == 'f' && n <= 7) {
            // Padding to 7 digits first keeps leading zeros: 50000 ticks are "0050000", and "fff"
            // cuts that to "005" without rounding.
            std::string all;
            pad(all, fraction, 7);
            out += all.substr(0, n);
        } else if (c == 'z' && n == 3) {
            // Taking the sign off first keeps the minutes positive: -210 gives "-03:30".
            const long long m = utcOffset.count();
            out += m < 0 ? '-' : '+';
            pad(out, (m < 0 ? -m : m) / 60, 2);
            out += ':';
            pad(out, (m < 0 ? -m : m) % 60, 2);
        } else {
            out.append(pattern.substr(i, n));
        }
        i += n;
    }
    return out;
}
