#include "social/csMailClaim.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "social/csMailLinks.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"

using csRecordJson::Field;

namespace csMailClaim {

namespace {

constexpr std::array<const char*, 27> kProducts = {
    "vozuvored_inapp_95000",        "vozuvored_inapp_95000_bonus",   "vozuvored_inapp_70000",
    "vozuvored_inapp_70000_bonus",  "vozuvored_inapp_20000",         "vozuvored_inapp_20000_bonus",
    "vozuvored_inapp_5500",         "vozuvored_inapp_5500_bonus",    "vozuvored_package_autoboxopen",
    "vozuvored_package_devilbox",   "vozuvored_package_dragon_item", "vozuvored_package_honor",
    "vozuvored_package_legend",     "vozuvored_package_month",       "vozuvored_package_rank_s",
    "vozuvored_package_rank_ss",    "vozuvored_package_rank_ss6",    "vozuvored_package_rank_ss3",
    "vozuvored_package_starting",   "vozuvored_event_resultpass",    "vozuvored_package_autoboxopen30",
    "vozuvored_package_normalhero", "vozuvored_package_limitedhero", "vozuvored_package_hiddenhero",
    "vozuvored_rotation_9000",      "vozuvored_rotation_30000",      "vozuvored_package_incentive",
};

bool IsCurrency(const std::string& word) {
    return word == "Gold" || word == "Gem" || word == "Honor" || word == "RainBow";
}

const csTableRow* HeroRow(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                           heroKey);
}

std::string Cell(const csTableRow* row, const char* column) {
    const std::string* value = row ? row->Find(column) : nullptr;
    return value ? *value : std::string();
}

/// "Count_" taken out, then read; the fallback when the text is empty or no number.
std::int32_t StoredCount(const std::string& key, std::int32_t fallback) {
    std::string text = csPlayerSecure::GetInstance()->GetString(key);
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return csNumberText::ParseInt32Or(text, fallback);
}

bool IsAmount(const std::string& text) {
    BigAmount amount;
    return !text.empty() && BigAmount::TryParse(text, amount);
}

/// The top level of a hero: its row's level plus its grade's level-plus counter.
int TopLevel(const csTableRow* row) {
    const int base = csNumberText::ParseInt32Or(Cell(row, "MaxLevel"), 0);
    const BigAmount plus =
        csCashItemInfoManager::GetInstance()->GetItemCount("Class_" + Cell(row, "Class") + "_MaxLevelPlus");
    return Clamp32(static_cast<std::int64_t>(base) + csRecordJson::Low32(plus));
}

void Upload() {
    csDataReadWriteManager::GetInstance()->SaveDataAll_Server();
}

void AddItem(const std::string& key) {
    csItemInfoManager::GetInstance()->AddItemInfo(
        {{"Key", key}, {"Level", "1"}, {"ItemLockState", "UnLock"}, {"UpgradeValue", "0"}});
}

} // namespace

bool IsProduct(const std::string& word) {
    return std::find(kProducts.begin(), kProducts.end(), word) != kProducts.end();
}

int CopyCapacity(int upgrades, int gradeMax, bool boughtWithBadges) {
    return csPlayerInfoManager::CopyCap(upgrades, gradeMax, boughtWithBadges);
}

bool IsEnableGetHero(const std::string& heroKey) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const int count = csRecordJson::ParseInt(roster->GetHeroInfo(heroKey, "HeroCount"));
    const int upgrades = csRecordJson::ParseInt(roster->GetHeroInfo(heroKey, "HeroUpGradeCount"));
    const csTableRow* row = HeroRow(heroKey);
    return count < CopyCapacity(upgrades, csNumberText::ParseInt32Or(Cell(row, "GradeMax"), 0),
                                Cell(row, "BuyPriceType") == "HONOR");
}

int RefundChips(const std::string& grade, const std::string& limited) {
    if (grade == "C") return 1;
    if (grade == "B") return 2;
    if (grade == "A") return 4;
    if (grade == "S") return 7;
    if (grade == "SS") return limited == "L" ? 15 : limited == "LR" ? 20 : 10;
    return 0;
}

