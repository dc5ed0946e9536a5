#pragma once
#include <map>
#include <string>

/// Large numbers in Korean myriad units ("1억2345만"), for HP labels and attack values.
class csConvertToClickerString {
public:
    /// The unit of each power of ten that is a multiple of 4, from 4 ("만") to 100.
    static const std::map<int, std::string>& digits();

    /// Below 10 000 the truncated whole number ("0" below 1); above, the leading digits with their
    /// unit and the next four digits with the unit below: 123456789 gives "1억2345만".
    static std::string DoubleToStringNumber(double number);
    /// The same text, always worked out from the number's printed exponent form ("%.12E"), which
    /// decides the digits of every number. The first works out numbers below 10^13 without it.
    static std::string DoubleToStringNumberByText(double number);

private:
    /// The text of a number from 10 000 up, from the exponent `e` and the mantissa `m` of its
    /// exponent form, with the unit of the largest multiple of 4 in `e`.
    static std::string Grouped(int e, double m, const std::string& unit);
};
