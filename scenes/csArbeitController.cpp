/*
 * Pairs idle town heroes with jobs, keeping each job's stored state in step with what the town
 * figures show. A refresh walks the heroes one by one; each idle hero's table grade yields a short
 * list of jobs, and the first job that is open, unoccupied and has runs left is written to the
 * store and the hero's record. The figure is told last, so the saved data is already in place by
 * then.
 */
#include "scenes/csArbeitController.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"

using csSecureText::SetValue;
using csSecureText::Value;

// Any unlisted grade, including the empty text of a hero without a "Class" cell, falls through to
// jobs 1 and 2.
std::vector<int> csArbeitController::JobsForGrade(const std::string& grade) {
    if (grade == "B") return {3, 4};
    if (grade == "A") return {5, 6};
    if (grade == "S") return {7, 8};
    if (grade == "SS") return {9};
    return {1, 2};
}

std::string csArbeitController::JobCell(int job, const std::string& column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Arbeit", "Item_Type_" + std::to_string(job),
                                                               column);
}

bool csArbeitController::JobOpen(int job) {
    const std::string stage = JobCell(job, "Stage");
    return stage == "0" || Value("Normal_Stage_Clear_" + stage) == "Y";
}

// Judged by the figures in the town, not by the stored state; without a town no job counts as
// busy.
bool csArbeitController::Busy(int job) const {
    auto* town = mHouseControler.get();
    if (!town) return false;
    const std::string number = std::to_string(job);
    for (const auto& object : town->mHouseHeroList)
        if (auto* figure = object.get())
            if (auto* hero = figure->getComponent<csHouseHeroController>())
                if (hero->mArbeitIndex == number) return true;
    return false;
}

void csArbeitController::CheckArbeit(csHouseHeroController& hero) {
    auto* roster = csPlayerInfoManager::GetInstance();
    auto* record = roster->GetHeroInfo(hero.mHeroKey);
    // A record without the "ArbeitState" field is skipped, not treated as idle.
    if (!record || !record->Contains("ArbeitState") ||
        roster->GetHeroInfo(hero.mHeroKey, "ArbeitState") == "Y")
        return;
    auto grade = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                                 hero.mHeroKey, "Class");
    Check(grade ? *grade : std::string(), hero);
}

void csArbeitController::RefreshArbeit(const std::vector<eng::Ref<eng::SceneObject>>& heroes) {
    // A hero taking a job may drop out of the list under us; walk a copy.
    const auto list = heroes;
    for (const auto& object : list)
        if (auto* figure = object.get())
            if (auto* hero = figure->getComponent<csHouseHeroController>()) CheckArbeit(*hero);
}

void csArbeitController::Check(const std::string& grade, csHouseHeroController& hero) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto* roster = csPlayerInfoManager::GetInstance();
    for (int job : JobsForGrade(grade)) {
        if (!JobOpen(job)) continue;
        const std::string number = std::to_string(job);
        const bool busy = Busy(job);
        const std::string stateKey = "Arbeit_State_" + number;
        // The figures win over the stored state: a shown job is marked "Y" and skipped, while a
        // "Y" that no figure shows is reset to "N" and the job is tried again.
        if (Value(stateKey) != "Y") {
            if (busy) {
                SetValue(stateKey, "Y");
                continue;
            }
        } else {
            if (busy) continue;
            SetValue(stateKey, "N");
        }
        if (wallet->GetItemCount("Arbeit_Count_" + number) > BigAmount(0)) {
            SetValue(stateKey, "Y");
            roster->SetHeroInfo(hero.mHeroKey, "ArbeitState", "Y");
            roster->SetHeroInfo(hero.mHeroKey, "ArbeitIndex", number);
            hero.ArbeitSetting(job);
            // Stops at one job per hero: grade "A" tries 5, and reaches 6 only if 5 was skipped.
            return;
        }
    }
}