int HeroRefundChipCount(const std::string& heroKey) {
    const csTableRow* row = HeroRow(heroKey);
    return RefundChips(Cell(row, "Class"), Cell(row, "Limited"));
}

std::string HeroGet(const std::string& heroKey, const std::string& levelText, bool save) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const csTableRow* row = HeroRow(heroKey);
    const int top = TopLevel(row);
    const int level = std::min(levelText == "MAX" ? top : csRecordJson::ParseInt(levelText, 1), top);
    std::string result;
    if (roster->HaveHeroState(heroKey)) {
        if (IsEnableGetHero(heroKey)) {
            const int count = csRecordJson::ParseInt(roster->GetHeroInfo(heroKey, "HeroCount"));
            roster->SetHeroInfo(heroKey, "HeroCount", std::to_string(count + 1));
            if (csUserLogManager::IsEnableLogHero(heroKey))
                if (const csRecord* hero = roster->GetHeroInfo(heroKey))
                    csUserLogManager::GetHero_Log("MAIL", csRecordJson::ToJson(*hero));
            result = "Hero";
        }
    } else {
        csPlayerSecure::GetInstance()->SetString("CurrentHp_" + heroKey, "100");
        roster->AddHeroInfoDic({{"Key", heroKey},
                                {"Level", std::to_string(level)},
                                {"BattleState", "Ready"},
                                {"DieTimeAddCount", "0"},
                                {"HeroCount", "0"},
                                {"HeroUpGradeCount", "0"},
                                {"State", "HousePopup"}});
        if (roster->HousePopupHaveHeroState(heroKey) < 0) roster->AddHeroInHousePopup(heroKey);
        result = "Hero";
    }
    // A mailed hero never lowers a level, and raises it even when the copy is refunded.
    const std::string held = roster->GetHeroInfo(heroKey, "Level");
    if (!held.empty() && csRecordJson::ParseInt(held) <= level)
        roster->SetHeroInfo(heroKey, "Level", std::to_string(level));
    if (save) Upload();
    return result;
}

ChestFiling ChestFilingOf(const std::string& grade) {
    struct Entry {
        const char* grade;
        ChestFiling filing;
    };
    static const Entry kEntries[] = {
        {"SS", {7, "EVENT", true}},
        {"W", {8, "EVENT", true}},
        {"Q", {9, "EVENT", true}},
        {"D_R", {10, "Red", false}},
        {"D_B", {10, "Blue", false}},
        {"D_W", {10, "Wind", false}},
        {"D_G", {10, "Earth", false}},
        {"DDR", {10, "Red", true}},
        {"D_E", {10, "EVENT", true}},
        {"PVP", {12, "PVP", true}},
        {"Christmas", {11, "Christmas", true}},
    };
    for (const Entry& entry : kEntries)
        if (grade == entry.grade) return entry.filing;
    return {0, "EVENT", true};
}

bool HasChestRoom(int count) {
    auto* lists = csGameInfoController::GetInstance();
    const std::int64_t more = static_cast<std::int64_t>(count) - 1;
    if (csPlayerSecure::GetInstance()->GetString("GetIncentiveState_12") == "Y" &&
        static_cast<std::int64_t>(lists->mAddBoxContainer.size()) + more <
            StoredCount("OpenAddBoxSlotCount", 1))
        return true;
    const std::int64_t used =
        static_cast<std::int64_t>(lists->mBoxContainer.size()) + more +
        csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    return used < StoredCount("OpenHeroItemButtonSlotCount", 0);
}

bool HasItemRoom() {
    auto* lists = csGameInfoController::GetInstance();
    const std::int64_t used =
        static_cast<std::int64_t>(lists->mBoxContainer.size()) +
        csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    return used < StoredCount("OpenHeroItemButtonSlotCount", 0);
}

