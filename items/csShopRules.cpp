/*
 * Works out the shop's and black market's numbers and gives heroes to the player. The price, gem
 * and label functions depend on their arguments alone, while CopiesLeft, GiveHero, BarRoom and
 * StorageRoom read the game's stores through their singletons on each call. GiveHero asks
 * CopiesLeft first and decides from its answer, so the capacity rule stands in one place. It is
 * also the one function here that writes to the stores.
 */
#include "items/csShopRules.h"

#include <algorithm>
#include <cstdio>

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csWeekQuestController.h"

namespace csShopRules {

namespace {

// Pads to at least two digits: 5 gives "05", while 123 stays "123". The buffer holds the longest
// long long with its sign.
std::string TwoDigits(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

} // namespace

SpeedUp SpeedUpOffer(int index) {
    static const SpeedUp offers[] = {
        {3, "Time_1200", false}, {100, "Time_259200", false}, {400, "Time_0", true}};
    // An index outside 0 to 2 takes the nearest offer: -1 gives the 3-gem one, 7 the permanent
    // one.
    return offers[std::clamp(index, 0, 2)];
}

int ThreeTimeItemNumber(int draw) {
    return draw >= 25 && draw <= 27 ? 24 : draw;
}

std::string NumberText(int number) {
    return number >= 0 && number < 10 ? "0" + std::to_string(number) : std::to_string(number);
}

int LadderExtraGems(int step) {
    static const int gems[] = {150, 155, 160, 170, 180, 200, 220, 240,
                               260, 280, 300, 400, 500, 600, 800, 1000};
    return step >= 0 && step < 16 ? gems[step] : 0;
}

bool LadderExtraOpen(bool packageOwned, long long yearPay, int threshold, bool claimed) {
    return packageOwned && yearPay >= threshold && !claimed;
}

std::optional<int> CopiesLeft(const std::string& heroKey) {
    auto* tables = csTableInfoManager::GetInstance();
    const csTableRow* row = tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    if (!row) {
        Debug::LogError("No hero row " + heroKey);
        return std::nullopt;
    }
    const std::string* gradeMax = row->Find("GradeMax");
    const std::string* priceType = row->Find("BuyPriceType");
    auto* roster = csPlayerInfoManager::GetInstance();
    const bool owned = roster->HaveHeroState(heroKey);
    // A hero not owned counts as having no upgrades and no copies, so the result is its capacity
    // before upgrades. Text that does not parse also counts as 0.
    const int upgrades =
        owned ? csNumberText::ParseInt32Or(roster->GetHeroInfo(heroKey, "HeroUpGradeCount"), 0) : 0;
    const int count = owned ? csNumberText::ParseInt32Or(roster->GetHeroInfo(heroKey, "HeroCount"), 0) : 0;
    const int cap =
        csPlayerInfoManager::CopyCap(upgrades, gradeMax ? csNumberText::ParseInt32Or(*gradeMax, 0) : 0,
                                     priceType && *priceType == "HONOR");
    // Falls below 0 when the hero holds more copies than its capacity, so callers must test for <=
    // 0 and not for == 0.
    return cap - count;
}

HeroGiven GiveHero(const std::string& heroKey, const std::string& source, bool market) {
    const auto left = CopiesLeft(heroKey);
    if (!left) return HeroGiven::NoRow;
    auto* roster = csPlayerInfoManager::GetInstance();
    auto* secure = csPlayerSecure::GetInstance();
    if (!roster->HaveHeroState(heroKey)) {
        // HeroCount starts at 0 because it counts the extra copies, not the hero itself.
        csRecord record{{"Key", heroKey},         {"Level", "1"},     {"BattleState", "Ready"},
                        {"DieTimeAddCount", "0"}, {"HeroCount", "0"}, {"HeroUpGradeCount", "0"},
                        {"State", "Slot"}};
        if (market) {
            const auto dieTime = csTableInfoManager::GetInstance()->GetTableData(
                csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "DieTime");
            record.Set("CurrentDieTimeIng", "0");
            record.Set("DieServerTime", "0");
            record.Set("HeroLockState", "UnLock");
            record.Set("CurrentDieTime", dieTime.value_or("0"));
            secure->SetString("DieTimeIng_" + heroKey, "Time_0");
        }
        secure->SetString("CurrentHp_" + heroKey, "100");
        roster->AddHeroInfoDic(record, false);
        if (market) csWeekQuestController::GetInstance()->SetQuestCount("5", 1);
        return HeroGiven::New;
    }
    // Tested after the branch for a new hero, so a hero not yet owned is given whatever its
    // capacity is.
    if (*left <= 0) return HeroGiven::Full;
    const int count = csNumberText::ParseInt32Or(roster->GetHeroInfo(heroKey, "HeroCount"), 0);
    roster->SetHeroInfo(heroKey, "HeroCount", std::to_string(count + 1), false);
    // The record is read after the write so that the log holds the raised count. A new hero is not
    // logged here.
    if (csUserLogManager::IsEnableLogHero(heroKey))
        if (const csRecord* hero = roster->GetHeroInfo(heroKey))
            csUserLogManager::GetHero_Log(source, csRecordJson::ToJson(*hero));
    if (market) csWeekQuestController::GetInstance()->SetQuestCount("5", 1);
    return HeroGiven::Copy;
}

bool BarRoom(int chests) {
    // With 3 chests, 1 battle item and 5 open slots, one more chest fits (3 + 1 + 1 <= 5) and two
    // do not.
    const long long used =
        static_cast<long long>(csGameInfoController::GetInstance()->GetItemTypeList("Box").size()) +
        csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    const long long open =
        csCashItemInfoManager::GetInstance()->GetItemCount("OpenHeroItemButtonSlotCount").ToInt64();
    return used + chests <= open;
}

bool StorageRoom(int chests) {
    if (csPlayerSecure::GetInstance()->GetString("GetIncentiveState_12") != "Y") return false;
    const long long held =
        static_cast<long long>(csGameInfoController::GetInstance()->GetItemTypeList("AddBox").size());
    long long open = csCashItemInfoManager::GetInstance()->GetItemCount("OpenAddBoxSlotCount").ToInt64();
    // With no slot count stored yet, the storage has one open row, whatever the item manager
    // answered.
    if (csPlayerSecure::GetInstance()->GetString("OpenAddBoxSlotCount").empty()) open = 1;
    return held + chests <= open;
}

std::string FreeBoxLabel(long long remaining) {
    remaining = std::max(remaining, 0LL);
    // For 28799 seconds the hour is 7 and the remaining 3599 give 59 and 59, so the label is
    // "07:59:59". The hour gets a fixed leading zero, which suits countdowns below ten hours.
    const std::string rest = TwoDigits(remaining % 3600 / 60) + ":" + TwoDigits(remaining % 60);
    if (remaining >= 3600) return "0" + std::to_string(remaining / 3600) + ":" + rest;
    return "00:" + rest;
}

const char* MarketGood(int draw) {
    if (draw <= 5) return "Devil";
    if (draw <= 8) return "Angel";
    return "Hero";
}

int MarketHonorAsk(int draw) {
    return 3000 * draw + 3000;
}

int MarketGemAsk(int draw) {
    return 10 * draw + 10;
}

int MarketRainbowFor(int honor) {
    return honor / 3000;
}

int MarketBadgesFor(int gems) {
    // Divides before multiplying, so gems count in full tens: 25 gives 1000, not 1250.
    return 500 * (gems / 10);
}

std::string MarketLabel(long long passed, long long stockSeconds) {
    long long rest = std::max(stockSeconds - passed, 0LL);
    const bool hour = rest >= 3600;
    // A single hour is taken off, which suits stock lengths below two hours. With 5400 seconds and
    // 1 passed, 5399 less 3600 leaves 1799, shown as "01:29:59".
    if (hour) rest -= 3600;
    return std::string(hour ? "01:" : "00:") + TwoDigits(rest / 60) + ":" + TwoDigits(rest % 60);
}

} // namespace csShopRules
