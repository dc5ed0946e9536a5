#include "core/text/csConvertToClickerString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/logging/Debug.h"

const std::map<int, std::string>& csConvertToClickerString::digits() {
    static const std::map<int, std::string> units = {
        {4, "만"},         {8, "억"},         {12, "조"},        {16, "경"},        {20, "해"},
        {24, "자"},        {28, "양"},        {32, "구"},        {36, "간"},        {40, "정"},
        {44, "재"},        {48, "극"},        {52, "항하사"},    {56, "아승기"},    {60, "나유타"},
        {64, "불가사의"},  {68, "무량대수"},  {72, "무량대수2"}, {76, "무량대수3"}, {80, "무량대수4"},
        {84, "무량대수5"}, {88, "무량대수6"}, {92, "무량대수7"}, {96, "무량대수8"}, {100, "무량대수9"},
    };
    return units;
}

std::string csConvertToClickerString::DoubleToStringNumber(double number) {
    if (std::signbit(number) && number != 0) return "-" + DoubleToStringNumber(-number);
    // Below 9999 no rounding of the exponent form reaches the first unit.
    if (number >= 0 && number < 9999.0) return std::to_string(static_cast<long long>(number));
    // The HP and damage shown on every hit lie below 10^13. There the exponent form's 13 digits are
    // the number rounded at a place no finer than 10^-9, worked out exactly from the number's binary
    // parts as printing rounds it (the nearest, a tie to the even digit). The mantissa is those
    // digits over 10^12, both exact doubles, so the division rounds as reading the text does.
    if (number < 1e13) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,
                                             1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
        int e = 3;
        while (number >= kPowers[e + 1])
            ++e;
        int binary = 0;
        const double fraction = std::frexp(number, &binary);
        const auto bits =
            static_cast<std::uint64_t>(std::ldexp(fraction, 53)); // number = bits × 2^(binary − 53)
        const int shift = 53 - binary;                            // from 9 up: 2^14 > 9999
        const auto scaled =
            static_cast<unsigned __int128>(bits) * static_cast<std::uint64_t>(kPowers[12 - e]);
        auto digits13 = static_cast<std::uint64_t>(scaled >> shift);
        const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (digits13 & 1) != 0)) ++digits13;
        if (digits13 == 10000000000000ULL) { // rounded up into the next power of ten
            digits13 /= 10;
            ++e;
        }
        if (e < 4) return std::to_string(static_cast<long long>(number));
        return Grouped(e, static_cast<double>(digits13) / 1e12, digits().at(e / 4 * 4));
    }
    return DoubleToStringNumberByText(number);
}

std::string csConvertToClickerString::DoubleToStringNumberByText(double number) {
    if (std::signbit(number) && number != 0) return "-" + DoubleToStringNumberByText(-number);
    // The exponent form with 12 decimals decides the digits, so a mantissa that rounds up
    // (9999.9999999999 is "1.000000000000E+004") moves the number into the next unit.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12E", number);
    const std::string text = buffer;
    const auto plus = text.find("E+");
    if (plus == std::string::npos) return "0"; // below 1, or not a number
    int e = 0;
    const char* first = text.data() + plus + 2;
    const char* last = text.data() + text.size();
    auto [stop, ec] = std::from_chars(first, last, e);
    if (ec != std::errc() || stop != last) return "0";

    if (e < 4) return std::to_string(static_cast<long long>(number));

    const auto& units = digits();
    const auto unit = units.find(e / 4 * 4);
    if (unit == units.end()) {
        Debug::LogWarning("DoubleToStringNumber: " + text + " is past the last unit");
        return text;
    }
    const double m = std::strtod(text.substr(0, text.find('E')).c_str(), nullptr);
    return Grouped(e, m, unit->second);
}

std::string csConvertToClickerString::Grouped(int e, double m, const std::string& unit) {
    const int k = e / 4 * 4;
    const int r = e - k;
    const int power = std::min(k, 8) + r;
    const long long c = static_cast<long long>(m * std::pow(10.0, power));
    const std::string cd = std::to_string(c);

    const auto lead = static_cast<std::size_t>(r + 1);
    std::string out = cd.substr(0, lead) + unit;
    const std::string next = cd.size() > lead ? cd.substr(lead, 4) : std::string();
    const long long rest = next.empty() ? 0 : std::stoll(next);
    if (rest != 0) {
        const auto& units = digits();
        out += std::to_string(rest);
        if (auto below = units.find(k - 4); below != units.end()) out += below->second;
    }
    return out;
}