std::string DeleteNumber(const std::string& mailNo) {
    std::string number = mailNo;
    for (auto at = number.find("key_"); at != std::string::npos; at = number.find("key_"))
        number.erase(at, 4);
    return number;
}

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string DungeonTicketsAfter(const std::string& stored, std::int32_t count) {
    std::string text = stored;
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    const std::int32_t held = text.empty() ? 3 : csNumberText::ParseInt32Or(text, 3);
    return "Count_" + std::to_string(Clamp32(static_cast<std::int64_t>(held) + count));
}

Refusal CheckClaim(const csRecord& mail) {
    const std::string item = Field(mail, "item");
    if (Field(mail, "readState") != "N" || item == "NOTICE") return Refusal::Nothing;
    const std::string count = Field(mail, "itemCount");
    const std::string desc = Field(mail, "itemdesc");
    const auto whole = csNumberText::ParseInt32(count);
    if (IsCurrency(item) || item == "Memory_Chip" || item == "Memory_Unknown" ||
        item == "Ticket_GetRandomHero")
        return IsAmount(count) ? Refusal::None : Refusal::Broken;
    if (item == "Memory_Hero") return IsAmount(count) && !desc.empty() ? Refusal::None : Refusal::Broken;
    if (item == "DungeonTicket") return whole ? Refusal::None : Refusal::Broken;
    if (item == "ItemBox") {
        if (!whole || desc.empty()) return Refusal::Broken;
        auto* scenes = links::MailScenes::Get();
        if (!scenes || !scenes->CanFileChests()) return Refusal::NoScene;
        return HasChestRoom(*whole) ? Refusal::None : Refusal::NoRoom;
    }
    if (item == "Hero") {
        const std::string level = Field(mail, "itemdesc2");
        if (!HeroRow(desc)) return Refusal::Broken;
        if (!level.empty() && level != "MAX" && !csNumberText::ParseInt32(level)) return Refusal::Broken;
        return Refusal::None;
    }
    if (item == "Item") {
        if (desc.empty() || csGameInfoController::GetInstance()->GetItemXmlInfo("Item", desc).empty())
            return Refusal::Broken;
        return HasItemRoom() ? Refusal::None : Refusal::NoRoom;
    }
    if (item == "RandomItem") {
        if (desc.empty()) return Refusal::Nothing;
        if (!HasItemRoom()) return Refusal::NoRoom;
        return csZavikInAppManager::GetRandomItemList(std::vector<std::string>{desc},
                                                      std::vector<std::string>{"Normal"})
                       .empty()
                   ? Refusal::Broken
                   : Refusal::None;
    }
    return Refusal::None;
}

