#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

/// Number rules the battle units share: the 32-bit truncation of the game's arithmetic, tenths of
/// a skill percent, and the plain text of a double that stored values and labels use.
namespace csBattleNumbers {

/// Truncates towards zero; an infinite value or one outside the range (and NaN) gives
/// -2147483648, as the game's conversions do.
inline std::int32_t ToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

/// A skill percent rounded up to tenths of the whole: ceil(percent × 0.01 / 0.1) × 0.1, single precision.
inline float Tenths(float percent) {
    return std::ceil(percent * 0.01f / 0.1f) * 0.1f;
}

/// The shortest text that reads back as the same double ("100", "12.5", "1e+20").
inline std::string DoubleText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace csBattleNumbers
