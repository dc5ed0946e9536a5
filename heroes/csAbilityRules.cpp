/*
 * Works out what ability purchases cost and turns a random roll into a changed hero record. Roll
 * draws one stat and returns a one-entry map. AddHeroStat hands that entry to ApplyStat for the
 * new field text, while RollText words the same map for display. Nothing is kept between calls,
 * and the random source comes from the caller.
 */
#include "heroes/csAbilityRules.h"

#include <cmath>
#include <cstdio>

#include "core/base/csNumberText.h"
#include "core/text/LO.h"

namespace csAbilityRules {

namespace {

// The order decides which stat AddHeroStat takes if a map holds several.
constexpr const char* kStats[4] = {"StatusHp", "StatusGold", "StatusAtk", "StatusCri"};

// Text that does not parse counts as 0, so a bad amount adds nothing of its own.
float Number(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

std::string Format(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

} // namespace

// The last two bands meet with a jump: 19 purchases give 3900, 20 give 4400. A hero without stars
// pays a flat 1000 whatever the count.
int OpenPrice(int statusCount, int stars) {
    const int v = statusCount;
    if (stars < 1) return 1000;
    if (v < 10) return 1000 + 100 * v;
    if (v <= 19) return 200 * v + 100;
    return 500 * v - 5600;
}

// The upper bound of a whole-number range is excluded, so HP rolls 1 to 10 and gold 5 to 20.
csInfoMap Roll(eng::Random& random) {
    switch (random.range(0, 4)) {
    case 0:
        return {{"StatusHp", std::to_string(random.range(1, 11))}};
    case 1:
        return {{"StatusGold", std::to_string(random.range(5, 21))}};
    case 2:
        return {{"StatusAtk", Format("%.1f", random.range(0.5f, 5.0f))}};
    default:
        return {{"StatusCri", Format("%.1f", random.range(0.1f, 1.5f))}};
    }
}

std::string ApplyStat(const std::string& key, const std::string& old, const std::string& amount) {
    // Each step stays in single precision: the record's steps are what the game has always shown.
    const float before = Number(old);
    const float n = Number(amount);
    float after = before;
    if (key == "StatusHp" || key == "StatusGold") {
        // Percent points become a share here: "0" with amount "2" gives "0.02".
        const float sum = before + n * 0.01f;
        after = std::ceil(sum / 0.01f) * 0.01f;
    } else if (key == "StatusAtk") {
        // The amount is first rounded up to a tenth of a point, then the sum to a thousandth: "0"
        // with "2.5" gives "0.025".
        const float t = std::ceil(n / 0.1f) * 0.1f;
        const float sum = before + t * 0.01f;
        after = std::ceil(sum / 0.001f) * 0.001f;
    } else if (key == "StatusCri") {
        // The critical bonus stays in percent points, so it is not scaled by 0.01.
        after = before + std::ceil(n / 0.1f) * 0.1f;
    }
    return Format("%.7g", after);
}

csRecord AddHeroStat(csRecord hero, const csInfoMap& roll) {
    for (const char* key : kStats) {
        auto found = roll.find(key);
        if (found == roll.end()) continue;
        hero[key] = ApplyStat(key, csRecordJson::Field(hero, key), found->second);
        break;
    }
    return hero;
}

std::string RollText(const csInfoMap& roll) {
    static const struct {
        const char* key;
        const char* text;
        const char* format;
    } kLines[] = {{"StatusHp", "Text_1_398", nullptr},
                  {"StatusGold", "Text_1_399", nullptr},
                  {"StatusAtk", "Text_1_400", "%.2f"},
                  {"StatusCri", "Text_1_401", "%.1f"}};
    for (const auto& line : kLines) {
        auto found = roll.find(line.key);
        if (found == roll.end()) continue;
        const std::string amount =
            line.format ? Format(line.format, Number(found->second)) : Format("%g", Number(found->second));
        return LO::String(line.text) + " +" + amount + "%";
    }
    return {};
}

// Three retries give 240000; zero or fewer leave the starting price.
BigAmount RetryPrice(int retries) {
    BigAmount price(30000);
    for (int i = 0; i < retries; ++i)
        price *= BigAmount(2);
    return price;
}

} // namespace csAbilityRules
