/*
 * Wraps a GMP integer with tolerant decimal reading, decimal printing and arithmetic that checks
 * for a zero divisor first. TryParse decides what is readable, and Parse just drops its verdict
 * and keeps the value.
 */
#include "core/json/BigAmount.h"

#include "core/logging/Debug.h"

#include <limits>
#include <ostream>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool BigAmount::TryParse(std::string_view text, BigAmount& result) {
    // Zeroed first, so a false return further down also leaves 0; the value is written once the
    // text has passed.
    result = BigAmount();
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end) return true; // an unset value
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-') {
        negative = text[begin] == '-';
        ++begin;
    }
    // A sign with no digit after it, such as "-", is refused, while blank text above counted as 0.
    if (begin == end) return false;
    for (std::size_t k = begin; k < end; ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // GMP wants a terminated string of digits and nothing else.
    const std::string digits(text.substr(begin, end - begin));
    mpz_class value;
    if (value.set_str(digits, 10) != 0) return false;
    result.mValue = negative ? mpz_class(-value) : value;
    return true;
}

BigAmount BigAmount::Parse(std::string_view text) {
    BigAmount result;
    TryParse(text, result);
    return result;
}

std::string BigAmount::ToString() const {
    return mValue.get_str(10);
}

bool BigAmount::FitsInt64() const {
    // Both limits are built from text on the first call and kept.
    static const mpz_class kMin(std::to_string(std::numeric_limits<std::int64_t>::min()));
    static const mpz_class kMax(std::to_string(std::numeric_limits<std::int64_t>::max()));
    return mValue >= kMin && mValue <= kMax;
}

std::int64_t BigAmount::ToInt64() const {
    // Clamps by sign, so 9223372036854775808 gives 9223372036854775807.
    if (!FitsInt64())
        return Sign() < 0 ? std::numeric_limits<std::int64_t>::min()
                          : std::numeric_limits<std::int64_t>::max();
    // long is 64 bits on the game's platforms; get_si gives the low bits with the sign.
    static_assert(sizeof(long) == sizeof(std::int64_t));
    return mValue.get_si();
}

BigAmount BigAmount::operator-() const {
    return BigAmount(mpz_class(-mValue));
}

BigAmount& BigAmount::operator+=(const BigAmount& other) {
    mValue += other.mValue;
    return *this;
}

BigAmount& BigAmount::operator-=(const BigAmount& other) {
    mValue -= other.mValue;
    return *this;
}

BigAmount& BigAmount::operator*=(const BigAmount& other) {
    mValue *= other.mValue;
    return *this;
}

BigAmount& BigAmount::operator/=(const BigAmount& other) {
    if (other.IsZero()) {
        Debug::LogError("BigAmount: division by zero (" + ToString() + " / 0) gives 0");
        mValue = 0;
        return *this;
    }
    // GMP lets the result overlap the operands, so dividing an amount by itself works and gives 1.
    mpz_tdiv_q(mValue.get_mpz_t(), mValue.get_mpz_t(), other.mValue.get_mpz_t());
    return *this;
}

BigAmount& BigAmount::operator%=(const BigAmount& other) {
    if (other.IsZero()) {
        Debug::LogError("BigAmount: remainder by zero (" + ToString() + " % 0) gives 0");
        mValue = 0;
        return *this;
    }
    // For -7 and 2 the quotient is -3 and the remainder -1, so -3 * 2 + -1 restores -7.
    mpz_tdiv_r(mValue.get_mpz_t(), mValue.get_mpz_t(), other.mValue.get_mpz_t());
    return *this;
}

std::ostream& operator<<(std::ostream& out, const BigAmount& amount) {
    return out << amount.ToString();
}
