#include "core/text/csConvertToClickerString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    // The HP and damage shown on every hit are mostly whole. A whole number of at most 13 digits
    // has an exact exponent form: its digits are the number's own and the mantissa is the number
    // over a power of ten (both exact doubles, so the division rounds as reading the text does).
    if (number < 1e13 && number == std::floor(number)) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,
                                             1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
        if (number < 1e4) return std::to_string(static_cast<long long>(number));
        int e = 4;
        while (number >= kPowers[e + 1])
            ++e;
        return Grouped(e, number / kPowers[e], digits().at(e / 4 * 4));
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
