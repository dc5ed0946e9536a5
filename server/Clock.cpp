/*
 * Turns Unix seconds into date texts and back with integer arithmetic alone, in one fixed zone.
 * Writing shifts the time by the zone, splits it into a day number and a second of the day, and
 * makes a civil date of the day; parsing checks the fields and goes the opposite way. The
 * adjustable offset enters only through `now`, so the text of a given time doesn't depend on it.
 */
#include "server/Clock.h"

#include <chrono>
#include <cstdio>

namespace gs {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last: 2024-02-29 belongs to year 2023
    // here.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Five months from March hold 153 days, hence the factor; March 1 gives day 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365; the last day of an era, 146096, gives 145999
    // / 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

int64_t floor_div(int64_t a, int64_t b) {
    // Rounds down where C++ rounds toward zero: -1 over 86400 gives -1, so the second of the day
    // stays within 0 to 86399 before 1970.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool read_number(std::string_view s, std::size_t& i, int max_digits, int64_t& out) {
    std::size_t start = i;
    out = 0;
    // The digit limit rules out overflow; a further digit is left for the caller, whose separator
    // check then fails.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && static_cast<int>(i - start) < max_digits)
        out = out * 10 + (s[i++] - '0');
    return i > start;
}

bool is_leap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

int64_t Clock::now() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + offset_.load();
}

std::string Clock::date_time(int64_t unix_seconds) const {
    const int64_t local = unix_seconds + int64_t(utc_offset_minutes_) * 60;
    const int64_t days = floor_div(local, 86400);
    const int64_t secs = local - days * 86400;
    int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(y), m, d,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60));
    return buf;
}

std::string Clock::date(int64_t unix_seconds) const {
    return date_time(unix_seconds).substr(0, 10);
}

std::optional<int64_t> Clock::parse(std::string_view s, bool end_of_day) const {
    std::size_t i = 0;
    int64_t y, mo, d, h = 0, mi = 0, se = 0;
    if (!read_number(s, i, 4, y) || i >= s.size() || s[i++] != '-') return std::nullopt;
    if (!read_number(s, i, 2, mo) || i >= s.size() || s[i++] != '-') return std::nullopt;
    if (!read_number(s, i, 2, d)) return std::nullopt;
    bool has_time = false;
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
        ++i;
        if (!read_number(s, i, 2, h) || i >= s.size() || s[i++] != ':') return std::nullopt;
        if (!read_number(s, i, 2, mi)) return std::nullopt;
        if (i < s.size()) {
            if (s[i++] != ':' || !read_number(s, i, 2, se)) return std::nullopt;
        }
        if (i != s.size()) return std::nullopt;
        has_time = true;
    }
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes `kDays`.
    if (mo < 1 || mo > 12 || d < 1) return std::nullopt;
    if (d > kDays[mo - 1] + ((mo == 2 && is_leap(y)) ? 1 : 0)) return std::nullopt;
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    if (!has_time && end_of_day) {
        h = 23;
        mi = 59;
        se = 59;
    }
    const int64_t local = days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
                          h * 3600 + mi * 60 + se;
    return local - int64_t(utc_offset_minutes_) * 60;
}

} // namespace gs
