#pragma once
#include <cstdint>
#include <string>

/// The arithmetic of the yearly pay ("YearDrovel", gold a year, read as a 32-bit value P): its
/// labels, the contract's roll prices and raises, the pay a signing gives and the wait for the next
/// black dove. Shared by the contract screen and the dove call.
namespace csNewdealRules {

/// Pays from this on start at 1 % and take raises of one point (two for gems).
constexpr std::int32_t kHighPay = 500000000;
/// The largest number of ten-thousands whose pay still fits a 32-bit read.
constexpr std::int64_t kMostPayUnits = 214748;

/// "YearDrovel" as the contract reads it: the lowest 32 bits of the wallet counter.
std::int32_t YearPay();

/// The ten-thousands of a pay, rounded up in single precision: ceil(P x 0.0001).
std::int64_t PayUnits(std::int64_t pay);
/// ceil(P x 0.0001), a space, "Text_1_199" and " G".
std::string YearPayText(std::int32_t pay);
/// floor(P / 365) followed by " G".
std::string DayPayText(std::int64_t pay);
/// The whole percent of a rate, taken up: ceil(r x 100). Float noise below a thousandth of a point
/// does not count, so 0.05 reads 5 however its sum was rounded.
int Percent(float rate);
/// The rate text: the percent followed by "%".
std::string RateText(float rate);

/// The starting rate of a contract screen: 0.03, or 0.01 from kHighPay on.
float StartRate(std::int32_t pay);
/// An honor or video raise by u points (1 to 5; one point from kHighPay on), then up to a whole
/// percent.
float HonorRaise(float rate, std::int32_t pay, int u);
/// A gem raise by u points (3 to 5; two points from kHighPay on), then up to a whole percent.
float GemRaise(float rate, std::int32_t pay, int u);

/// Badges for an honor roll after `deals` finished raises and signings.
std::int32_t HonorPrice(std::int32_t pay, std::int32_t deals);
/// Gems for a gem roll; never above 300.
std::int32_t GemPrice(std::int32_t pay, std::int32_t deals);

/// The ten-thousands of the pay after a signing at the rate: ceil((P + trunc(r x P)) x 0.0001),
/// worked in 64 bits and held to kMostPayUnits, so a large pay never wraps negative.
std::int64_t NextPayUnits(std::int32_t pay, float rate);
/// The next yearly pay label: the units, a space, "Text_1_199" and " G".
std::string NextYearPayText(std::int64_t units);

/// Seconds until the next black dove after a signing at the new pay: five minutes and one more a
/// 500,000 of pay, at most a day.
std::int32_t DoveDelaySeconds(std::int64_t newPay);

} // namespace csNewdealRules
