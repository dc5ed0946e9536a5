/*
 * Reads a skill's percentage and duration from its table row and turns a percentage into a share
 * of an attack value. The share functions differ only in where they round, so swapping one for
 * another changes damage; a bonus is applied to a finished share.
 */
#include "battle/skills/csSkillShares.h"

#include <cmath>

#include "battle/units/csItemBattleValue.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "state/stores/csGameInfoController.h"

namespace csSkillShares {

namespace {

std::string Cell(const std::string& skillKey, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", skillKey, column);
}

double Whole(float value) {
    return static_cast<double>(static_cast<long long>(value));
}

} // namespace

std::optional<float> ReadPer(const std::string& skillKey) {
    const std::string text = Cell(skillKey, "SkillPer");
    auto value = csNumberText::ParseFloat(text);
    // The raw text goes into the log to show what failed to parse; a cell holding 0 is a valid
    // value, distinct from none.
    if (!value) Debug::LogError("Skill " + skillKey + ": no readable SkillPer (\"" + text + "\")");
    return value;
}

std::optional<int> ReadTime(const std::string& skillKey) {
    const std::string text = Cell(skillKey, "SkillTime");
    auto value = csNumberText::ParseInt32(text);
    if (!value) Debug::LogError("Skill " + skillKey + ": no readable SkillTime (\"" + text + "\")");
    return value;
}

double Raw(float per, double att) {
    return static_cast<double>(per * 0.01f * static_cast<float>(att));
}

double Ceiled(float per, double att) {
    return Whole(std::ceil(per * 0.01f * static_cast<float>(att)));
}

double TenthStep(float per, double att) {
    // Rounds twice: 25 with attack 105 becomes 3 tenths, then 31.5, then 32, where Ceiled gives 27
    // and Raw 26.25.
    return Whole(std::ceil(std::ceil(per * 0.01f / 0.1f) * 0.1f * static_cast<float>(att)));
}

double HundredthStep(float per, double att) {
    return Whole(std::ceil(csItemBattleValue::Fraction(per) * static_cast<float>(att)));
}

double WholeMultiple(float per, double att) {
    // Only the multiplier is truncated, so the attack keeps its fraction: 250 with 10.5 gives 2 ×
    // 10.5 = 21.
    return Whole(per * 0.01f) * att;
}

double WithBonus(double damage, float bonus) {
    if (!(bonus > 0)) return damage;
    // Only the added part is rounded up: damage 27 with bonus 0.1 adds 3, giving 30.
    return damage + Whole(std::ceil(bonus * static_cast<float>(damage)));
}

} // namespace csSkillShares
