#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"

/// The memories' numbers: the hero a memory key names, the grade an unsealing draws, and the chips
/// that breaking memories yields.
namespace csMemoryRules {

/// Rainbow gems an unsealing costs.
constexpr int kUnsealPrice = 30;

/// "Memory_Hero_03" names "Hero_03"; "Memory_Unknown" and other keys name no hero ("").
std::string HeroKeyOf(const std::string& memoryKey);
/// The grade of a draw r from 0 to 99: 0-6 "SS", 7-16 "S", 17-29 "A", 30-59 "B", 60-99 "C".
std::string UnsealGrade(int r);
/// The smallest and largest number of chips `count` memories break into: count to 2 count for hero
/// memories, 3 count to 6 count for sealed ones.
std::pair<int, int> ChipRange(int count, bool sealed);

/// The hero an unsealing gives: a hero of the drawn grade, each equally likely. A grade that no hero
/// of `heroes` (key and grade, in table order) holds passes the draw to the next grade, so the
/// sealed memory is never spent for nothing; "" only when there are no heroes at all.
std::string UnsealHero(const std::vector<std::pair<std::string, std::string>>& heroes, eng::Random& random);

} // namespace csMemoryRules