Granted GrantMail(const csRecord& mail) {
    const std::string item = Field(mail, "item");
    const std::string count = Field(mail, "itemCount");
    const std::string desc = Field(mail, "itemdesc");
    auto* wallet = csCashItemInfoManager::GetInstance();
    Granted shown;
    if (IsCurrency(item)) {
        wallet->AddItemCount_Cash(csCashItemInfoManager::UtillConvertCash(item), BigAmount::Parse(count),
                                  true);
        shown.overlayType = item, shown.overlayCount = count;
    } else if (item == "ItemBox") {
        const ChestFiling filing = ChestFilingOf(desc);
        auto* scenes = links::MailScenes::Get();
        for (std::int32_t i = 0, n = csNumberText::ParseInt32Or(count, 0); scenes && i < n; ++i)
            scenes->BoxGet(desc, filing.mapNumber, filing.mapName, filing.noWaitingTime);
        shown.overlayType = "ItemBox", shown.overlayCount = desc;
    } else if (item == "Hero") {
        const std::string level = Field(mail, "itemdesc2");
        if (HeroGet(desc, level.empty() ? "1" : level, false) == "Hero") {
            shown.overlayType = "Hero", shown.overlayCount = Cell(HeroRow(desc), "Class"),
            shown.overlayKey = desc;
        } else {
            const int chips = HeroRefundChipCount(desc);
            wallet->AddItemCount("Memory_Chip", BigAmount(chips));
            shown.overlayType = "Memory_Chip", shown.overlayCount = std::to_string(chips);
            shown.toastReceived = shown.closeRead = true;
        }
    } else if (item == "Item") {
        AddItem(desc);
        shown.overlayType = "Item", shown.overlayCount = count, shown.overlayKey = desc;
    } else if (item == "RandomItem") {
        const auto rows = csZavikInAppManager::GetRandomItemList(std::vector<std::string>{desc},
                                                                 std::vector<std::string>{"Normal"});
        const auto pick =
            static_cast<std::size_t>(eng::Engine::current().random().range(0, static_cast<int>(rows.size())));
        const std::string key = Cell(&rows[pick], "Key");
        AddItem(key);
        shown.overlayType = "Item", shown.overlayCount = count, shown.overlayKey = key;
    } else if (IsProduct(item)) {
        csZavikInAppManager::GetInstance()->DisPatchPurchase(item);
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "DungeonTicket") {
        csPlayerSecure::GetInstance()->SetString(
            "DungeonTicketCount",
            DungeonTicketsAfter(csPlayerSecure::GetInstance()->GetString("DungeonTicketCount"),
                                csNumberText::ParseInt32Or(count, 0)));
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "Memory_Chip" || item == "Memory_Unknown") {
        wallet->AddItemCount(item, count);
        shown.overlayType = item, shown.overlayCount = count;
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "Memory_Hero") {
        std::string counter = "Memory_Hero" + desc;
        for (auto at = counter.find("Hero", 11); at != std::string::npos; at = counter.find("Hero", 11))
            counter.erase(at, 4);
        wallet->AddItemCount(counter, count);
        shown.overlayType = "Memory_Hero", shown.overlayCount = count, shown.overlayKey = desc;
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "Ticket_GetRandomHero") {
        wallet->AddItemCount("Ticket_GetRandomHero", BigAmount::Parse(count));
        shown.overlayType = item, shown.overlayCount = count, shown.overlayKey = desc;
        shown.closeRead = true;
    } else {
        shown.closeRead = true;
    }
    return shown;
}

ClaimAll PlanClaimAll(const std::vector<csRecord>& mails) {
    std::map<std::string, std::int64_t> wide;
    ClaimAll plan;
    for (const char* word : {"Gold", "Gem", "Honor", "RainBow", "Memory_Chip", "Ticket_GetRandomHero"})
        wide[word] = 0;
    for (const csRecord& mail : mails) {
        if (Field(mail, "readState") != "N") continue;
        const std::string item = Field(mail, "item");
        if (IsCurrency(item) || item == "Ticket_GetRandomHero" || item == "Memory_Chip") {
            wide[item] += csNumberText::ParseInt32Or(Field(mail, "itemCount"), 0);
        } else if (item == "Hero") {
            plan.heroes.push_back(Field(mail, "itemdesc"));
        } else {
            continue;
        }
        plan.numbers.push_back(Field(mail, "mailNo"));
    }
    for (const auto& [word, sum] : wide)
        plan.sums[word] = Clamp32(sum);
    return plan;
}

void GrantClaimAll(const ClaimAll& plan) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto sum = [&plan](const char* word) {
        const auto at = plan.sums.find(word);
        return BigAmount(at == plan.sums.end() ? 0 : at->second);
    };
    wallet->AddItemCount_Cash(links::CashWallet::CashStateType_GOLD, sum("Gold"), true);
    wallet->AddItemCount_Cash(links::CashWallet::CashStateType_GEM, sum("Gem"), true);
    wallet->AddItemCount_Cash(links::CashWallet::CashStateType_BADGE, sum("Honor"), true);
    wallet->AddItemCount_Cash(links::CashWallet::CashStateType_RAINBOW_GEM, sum("RainBow"), true);
    wallet->AddItemCount("Memory_Chip", sum("Memory_Chip"));
    wallet->AddItemCount("Ticket_GetRandomHero", sum("Ticket_GetRandomHero"));
    for (const std::string& hero : plan.heroes) {
        if (IsEnableGetHero(hero))
            HeroGet(hero, "1", false);
        else
            wallet->AddItemCount("Memory_Chip", BigAmount(HeroRefundChipCount(hero)));
    }
    if (!plan.heroes.empty()) Upload();
}

} // namespace csMailClaim
