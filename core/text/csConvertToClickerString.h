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
};
