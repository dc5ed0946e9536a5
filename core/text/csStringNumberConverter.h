#pragma once
#include <string>
#include <vector>

#include "core/json/BigAmount.h"

/// Display texts of big amounts: unit letters ("1.23B") and thousands separators. Static only.
class csStringNumberConverter {
public:
    /// The unit of index k stands for 1000 to the power k: "", "A".."Z", "AA".."ZZ", "AAA".."ZZZ".
    static const std::vector<std::string>& sAlphabetContainer();

    /// The leading one to three digits, `decimals % 3` more after a point, then the unit letters:
    /// 1234567 with 2 decimals gives "1.23B". Below 1000 the plain number.
    static std::string ConvertStringToAlphabet(const BigAmount& amount, int decimals);
    /// The same for decimal text (unreadable text counts as 0).
    static std::string ConvertStringToAlphabet(const std::string& amount, int decimals);

    /// The whole amount with "," between groups of three digits; the flag changes nothing.
    static std::string CreateDigitString(const BigAmount& amount, bool unit);
    /// The text read as a 32-bit integer, written the same way; "0" when it is not one.
    static std::string CreateDigitString(const std::string& text);

    /// value × (100 + percent) ÷ 100, the division truncating.
    static BigAmount MultiplyBigIntegerPercent(const BigAmount& value, const BigAmount& percent);
    /// value ÷ divisor cut to `decimals` digits after the point (not rounded), as a float.
    static float GetDevideBigInteger(const BigAmount& value, const BigAmount& divisor, int decimals);
};
