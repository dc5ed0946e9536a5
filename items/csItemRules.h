#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace eng {
class Random;
}

/// The numbers of the equipment screens: level-up prices and chances, rolled gains, the enchant
/// options, the inventory's rows, the break yield and the game items' development prices. The
/// screens and their tests call these, so a price never reads differently in two places.
namespace csItemRules {

// Level-up.
/// Gold for a level-up from `level`: upgradePrice + priceAdd x (level - 1).
std::int64_t LevelUpPrice(std::int64_t upgradePrice, std::int64_t priceAdd, int level);
/// Chance in 100 that a gold level-up from `level` succeeds: max(110 - 10 x level, 2).
int LevelUpChance(int level);
/// A draw of 1..100 succeeds when it is at most the chance.
bool LevelUpSucceeds(int level, int draw);
/// Gems for a level-up by grade; a grade without its own price costs what the layout shows, 1.
int GemLevelUpPrice(const std::string& grade);
/// Up to the 0.1 grid: ceil(v / 0.1) x 0.1, in single precision.
float SnapUp(float v);
/// The new `UpgradeValue` after a gain drawn in [min, max]: the draw and then the sum are each
/// snapped up to the grid.
float RangeGain(float drawn, float upgradeValue);
/// The bounds of a "min-max" range; none when either side is no number.
std::optional<std::pair<float, float>> RangeBounds(const std::string& valueAdd);

// Texts.
/// A float in its shortest decimal form to seven significant digits ("12", "1.5", "0.35").
std::string FloatText(float v);
/// An item's value as the detail screen prints it: to the hundredth, halves to the even neighbour.
std::string ShownValue(float total);

/// An item's description line: the text in its colour, "[VALUE]" replaced by the value in its own.
std::string Describe(const std::string& text, const std::string& value);
/// Every "[VALUE]" of the text replaced.
std::string ReplaceValue(std::string text, const std::string& value);

// Enchant.
struct Option {
    std::string type; ///< "Atk", "Cri", "Hp", "AtkSpeed" or "SkillPer"
    float value = 0;
};
/// Draws the option (0..4 in the order above), then its value.
Option RollOption(eng::Random& random);
/// The text key of an option's name; empty for another type.
std::string OptionNameKey(const std::string& type);
/// The rolled value as the result shows it: one decimal for "Cri" and "SkillPer".
std::string OptionValueText(const Option& option);
/// Rainbow gems a roll costs.
constexpr int kEnchantPrice = 10;

// Inventory.
constexpr int kInventoryRowSize = 7;
/// Gems for the next row when `rows` are owned: 20 x rows + 20 up to 4 rows, then 50 x rows - 100.
std::int64_t InventoryRowPrice(int rows);

// Break.
struct BreakYield {
    int gold = 0;
    int rainbow = 0; ///< counted only when won
    bool won = false;
};
struct BreakTable {
    int goldMin, goldMax, chance, rainbowMax;
    const char* countLabel; ///< null: the layout's own
    const char* chanceLabel;
};
/// The yield of a grade; any grade outside B, A, S and SS yields as "C".
const BreakTable& BreakTableOf(const std::string& grade);
/// Draws the chance, the gold and the rainbow count, always all three and in that order.
BreakYield RollBreak(const std::string& grade, eng::Random& random);

// Game item development.
/// The price shown for the next level from `level`: "Gold" and "Honor" UpgradePrice at 0, else
/// UpgradePrice + trunc((1 + 0.3 x level) x (0.4 x UpgradePrice)); "Gem" UpgradePrice + level.
/// Any other type is charged as gold by the second rule even at level 0.
std::int64_t DevelopPrice(const std::string& priceType, std::int64_t upgradePrice, int level);

} // namespace csItemRules
