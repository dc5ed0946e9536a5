/*
 * Works out the prices, chances, rolls and texts for improving and breaking items. The functions
 * keep no state: they depend on their arguments and, for the rolls, on the random source passed
 * in. Option values are snapped up to tenths when they are rolled, and the text functions then
 * hide what float arithmetic leaves behind.
 */
#include "items/csItemRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/base/csNumberText.h"
#include "engine/Random.h"

std::int64_t csItemRules::LevelUpPrice(std::int64_t upgradePrice, std::int64_t priceAdd, int level) {
    // Level 1 costs the plain upgrade price; with 100 and a step of 20, level 3 costs 140.
    return upgradePrice + priceAdd * (level - 1);
}

int csItemRules::LevelUpChance(int level) {
    // The chance falls by 10 for each level, from 100 at level 1 to 10 at level 10, and stays at 2
    // from level 11 on.
    return std::max(110 - 10 * level, 2);
}

bool csItemRules::LevelUpSucceeds(int level, int draw) {
    // The draw that equals the chance still succeeds: at level 5 a draw of 60 wins and 61 fails.
    return draw <= LevelUpChance(level);
}

int csItemRules::GemLevelUpPrice(const std::string& grade) {
    if (grade == "B") return 2;
    if (grade == "A") return 4;
    if (grade == "S") return 10;
    if (grade == "SS") return 15;
    return 1;
}

float csItemRules::SnapUp(float v) {
    // Rounds up and not to the nearest, so 0.23 becomes 0.3.
    return std::ceil(v / 0.1f) * 0.1f;
}

float csItemRules::RangeGain(float drawn, float upgradeValue) {
    const float gain = SnapUp(drawn);
    // Adding two floats can leave the grid of tenths, so the sum is snapped again.
    return SnapUp(gain + upgradeValue);
}

std::optional<std::pair<float, float>> csItemRules::RangeBounds(const std::string& valueAdd) {
    const auto dash = valueAdd.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const auto low = csNumberText::ParseFloat(std::string_view(valueAdd).substr(0, dash));
    const auto high = csNumberText::ParseFloat(std::string_view(valueAdd).substr(dash + 1));
    if (!low || !high) return std::nullopt;
    return std::make_pair(*low, *high);
}

std::string csItemRules::FloatText(float v) {
    // Seven significant digits, as a float prints: a sum on the 0.1 grid such as 21 x 0.1 reads
    // "2.1", not the "2.1000001" of the round-trip form.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

std::string csItemRules::ShownValue(float total) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const float hundredths = std::nearbyint(total * 100.0f);
    return FloatText(hundredths / 100.0f);
}

std::string csItemRules::ReplaceValue(std::string text, const std::string& value) {
    static const std::string kPlaceholder = "[VALUE]";
    // The search goes on behind the inserted value, so a value that itself contains the
    // placeholder cannot loop forever.
    for (auto at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + value.size()))
        text.replace(at, kPlaceholder.size(), value);
    return text;
}

std::string csItemRules::Describe(const std::string& text, const std::string& value) {
    return ReplaceValue("<Color=#4A4137FF>" + text + "</Color>", "<Color=#D23303FF>" + value + "</Color>");
}

csItemRules::Option csItemRules::RollOption(eng::Random& random) {
    // The five kinds are equally likely. Int ranges leave out their upper bound, so Atk gives 1 to
    // 6, Hp 5 to 16 and AtkSpeed 1 to 7.
    switch (random.range(0, 5)) {
    case 0:
        return {"Atk", static_cast<float>(random.range(1, 7))};
    case 1:
        return {"Cri", SnapUp(random.range(0.1f, 0.6f))};
    case 2:
        return {"Hp", static_cast<float>(random.range(5, 17))};
    case 3:
        return {"AtkSpeed", static_cast<float>(random.range(1, 8))};
    default:
        return {"SkillPer", SnapUp(random.range(0.1f, 0.5f))};
    }
}

std::string csItemRules::OptionNameKey(const std::string& type) {
    if (type == "Atk") return "Text_1_402";
    if (type == "Cri") return "Text_1_403";
    if (type == "Hp") return "Text_1_404";
    if (type == "AtkSpeed") return "Text_1_405";
    if (type == "SkillPer") return "Text_1_406";
    return {};
}

std::string csItemRules::OptionValueText(const Option& option) {
    // These two kinds keep one decimal even for whole numbers, so 1 reads "1.0"; the others drop
    // it.
    if (option.type == "Cri" || option.type == "SkillPer") {
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, option.value, std::chars_format::fixed, 1);
        return std::string(buffer, result.ptr);
    }
    return FloatText(option.value);
}

std::int64_t csItemRules::InventoryRowPrice(int rows) {
    // Both formulas give 100 at 4 rows, so the price runs on without a jump: 5 rows cost 150, and
    // each further row adds 50.
    return rows <= 4 ? 20 * std::int64_t(rows) + 20 : 50 * std::int64_t(rows) - 100;
}

// The tables are static, so the returned reference stays valid. Grades not named here get the last
// table, whose two texts are null and must be checked before use.
const csItemRules::BreakTable& csItemRules::BreakTableOf(const std::string& grade) {
    static const BreakTable kA{300, 1999, 5, 2, " 1 - 2", "/ 5%"};
    static const BreakTable kS{3000, 13999, 20, 3, " 1 - 3", "/ 20%"};
    static const BreakTable kSS{8000, 37999, 70, 4, " 1 - 4", "/ 70%"};
    static const BreakTable kB{100, 599, 1, 1, " 1 - 1", "/ 1%"};
    static const BreakTable kC{100, 599, 1, 1, nullptr, nullptr};
    if (grade == "A") return kA;
    if (grade == "S") return kS;
    if (grade == "SS") return kSS;
    if (grade == "B") return kB;
    return kC;
}

csItemRules::BreakYield csItemRules::RollBreak(const std::string& grade, eng::Random& random) {
    const BreakTable& table = BreakTableOf(grade);
    BreakYield yield;
    // The chance is 0 to 99, so a table chance of 5 wins on 0 to 4, which is 5 percent.
    const int chance = random.range(0, 100);
    yield.gold = random.range(table.goldMin, table.goldMax + 1);
    // Rainbow is drawn whether or not the roll won, so the caller has to look at won before
    // granting it.
    yield.rainbow = random.range(1, table.rainbowMax + 1);
    yield.won = chance < table.chance;
    return yield;
}

std::int64_t csItemRules::DevelopPrice(const std::string& priceType, std::int64_t upgradePrice, int level) {
    if (priceType == "Gem") return upgradePrice + level;
    if (level == 0 && (priceType == "Gold" || priceType == "Honor")) return upgradePrice;
    // The surcharge is cut to a whole number: at level 1 a price of 105 adds 1.3 x 42 = 54.6, so
    // the result is 159.
    const float product =
        (1.0f + 0.3f * static_cast<float>(level)) * (0.4f * static_cast<float>(upgradePrice));
    return upgradePrice + static_cast<std::int64_t>(std::trunc(product));
}
