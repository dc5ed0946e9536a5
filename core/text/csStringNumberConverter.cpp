/*
 * Turns big amounts into display texts by working on their decimal digits, so size is not bound by
 * a machine integer. The unit form picks its letters from the digit count, and the separator form
 * inserts commas by position. The two arithmetic helpers stay in whole numbers and cut instead of
 * rounding; the division becomes a float only at its last step.
 */
#include "core/text/csStringNumberConverter.h"
#include "core/base/csNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/logging/Debug.h"

namespace {

std::string GroupThousands(const std::string& decimal) {
    // The sign is set aside so that it does not count as a digit; otherwise "-123" would become
    // "-,123".
    const bool negative = !decimal.empty() && decimal[0] == '-';
    const std::string digits = negative ? decimal.substr(1) : decimal;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come form whole groups: "1234567" has 6
        // left at index 1 and 3 left at index 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

BigAmount PowerOfTen(int n) {
    BigAmount p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

const std::vector<std::string>& csStringNumberConverter::sAlphabetContainer() {
    static const std::vector<std::string> units = [] {
        std::vector<std::string> u{""};
        // Each width adds 26 units, so "A" is index 1, "AA" 27, "AAA" 53 and "ZZZ" 78.
        for (int width = 1; width <= 3; ++width)
            for (char c = 'A'; c <= 'Z'; ++c)
                u.push_back(std::string(static_cast<std::size_t>(width), c));
        return u;
    }();
    return units;
}

std::string csStringNumberConverter::ConvertStringToAlphabet(const BigAmount& amount, int decimals) {
    if (amount.Sign() < 0) return "-" + ConvertStringToAlphabet(-amount, decimals);
    const std::string text = amount.ToString();
    const std::size_t length = text.size();
    if (length < 4) return text;
    // A digit count divisible by 3 keeps three leading digits and takes one unit less: 123456 has
    // lead 3 and unit 1 ("123.45A" with 2 decimals), while 1234567 has lead 1 and unit 2.
    const std::size_t lead = length % 3 == 0 ? 3 : length % 3;
    const std::size_t unit = length % 3 == 0 ? length / 3 - 1 : length / 3;
    const auto& units = sAlphabetContainer();
    // The last unit, index 78, reaches up to 237 digits; longer amounts are shown as plain digits.
    if (unit >= units.size()) {
        Debug::LogWarning("ConvertStringToAlphabet: " + std::to_string(length) +
                          " digits are past the last unit");
        return text;
    }
    std::string out = text.substr(0, lead);
    // At least three digits follow the lead here, so the one or two taken always exist. They are
    // cut, not rounded, and 3 decimals show none.
    if (decimals % 3 > 0) out += "." + text.substr(lead, static_cast<std::size_t>(decimals % 3));
    return out + units[unit];
}

std::string csStringNumberConverter::ConvertStringToAlphabet(const std::string& amount, int decimals) {
    return ConvertStringToAlphabet(BigAmount::Parse(amount), decimals);
}

std::string csStringNumberConverter::CreateDigitString(const BigAmount& amount, bool) {
    return GroupThousands(amount.ToString());
}

std::string csStringNumberConverter::CreateDigitString(const std::string& text) {
    const auto value = csNumberText::ParseInt32(text);
    if (!value) {
        Debug::LogWarning("CreateDigitString: \"" + text + "\" is not a 32-bit integer");
        return "0";
    }
    return GroupThousands(std::to_string(*value));
}

BigAmount csStringNumberConverter::MultiplyBigIntegerPercent(const BigAmount& value,
                                                             const BigAmount& percent) {
    // Multiplying before dividing means only the final result is cut: 150 with 25 percent is 150 ×
    // 125 ÷ 100 = 187.
    return value * (BigAmount(100) + percent) / BigAmount(100);
}

float csStringNumberConverter::GetDevideBigInteger(const BigAmount& value, const BigAmount& divisor,
                                                   int decimals) {
    const int n = decimals < 0 ? 0 : decimals;
    const BigAmount scale = PowerOfTen(n);
    // Scaling first keeps the wanted decimals in a whole-number quotient: 10 ÷ 3 with 2 decimals
    // gives 333, split into 3 and "33".
    const BigAmount q = value * scale / divisor;
    const BigAmount whole = q / scale;
    std::string fraction = (q - whole * scale).ToString();
    // Restores leading zeros lost in the remainder: 21 ÷ 20 with 2 decimals gives q = 105, whose
    // remainder 5 must read "05", or the result would be 1.5.
    if (fraction.size() < static_cast<std::size_t>(n))
        fraction.insert(0, static_cast<std::size_t>(n) - fraction.size(), '0');
    // Read back as text, so the float is the one nearest the cut decimal, as the game shows it.
    const std::string text = whole.ToString() + "." + fraction;
    float result = 0;
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    (void)stop;
    // from_chars leaves `result` untouched when the number does not fit, so a quotient too large
    // for a float needs its infinity supplied here.
    if (ec == std::errc::result_out_of_range)
        return q.Sign() < 0 ? -std::numeric_limits<float>::infinity()
                            : std::numeric_limits<float>::infinity();
    return result;
}
