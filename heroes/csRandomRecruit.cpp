/*
 * Turns the soldier and recruit level tables into what a random recruit needs. A recruit takes the
 * pools and the level's odds, walks each roll through the odds to a grade key and picks from the
 * pool of that key. The exchanges use their own pool, filtered by "Limited" alone.
 */
#include "heroes/csRandomRecruit.h"

#include "core/assets/csTableInfoManager.h"
#include "heroes/csHeroGrowth.h"

namespace csRandomRecruit {

using csHeroGrowth::Cell;

namespace {

// Without the soldier table nothing is visited, so both pool builders return empty results.
template <class Visit> void EachSoldier(Visit visit) {
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    if (!rows) return;
    for (const std::string& key : rows->Keys())
        if (const csTableRow* row = rows->Find(key)) visit(key, *row);
}

} // namespace

Pools DrawPools() {
    // A grade gets an entry only with its first hero, so callers must look it up and not expect
    // all seven.
    Pools pools;
    EachSoldier([&](const std::string& key, const csTableRow& row) {
        const std::string grade = Cell(row, "Class");
        const std::string limited = Cell(row, "Limited");
        if (grade == "C" || grade == "B" || grade == "A" || grade == "S")
            pools[grade].push_back(key);
        else if (grade == "SS" && limited == "N")
            pools["SS"].push_back(key);
        else if (grade == "SS" && limited == "L")
            pools["L"].push_back(key);
        else if (grade == "SS" && limited == "LR")
            pools["LH"].push_back(key);
    });
    return pools;
}

std::optional<std::array<float, 7>> LevelOdds(int level) {
    const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_HeroRecruitInfo, "Recruit_Lev_" + std::to_string(level));
    if (!row) return std::nullopt;
    std::array<float, 7> odds{};
    for (std::size_t i = 0; i < kGradeKeys.size(); ++i)
        odds[i] = csHeroGrowth::FloatCell(*row, ("TargetGrade_" + std::string(kGradeKeys[i])).c_str());
    return odds;
}

std::string GradeWalk(float r, const std::array<float, 7>& odds) {
    float sum = 0;
    for (std::size_t i = 0; i < kGradeKeys.size(); ++i) {
        sum += odds[i];
        // The comparison is strict: with odds of 50 and 30 for C and B, a roll of 49.9 gives "C"
        // and 50 gives "B". A grade at 0 percent can never be hit.
        if (r < sum) return kGradeKeys[i];
    }
    return {};
}

std::vector<std::string> LimitedPool(const std::string& kind) {
    std::vector<std::string> pool;
    EachSoldier([&](const std::string& key, const csTableRow& row) {
        if (Cell(row, "Limited") == kind) pool.push_back(key);
    });
    return pool;
}

Exchange OpenExchange(int mileageL, int mileageLH) {
    if (mileageLH >= kMileageLH) return Exchange::LH;
    if (mileageL >= kMileageL) return Exchange::L;
    return Exchange::None;
}

} // namespace csRandomRecruit
