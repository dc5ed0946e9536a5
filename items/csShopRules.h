#pragma once
#include <optional>
#include <string>

/// The shop's and the black market's numbers, shared by their pages and the tests.
namespace csShopRules {

/// One of the three hero speed-up offers bought with gems.
struct SpeedUp {
    int gems;
    /// The boost's length as stored ("Time_1200"); "Time_0" with the permanent boost.
    const char* time;
    bool always;
};
/// The 20-minute, 3-day and permanent offers: 3, 100 and 400 gems.
SpeedUp SpeedUpOffer(int index);

/// The item number of the three-time SS package from a draw in [3, 39): 25 to 27 become 24.
int ThreeTimeItemNumber(int draw);
/// "05" for 5, "12" for 12: hero and item numbers with a leading zero below 10.
std::string NumberText(int number);

/// The extra gems of a ladder step (0 to 15); 0 outside.
int LadderExtraGems(int step);
/// The extra gems may be taken: the incentive package is owned, the step is reached and its
/// extra is not yet taken.
bool LadderExtraOpen(bool packageOwned, long long yearPay, int threshold, bool claimed);

/// Copies the owned hero can still take (its copy capacity less its copies); none when the hero
/// has no row in the hero table. A hero not owned has its whole capacity.
std::optional<int> CopiesLeft(const std::string& heroKey);

/// What giving a hero did.
enum class HeroGiven { New, Copy, Full, NoRow };
/// Gives the hero: a new record when not owned (`market`: with the death-time fields the black
/// market writes), else one more copy while below its copy capacity, logged under `source`;
/// nothing when it is full or has no row. Nothing is uploaded.
HeroGiven GiveHero(const std::string& heroKey, const std::string& source, bool market);

/// The item bar has room for `chests` more: its chests and battle items plus them are not above
/// its open slots.
bool BarRoom(int chests = 1);
/// The extra storage is unlocked and has room for `chests` more among its open rows.
bool StorageRoom(int chests = 1);

/// The free chest's countdown from the seconds left: "07:59:59", "01:00:00", "00:59:59".
std::string FreeBoxLabel(long long remaining);

/// The black market's good from a draw in [0, 10): 0 to 5 "Devil", 6 to 8 "Angel", 9 "Hero".
const char* MarketGood(int draw);
/// Badges asked by slot 3 from a draw in [0, 3): 3000, 6000, 9000.
int MarketHonorAsk(int draw);
/// Gems asked by slot 4 from a draw in [1, 8): 20 to 80.
int MarketGemAsk(int draw);
/// Rainbow gems slot 3 gives for its badges: one for each 3000.
int MarketRainbowFor(int honor);
/// Badges slot 4 gives for its gems: 500 for each 10.
int MarketBadgesFor(int gems);
/// The restock countdown from the seconds of the stock passed: "01:29:59" at 1 s, "00:59:59".
std::string MarketLabel(long long passed, long long stockSeconds);
/// The stock's length, 90 minutes, and the price of a restock.
constexpr int kMarketStockSeconds = 5400;
constexpr int kMarketRestockGems = 10;

} // namespace csShopRules
