#pragma once
#include <string>
#include <vector>

#include "state/playerdata/csRecordJson.h"

namespace eng {
class Random;
}

/// What every chest screen shares: its open price, its countdown text and the roll of its loot.
namespace csChestRules {

/// Gems to open a chest of this class at once. The riddle chests are free while the day's
/// "RiddleBoxNoTimeCount" lasts (empty reads 3); a class the table does not know costs 1.
int OpenPrice(const std::string& chestClass);
/// True for the classes opened with the big gem button alone, no ad beside it.
bool BigGemClass(const std::string& chestClass);
/// True for the riddle chests, which never reach their end by waiting.
bool RiddleClass(const std::string& chestClass);
/// "HH:MM:SS" with at least two digits of hours; "00:00:00" at or below 0.
std::string CountdownText(long long seconds);
/// Gems for the next item bar slot with `open` slots open.
int SlotPrice(int basePrice, int open);
/// True when the "Box" chests and the battle items fill the open item bar slots: a chest of either
/// list then cannot be opened, and a rolled item goes to the mailbox.
bool ItemBarFull();
/// The record's counted seconds picked up again from the game clock `now` (seconds): keeps its
/// start time, or sets one when it has none; the chest is then counting ("Ing").
long long ResumeCountdown(csRecord& chest, long long now);

/// One result of a roll: a currency {"Type", "Value"} or an item {"Key", "Level", "Type" "Item"}.
using Result = csRecord;

struct Loot {
    std::vector<Result> results;
    /// The item the player may keep: empty, or {"Key", "Level"[, "UpgradeValue"]}.
    csRecord item;
    long long gold = 0, gems = 0, rainbow = 0, badges = 0;
};

/// Rolls a chest's row of the Box table: the draws r1, r2 (each in [1,101]) and t (in [0,100])
/// come first, then the amounts in their order. A missing or broken column is logged and the roll
/// refused (false, nothing in `loot`).
bool Roll(const std::string& boxKey, const csRecord& row, eng::Random& random, Loot& loot);
/// The fixed loot of every chest before the tutorial ends.
Loot TutorialLoot();

} // namespace csChestRules
