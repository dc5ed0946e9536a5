/*
 * Turns a pay and a rate into prices, raises, labels and a waiting time. Apart from YearPay, which
 * reads the wallet, and the labels, which look up text, the results depend on the arguments alone.
 * Raises go back through Percent, so a rate and its label agree.
 */
#include "scenes/csNewdealRules.h"

#include <algorithm>
#include <cmath>

#include "core/text/LO.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"

namespace csNewdealRules {

namespace {

float WholePercentUp(float rate) {
    return static_cast<float>(Percent(rate)) * 0.01f;
}

} // namespace

std::int32_t YearPay() {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel"));
}

std::int64_t PayUnits(std::int64_t pay) {
    return static_cast<std::int64_t>(std::ceil(static_cast<float>(pay) * 0.0001f));
}

std::string YearPayText(std::int32_t pay) {
    return std::to_string(PayUnits(pay)) + " " + LO::String("Text_1_199") + " G";
}

std::string DayPayText(std::int64_t pay) {
    // Division truncates toward zero, so a negative remainder takes one more off: -1 gives 0 - 1 =
    // -1.
    const std::int64_t day = pay / 365 - (pay % 365 < 0 ? 1 : 0);
    return std::to_string(day) + " G";
}

int Percent(float rate) {
    return static_cast<int>(std::ceil(rate * 100.0f - 0.001f));
}

std::string RateText(float rate) {
    return std::to_string(Percent(rate)) + "%";
}

float StartRate(std::int32_t pay) {
    return pay >= kHighPay ? 0.01f : 0.03f;
}

float HonorRaise(float rate, std::int32_t pay, int u) {
    rate += pay < kHighPay ? 0.01f * static_cast<float>(u) : 0.01f;
    return WholePercentUp(rate);
}

float GemRaise(float rate, std::int32_t pay, int u) {
    rate += pay >= kHighPay ? 0.02f : 0.01f * static_cast<float>(u);
    return WholePercentUp(rate);
}

std::int32_t HonorPrice(std::int32_t pay, std::int32_t deals) {
    if (deals <= 0 || pay < 10000000) return 100;
    const std::int32_t k = pay < 50000000 ? 100 : 200;
    // The division drops the remainder: 25,000,000 costs 100 + 100 x 2 = 300, and 50,000,000 costs
    // 100 + 200 x 5 = 1,100.
    return 100 + k * (pay / 10000000);
}

std::int32_t GemPrice(std::int32_t pay, std::int32_t deals) {
    if (deals <= 0 || pay < 5000000) return 5;
    // 12,000,000 costs 5 + 10 x 2 = 25; the cap takes hold from 150,000,000.
    return std::min(5 + 10 * (pay / 5000000), 300);
}

std::int64_t NextPayUnits(std::int32_t pay, float rate) {
    const auto raise = static_cast<std::int64_t>(std::trunc(rate * static_cast<float>(pay)));
    return std::clamp<std::int64_t>(PayUnits(static_cast<std::int64_t>(pay) + raise), 0, kMostPayUnits);
}

std::string NextYearPayText(std::int64_t units) {
    return std::to_string(units) + " " + LO::String("Text_1_199") + " G";
}

std::int32_t DoveDelaySeconds(std::int64_t newPay) {
    // 2,000,000 waits 5 + 4 = 9 minutes, or 540 seconds; the cap is reached at 717,500,000.
    const std::int64_t minutes = std::min<std::int64_t>(5 + std::max<std::int64_t>(newPay, 0) / 500000, 1440);
    return static_cast<std::int32_t>(60 * minutes);
}

} // namespace csNewdealRules
