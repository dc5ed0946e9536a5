#pragma once
#include <cstdint>
#include <string>

namespace eng {
class Random;
}

/// The rules of the two doves' screens: the black dove's countdown text and call prices, and the
/// white dove's choice of mission, its reward bracket and its target count.
namespace csDoveRules {

/// The time left to the black dove: "00:00:00" at 0 or below; above an hour hours, minutes and
/// seconds (two digits at least each); otherwise "00:" and minutes and seconds, so an hour exactly
/// reads "00:60:00".
std::string CountdownText(std::int64_t seconds);

/// Gems to call the black dove at once: 5 and 5 more a 5,000,000 of yearly pay.
std::int64_t CallGemPrice(std::int32_t pay);
/// Badges to call it: 100 and 50 more for every dove called with badges before.
std::int64_t CallHonorPrice(std::int64_t honorCalls);

/// A mission: "Monster", "Middle" or "Wave" and its number.
struct Mission {
    std::string type;
    int number = 0;
    /// The quest key: the type and the number in two digits ("Monster07", "Wave10").
    std::string Key() const;
};
/// The mission of the scroll opened after `opened` scrolls: the first six monster quests in
/// turn, then the first middle boss, the first wave, then a draw; a wave is never offered while
/// one is held (a monster quest is drawn instead).
Mission ChooseMission(std::int64_t opened, bool holdsWave, eng::Random& random);

/// The reward columns' bracket by yearly pay: "0", "500" (from 5,000,000), "2000" (from
/// 20,000,000) or "6000" (from 60,000,000).
std::string RewardBracket(std::int32_t pay);

/// A whole number from low up to high - 1 of a "low-high" cell; none (-1) when the cell is not
/// two whole numbers.
int DrawCount(const std::string& cell, eng::Random& random);

/// A stage row key as a quest shows its stage: "Map_03_05" reads "03-05".
std::string MapName(const std::string& stageKey);

} // namespace csDoveRules
