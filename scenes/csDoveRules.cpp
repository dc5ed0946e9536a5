/*
 * Computes the texts, prices and random draws of two screens as free functions that keep no state.
 * Whatever a result depends on comes in as an argument, including the random source. A chosen
 * mission turns into its quest key through Key().
 */
#include "scenes/csDoveRules.h"

#include <cstdio>

#include "core/base/csNumberText.h"
#include "engine/Random.h"

namespace csDoveRules {

namespace {

// Pads to two digits but never cuts: 7 gives "07" and 123 stays "123".
std::string TwoDigits(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

} // namespace

std::string CountdownText(std::int64_t seconds) {
    if (seconds <= 0) return "00:00:00";
    if (seconds > 3600)
        return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" +
               TwoDigits(seconds % 60);
    return "00:" + TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

std::int64_t CallGemPrice(std::int32_t pay) {
    // The division drops the remainder, so a pay of 12,000,000 costs 5 * 2 + 5 = 15 and 4,999,999
    // still costs 5.
    return 5 * (static_cast<std::int64_t>(pay) / 5000000) + 5;
}

std::int64_t CallHonorPrice(std::int64_t honorCalls) {
    return 100 + 50 * honorCalls;
}

std::string Mission::Key() const {
    return type + TwoDigits(number);
}

Mission ChooseMission(std::int64_t opened, bool holdsWave, eng::Random& random) {
    Mission mission;
    if (opened >= 0 && opened <= 5) {
        mission = {"Monster", static_cast<int>(opened) + 1};
    } else if (opened == 6) {
        mission = {"Middle", 1};
    } else if (opened == 7) {
        mission = {"Wave", 1};
    } else {
        // The upper bound is left out, so x is 0 to 99: 51 values give "Monster", 30 "Middle" and
        // 19 "Wave".
        const int x = random.range(0, 100);
        if (x <= 50)
            mission = {"Monster", random.range(1, 33)};
        else if (x <= 80)
            mission = {"Middle", random.range(1, 26)};
        else
            mission = {"Wave", random.range(1, 11)};
    }
    // Comes after both the fixed order and the draw, so the wave at opened 7 is replaced too.
    if (mission.type == "Wave" && holdsWave) mission = {"Monster", random.range(1, 33)};
    return mission;
}

std::string RewardBracket(std::int32_t pay) {
    if (pay >= 60000000) return "6000";
    if (pay >= 20000000) return "2000";
    if (pay >= 5000000) return "500";
    return "0";
}

int DrawCount(const std::string& cell, eng::Random& random) {
    // "3-6" splits at its first dash and draws 3, 4 or 5.
    const auto dash = cell.find('-');
    if (dash == std::string::npos) return -1;
    const auto low = csNumberText::ParseInt32(std::string_view(cell).substr(0, dash));
    const auto high = csNumberText::ParseInt32(std::string_view(cell).substr(dash + 1));
    if (!low || !high) return -1;
    return random.range(*low, *high);
}

std::string MapName(const std::string& stageKey) {
    std::string name = stageKey.rfind("Map_", 0) == 0 ? stageKey.substr(4) : stageKey;
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

} // namespace csDoveRules
