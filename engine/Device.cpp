/*
 * Converts between calendar dates and ticks counted from 1970, and keeps a simulated device clock
 * on top of that. The clock is stored as local ticks and moves only through advance(); UTC and
 * Unix time are derived from it with the offset in minutes. Requests such as opening a link or
 * vibrating are appended to a call list rather than carried out here.
 */
#include "engine/Device.h"

#include <cmath>

namespace eng {

namespace {

constexpr std::int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (eras of 400 years keep it exact).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so a leap day falls at the end and shifts no later month.
    // January and February therefore belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // leaves 145999 and year 399; without the last term it would reach 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down where plain division rounds towards zero, so -1 over a day's ticks is day -1, not 0,
// and the remainder stays non-negative for times before 1970.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

// ---- DateTime ----

bool DateTime::isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DateTime::daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool DateTime::valid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
           hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && ticks >= 0 &&
           ticks < kTicksPerSecond;
}

// Does not check the fields: a day or time out of range carries over, so hour 24 counts as
// midnight of the next day. The month must be 1 to 12.
std::int64_t DateTime::epochTicks() const {
    const std::int64_t days = daysFromCivil(year, month, day);
    const std::int64_t secs = days * 86'400 + hour * 3600 + minute * 60 + second;
    return secs * kTicksPerSecond + ticks;
}

DateTime DateTime::fromEpochTicks(std::int64_t t) {
    DateTime d;
    const std::int64_t days = floorDiv(t, kTicksPerDay);
    std::int64_t rest = t - days * kTicksPerDay;
    civilFromDays(days, d.year, d.month, d.day);
    d.ticks = static_cast<int>(rest % kTicksPerSecond);
    rest /= kTicksPerSecond;
    d.second = static_cast<int>(rest % 60);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.hour = static_cast<int>(rest / 3600);
    return d;
}

std::int64_t DateTime::epochSeconds() const {
    return floorDiv(epochTicks(), kTicksPerSecond);
}

DateTime DateTime::fromEpochSeconds(std::int64_t s) {
    return fromEpochTicks(s * kTicksPerSecond);
}

DateTime DateTime::plusSeconds(double s) const {
    return fromEpochTicks(epochTicks() + std::llround(s * double(kTicksPerSecond)));
}

int DateTime::dayOfWeek() const {
    // 1970-01-01 was a Thursday.
    const std::int64_t days = daysFromCivil(year, month, day);
    // Sunday is 0. Adding 7 keeps days before 1970 positive: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int DateTime::dayOfYear() const {
    return static_cast<int>(daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1)) + 1;
}

// ---- Device ----

Device::Device(std::string persistentDataPath)
    : mPersistentDataPath(std::move(persistentDataPath)), mLocalTicks(DateTime{}.epochTicks()) {}

// The clock never runs backwards: a zero or negative step is ignored.
void Device::advance(double dt) {
    if (dt > 0) mLocalTicks += std::llround(dt * double(DateTime::kTicksPerSecond));
}

// Until an area is set, this follows the current screen size; a set area stays as it is when the
// screen changes.
ScreenArea Device::safeArea() const {
    if (mHaveSafeArea) return mSafeArea;
    return {0, 0, float(screenWidth), float(screenHeight)};
}

void Device::setSafeArea(ScreenArea area) {
    mSafeArea = area;
    mHaveSafeArea = true;
}

// With an offset of 120, local 14:00 is 12:00 UTC. Changing the offset moves UTC and leaves local
// time alone.
DateTime Device::utcNow() const {
    return DateTime::fromEpochTicks(mLocalTicks -
                                    std::int64_t(utcOffsetMinutes) * 60 * DateTime::kTicksPerSecond);
}

std::int64_t Device::unixTime() const {
    return utcNow().epochSeconds();
}

void Device::openURL(const std::string& url) {
    mCalls.push_back({"openURL", url});
}

void Device::vibrate() {
    mCalls.push_back({"vibrate", {}});
}

void Device::setClipboard(const std::string& text) {
    mClipboard = text;
    mCalls.push_back({"setClipboard", text});
}

// The call and the flag are recorded before the handler runs, so the handler already sees the
// request.
void Device::quit() {
    mCalls.push_back({"quit", {}});
    mQuitRequested = true;
    if (mQuitHandler) mQuitHandler();
}

} // namespace eng
