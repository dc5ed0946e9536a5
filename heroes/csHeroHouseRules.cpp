/*
 * Turns stored counters, table cells and random draws into the limits, prices, times and rewards
 * of the hero house. Most functions depend on their arguments alone; OpenSlots and the
 * DispatchLimit without arguments read stored player values.
 */
#include "heroes/csHeroHouseRules.h"

#include <cstdio>

#include "core/base/csNumberText.h"
#include "engine/Random.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"

namespace csHeroHouseRules {

// "Count_7" gives 7, and text that is not a number falls back to 3 as well.
int OpenSlots() {
    std::string text = csSecureText::Value("HousePopupCount");
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    if (text.empty()) text = "3";
    return csNumberText::ParseInt32Or(text, 3);
}

// Three open slots cost 20 gems for the next, four cost 2000 badges.
SlotPrice PriceOfSlot(int open) {
    if (open % 2 != 0) return {true, static_cast<std::int64_t>(open / 2) * 10 + 10};
    return {false, static_cast<std::int64_t>(open / 2) * 1000};
}

int DispatchLimit(std::int32_t yearPay) {
    if (yearPay < 1000000) return 10;
    if (yearPay <= 99999999) return 3;
    if (yearPay <= 499999999) return 6;
    if (yearPay <= 1199999999) return 9;
    return 10;
}

int DispatchLimit() {
    return DispatchLimit(
        csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel")));
}

int DispatchHours(int timeIndex) {
    static constexpr int kHours[4] = {1, 3, 5, 10};
    return timeIndex >= 0 && timeIndex < 4 ? kHours[timeIndex] : kHours[0];
}

// The leading 0 is literal and the hours are not padded, so 3600 gives "01:00:00".
std::string DispatchTimeText(std::int32_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "0%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    } else {
        const int r = seconds < 0 ? 0 : seconds;
        std::snprintf(text, sizeof text, "00:%02d:%02d", r / 60, r % 60);
    }
    return text;
}

// The percents stack: with 10, 20 and 5, draws 0 to 9 give "Gem", 10 to 29 "Honor", 30 to 34
// "RainBow" and the rest nothing.
std::string ExtraReward(int d, int gemPer, int honorPer, int rainbowPer) {
    if (d < gemPer) return "Gem";
    if (d < gemPer + honorPer) return "Honor";
    if (d < gemPer + honorPer + rainbowPer) return "RainBow";
    return "";
}

int DrawAmount(const std::string& cell, eng::Random& random) {
    const auto dash = cell.find('-');
    if (dash == std::string::npos) return -1;
    const auto low = csNumberText::ParseInt32(std::string_view(cell).substr(0, dash));
    const auto high = csNumberText::ParseInt32(std::string_view(cell).substr(dash + 1));
    // The draw excludes its upper bound, so one is added to include the maximum; INT32_MAX is
    // refused because that sum would overflow. "3-3" is valid and gives 3.
    if (!low || !high || *high < *low || *high == INT32_MAX) return -1;
    return random.range(*low, *high + 1);
}

} // namespace csHeroHouseRules
