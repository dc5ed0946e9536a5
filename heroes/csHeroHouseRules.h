#pragma once
#include <cstdint>
#include <string>

namespace eng {
class Random;
}

/// The rules of the hero house and its dispatches: slot prices, the number of heroes away a
/// yearly pay allows, the dispatch lengths, the time text of a row and the reward draw.
namespace csHeroHouseRules {

/// The house always lists this many rows, so no slot is sold past it.
constexpr int kRows = 100;

/// The number of open slots: "HousePopupCount" without "Count_", 3 when empty.
int OpenSlots();

/// The price of the next slot with `open` slots open: odd counts cost gems ((a / 2) x 10 + 10),
/// even counts badges ((a / 2) x 1000).
struct SlotPrice {
    bool gems = true;
    std::int64_t amount = 0;
};
SlotPrice PriceOfSlot(int open);

/// How many house heroes may be away or back uncollected at once, by the yearly pay read as a
/// 32-bit value: 10 below 1,000,000; 3 to 99,999,999; 6 to 499,999,999; 9 to 1,199,999,999; 10 above.
int DispatchLimit(std::int32_t yearPay);
/// The limit for the stored yearly pay.
int DispatchLimit();

/// The four dispatch lengths by time index (0 to 3): 1, 3, 5 and 10 hours; an index outside them
/// takes the first.
int DispatchHours(int timeIndex);
inline int DispatchSeconds(int timeIndex) {
    return DispatchHours(timeIndex) * 3600;
}

/// A row's time left: "0" + hours + ":mm:ss" from an hour on (36000 s: "010:00:00"), else
/// "00:mm:ss" with anything below 0 read as 0.
std::string DispatchTimeText(std::int32_t seconds);

/// The extra reward of a draw d (0 to 99): "Gem" below the gem percent, "Honor" below the two
/// summed, "RainBow" below the three summed, else "" (gold only).
std::string ExtraReward(int d, int gemPer, int honorPer, int rainbowPer);

/// A whole number from min to max, both included, of a "min-max" cell; -1 when the cell is not
/// two whole numbers.
int DrawAmount(const std::string& cell, eng::Random& random);

} // namespace csHeroHouseRules
