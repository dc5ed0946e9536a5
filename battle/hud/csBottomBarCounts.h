#pragma once
#include <string>

/// The counter texts of the bottom bars, from the player's values and lists.
namespace csBottomBarCounts {

/// A stored "Count_" n; an empty or foreign value reads as the fallback.
int StoredCount(const std::string& key, int fallback = 0);
/// The unlocked rows of the extra chest storage ("OpenAddBoxSlotCount", 1 when empty).
int OpenStorageRows();
/// "(" heroes "/" unlocked hero slots ")".
std::string HeroText(int heroes);
/// "(" battle items + held chests "/" unlocked item slots ")".
std::string ItemText();
/// "( " opened maps " / 7 )".
std::string MapText();
/// "(" chests in the extra storage "/" open storage rows ")".
std::string StorageText();

} // namespace csBottomBarCounts
