#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The rules of the random recruit and its mileages that the recruit screen, its tests and the
/// reveal share: the draw pools by grade key, the grade walk over a level's odds, and the mileage
/// costs and conversions.
namespace csRandomRecruit {

/// The grade keys of a level's odds, in the order the walk takes them.
inline constexpr std::array<const char*, 7> kGradeKeys = {"C", "B", "A", "S", "SS", "L", "LH"};

inline constexpr int kGemsPerDraw = 30;
inline constexpr int kTicketMileage = 50;
inline constexpr int kMileageL = 100;
inline constexpr int kMileageLH = 200;

/// Hero keys by grade key: "C" to "S" take every row of their grade whatever its "Limited"; "SS"
/// rows go to "SS" for "N", "L" for "L" and "LH" for "LR"; any other row goes nowhere.
using Pools = std::map<std::string, std::vector<std::string>>;
Pools DrawPools();

/// The seven percents of the recruit level's row ("Recruit_Lev_" + level), none when the row is
/// missing.
std::optional<std::array<float, 7>> LevelOdds(int level);

/// The first grade key whose running sum of percents is above r, or "" when r passes them all.
std::string GradeWalk(float r, const std::array<float, 7>& odds);

/// The hero keys of every row whose "Limited" is the kind ("L" or "LR"), for the mileage exchanges.
std::vector<std::string> LimitedPool(const std::string& kind);

/// Which exchange the mileages open: the LH one first when it is full, else the L one, else none.
enum class Exchange { None, L, LH };
Exchange OpenExchange(int mileageL, int mileageLH);

} // namespace csRandomRecruit
