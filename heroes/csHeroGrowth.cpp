/*
 * Holds the arithmetic of hero growth and the table-cell readers it relies on. MaxLevelFactor
 * joins a row's maximum level with the grade's stored extra and passes the sum to LevelFactor. The
 * copy counts are left to the player manager, and the upgrade price is computed here. The only
 * state read is in the two manager classes.
 */
#include "heroes/csHeroGrowth.h"

#include <cmath>

#include "core/base/csNumberText.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csPlayerInfoManager.h"

namespace csHeroGrowth {

// A missing column and an empty cell look the same to callers.
std::string Cell(const csTableRow& row, const char* column) {
    const std::string* cell = row.Find(column);
    return cell ? *cell : std::string();
}

int IntCell(const csTableRow& row, const char* column) {
    return csNumberText::ParseInt32Or(Cell(row, column), 0);
}

float FloatCell(const csTableRow& row, const char* column) {
    return csNumberText::ParseFloat(Cell(row, column)).value_or(0.0f);
}

// Level 1 adds nothing and level 11 doubles the base; level 0 gives a negative factor.
float LevelFactor(int level) {
    return static_cast<float>(level - 1) * 0.1f;
}

int MaxLevelPlus(const std::string& grade) {
    return csRecordJson::Low32(
        csCashItemInfoManager::GetInstance()->GetItemCount("Class_" + grade + "_MaxLevelPlus"));
}

float MaxLevelFactor(const csTableRow& row) {
    return LevelFactor(IntCell(row, "MaxLevel") + MaxLevelPlus(Cell(row, "Class")));
}

// With `add` 2, 12 stars give 18 + 3 = 21.
float AddSkillPer(int stars, float add) {
    if (stars < 1) return 0.0f;
    if (stars <= 9) return add * static_cast<float>(stars);
    return add * 9.0f + add * 0.5f * static_cast<float>(stars - 9);
}

int CopiesNeeded(int stars, bool boughtWithBadges) {
    return csPlayerInfoManager::CopyCap(stars, stars + 1, boughtWithBadges);
}

int CopiesToMax(int stars, int gradeMax, bool boughtWithBadges) {
    return csPlayerInfoManager::CopyCap(stars, gradeMax, boughtWithBadges);
}

int UpgradePrice(int stars, float gradePrice, bool gems) {
    // The gem price ignores `gradePrice` and jumps from 130 at 8 stars to 230 at 9.
    if (gems) return stars <= 8 ? stars * 10 + 50 : stars * 20 + 50;
    if (stars <= 0) return static_cast<int>(std::ceil(gradePrice));
    // Each step is rounded to single precision, which makes a few star counts (13, 21, 26, 31)
    // one step dearer; the price list players know has those steps.
    const float k = std::ceil(static_cast<float>(stars) * 0.2f / 0.1f);
    // Each star adds about a fifth of the base: 5 stars give k = 10, so a base of 1000 costs 2000.
    const float part = k * 0.1f * gradePrice;
    return static_cast<int>(std::ceil(gradePrice + part));
}

} // namespace csHeroGrowth
