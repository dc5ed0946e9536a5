#pragma once
#include <optional>
#include <string>

/// The numbers of a skill: its row's "SkillPer" and "SkillTime", and the shares of an attack value
/// that damage and heals start from. Products are formed in single precision with the attack
/// narrowed to float; whole parts truncate toward zero; the results are used as doubles.
namespace csSkillShares {

/// "SkillPer" of the skill's row in the "Skill" view; none (logged) when the row or cell is missing
/// or is no number.
std::optional<float> ReadPer(const std::string& skillKey);
/// "SkillTime" in whole seconds; none (logged) as above.
std::optional<int> ReadTime(const std::string& skillKey);

/// per × 0.01 × att, not rounded.
double Raw(float per, double att);
/// whole part of ceil(per × 0.01 × att).
double Ceiled(float per, double att);
/// The percentage rounded up to a multiple of 10 % first.
double TenthStep(float per, double att);
/// The percentage rounded up to a whole percent first.
double HundredthStep(float per, double att);
/// whole part of (per × 0.01), times att in double precision: 150 gives 1 × att, 99 gives 0.
double WholeMultiple(float per, double att);

/// damage + whole part of ceil(bonus × damage) when the bonus is above 0; unchanged otherwise.
double WithBonus(double damage, float bonus);

} // namespace csSkillShares
