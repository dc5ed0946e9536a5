#pragma once
#include <string>

#include "core/assets/csTableInfoManager.h"

/// The growth rules of a hero that the hero book, the recruit screen and the battle share: the
/// level factor, the grade's extra maximum level, the stars' skill chance, and the copies and price
/// of each upgrade star. Single precision where the game computes so.
namespace csHeroGrowth {

/// (level − 1) × 0.1: the share of its base value that a hero's level adds.
float LevelFactor(int level);
/// The grade's extra maximum level (the counter "Class_" + grade + "_MaxLevelPlus"; 0 when unset).
int MaxLevelPlus(const std::string& grade);
/// The level factor at the hero's maximum level, `MaxLevel` plus the grade's extra.
float MaxLevelFactor(const csTableRow& row);
/// The stars' part of a skill chance: `add` per star for the first nine, half a step a star beyond.
float AddSkillPer(int stars, float add);

/// Copies of the hero needed for the star after `stars`: stars + 1 up to 8 stars, then 5n − 31 for
/// a hero bought with badges ("HONOR") and 10 for any other.
int CopiesNeeded(int stars, bool boughtWithBadges);
/// Copies still needed from `stars` up to `gradeMax` (0 at the cap).
int CopiesToMax(int stars, int gradeMax, bool boughtWithBadges);

/// The price of the star after `stars`: gold from the base price G for grades below "SS", gems
/// for "SS" (50 plus 10 a star up to 8 stars, 20 a star from 9).
int UpgradePrice(int stars, float gradePrice, bool gems);

/// A table cell as text ("" when missing), as an integer (0 when not one) and as a float.
std::string Cell(const csTableRow& row, const char* column);
int IntCell(const csTableRow& row, const char* column);
float FloatCell(const csTableRow& row, const char* column);

} // namespace csHeroGrowth
