#pragma once
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <gmpxx.h>

/// The arbitrary-precision signed integer of every currency, counter and server time value;
/// stored and sent as plain decimal text.
class BigAmount {
public:
    BigAmount() = default;
    template <std::signed_integral T> BigAmount(T value) : mValue(static_cast<long>(value)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) BigAmount(T value) : mValue(static_cast<unsigned long>(value)) {}

    /// Reads a stored value tolerantly: blanks around it, a leading "+" or "-", then decimal
    /// digits. Empty text reads as 0 (an unset value), and so does anything unreadable.
    static BigAmount Parse(std::string_view text);
    /// As Parse; false (and 0) when the text is not empty and not a decimal integer.
    static bool TryParse(std::string_view text, BigAmount& result);

    /// Plain decimal text, "-" for negative values, no leading zeros, "0" for zero.
    std::string ToString() const;

    int Sign() const { return sgn(mValue); }
    bool IsZero() const { return Sign() == 0; }
    bool FitsInt64() const;
    /// The value as a 64-bit integer, clamped to its range.
    std::int64_t ToInt64() const;
    /// The nearest double (for ratios and bars; amounts themselves stay exact).
    double ToDouble() const { return mValue.get_d(); }

    BigAmount operator-() const;
    BigAmount operator+() const { return *this; }
    BigAmount& operator+=(const BigAmount& other);
    BigAmount& operator-=(const BigAmount& other);
    BigAmount& operator*=(const BigAmount& other);
    /// Division truncates toward zero; a division by zero logs an error and gives 0.
    BigAmount& operator/=(const BigAmount& other);
    /// The remainder has the sign of the dividend; by zero it logs an error and gives 0.
    BigAmount& operator%=(const BigAmount& other);

    friend BigAmount operator+(BigAmount a, const BigAmount& b) { return a += b; }
    friend BigAmount operator-(BigAmount a, const BigAmount& b) { return a -= b; }
    friend BigAmount operator*(BigAmount a, const BigAmount& b) { return a *= b; }
    friend BigAmount operator/(BigAmount a, const BigAmount& b) { return a /= b; }
    friend BigAmount operator%(BigAmount a, const BigAmount& b) { return a %= b; }

    friend bool operator==(const BigAmount& a, const BigAmount& b) { return cmp(a.mValue, b.mValue) == 0; }
    friend std::strong_ordering operator<=>(const BigAmount& a, const BigAmount& b) {
        return cmp(a.mValue, b.mValue) <=> 0;
    }

    const mpz_class& value() const { return mValue; }

private:
    explicit BigAmount(mpz_class value) : mValue(std::move(value)) {}
    mpz_class mValue;
};

std::ostream& operator<<(std::ostream& out, const BigAmount& amount);
