/*
 * Reads whole numbers and floats strictly from text: blanks are trimmed, one plus is dropped, and
 * from_chars must then consume everything that is left. Failure comes back as an empty optional,
 * so a real 0 stays distinct from bad text.
 */
#include "core/base/csNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace csNumberText {

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// from_chars takes a minus but no plus; a plus is dropped when a digit or point follows it.
std::string_view WithoutPlus(std::string_view text) {
    // A plus before another sign stays, so from_chars refuses "+-5" instead of reading it as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    const std::string_view s = WithoutPlus(TrimBlanks(text));
    if (s.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check refuses "12abc", where from_chars alone would stop after 12 and report
    // success.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    const auto value = ParseInt64(text);
    // Read as 64 bits first, so 3000000000 is refused here rather than wrapped to a negative
    // number.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::int32_t ParseInt32Or(std::string_view text, std::int32_t fallback) {
    return ParseInt32(text).value_or(fallback);
}

std::optional<float> ParseFloat(std::string_view text) {
    const std::string_view s = WithoutPlus(TrimBlanks(text));
    if (s.empty()) return std::nullopt;
    float value = 0;
    const auto [end, error] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the finite check turns away.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace csNumberText
