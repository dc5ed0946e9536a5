/*
 * Turns reward descriptions, from a mail or from the game itself, into changes of the wallet,
 * roster, items and player data. Check says whether a reward can be given and why not; Grant then
 * gives it without repeating those tests and returns what the screen should show, so Check belongs
 * before it. Pay works the other way and takes the same kind of description as a price. The `own`
 * flag runs through all three: it opens extra kinds and amounts beyond 32 bits, while other
 * rewards keep to the narrow rule of ReadAmount.
 */
#include "state/stores/csReward.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "core/base/csNumberText.h"
#include "core/json/BigAmount.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csProductTable.h"

using csRecordJson::Field;

namespace csRewardRules {

namespace {

const csTableRow* HeroRow(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                           heroKey);
}

// A null row and a missing column both read as "", so callers can pass on the result of a failed
// row lookup without testing it.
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

/// The top level of a hero: its row's level plus its grade's level-plus counter.
int TopLevel(const csTableRow* row) {
    const int base = csNumberText::ParseInt32Or(Cell(row, "MaxLevel"), 0);
    const BigAmount plus =
        csCashItemInfoManager::GetInstance()->GetItemCount("Class_" + Cell(row, "Class") + "_MaxLevelPlus");
    // The sum is formed in 64 bits and then clamped, so a large counter cannot wrap the level. A
    // "MaxLevel" of 50 with a counter of 10 gives 60.
    return Clamp32(static_cast<std::int64_t>(base) + csRecordJson::Low32(plus));
}

// No list at all accepts every value, while an empty list accepts none.
bool Matches(const std::optional<std::vector<std::string>>& allowed, const std::string& value) {
    return !allowed || std::find(allowed->begin(), allowed->end(), value) != allowed->end();
}

std::vector<csTableRow> RowsOf(csTableInfoManager::TABLEKEY table,
                               const std::function<bool(const csTableRow&)>& take) {
    std::vector<csTableRow> out;
    const csTableRows* rows = csTableInfoManager::GetInstance()->GetTableDataContainer(table);
    if (!rows) return out;
    for (const auto& key : rows->Keys())
        if (const csTableRow* row = rows->Find(key); row && take(*row)) out.push_back(*row);
    return out;
}

} // namespace

// Two flags keep apart text that is no whole number and a number outside 0 to kMaxAmount, which
// Check reports as Broken and OutOfRange. "12a" and a lone "-" are no numbers; "-5" is a number
// out of range. The value is written only when it is in range.
Amount ReadAmount(const std::string& text) {
    const std::string_view s = csNumberText::TrimBlanks(text);
    const std::size_t digitsFrom = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    Amount amount;
    amount.number = s.size() > digitsFrom &&
                    std::all_of(s.begin() + digitsFrom, s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!amount.number) return amount;
    const auto value = csNumberText::ParseInt64(s);
    amount.inRange = value && *value >= 0 && *value <= kMaxAmount;
    if (amount.inRange) amount.value = static_cast<std::int32_t>(*value);
    return amount;
}

int CopyCapacity(int upgrades, int gradeMax, bool boughtWithBadges) {
    return csPlayerInfoManager::CopyCap(upgrades, gradeMax, boughtWithBadges);
}

bool IsEnableGetHero(const std::string& heroKey) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const int count = csRecordJson::ParseInt(roster->GetHeroInfo(heroKey, "HeroCount"));
    const int upgrades = csRecordJson::ParseInt(roster->GetHeroInfo(heroKey, "HeroUpGradeCount"));
    const csTableRow* row = HeroRow(heroKey);
    // The comparison is strict: with a capacity of 3, a hero holding 2 spare copies takes one more
    // and a hero holding 3 does not.
    return count < CopyCapacity(upgrades, csNumberText::ParseInt32Or(Cell(row, "GradeMax"), 0),
                                Cell(row, "BuyPriceType") == "HONOR");
}

// The second argument matters for "SS" alone: "L" gives 15, "LR" 20 and anything else 10. An
// unknown grade gives 0, which is also what a hero without a table row gets.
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

// Returns "Hero" when the hero or a spare copy was given, and "" when the copy capacity stopped
// it, which Grant answers with a chip refund. An owned hero gains a spare copy; a new one gets a
// record that starts with 0 spare copies, so the second hero received is the first one counted.
std::string HeroGet(const std::string& heroKey, const std::string& levelText) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const csTableRow* row = HeroRow(heroKey);
    const int top = TopLevel(row);
    // Both ways are capped by the hero's top level: with a top of 60, "MAX" and "80" give 60, and
    // "45" stays 45.
    const int level = std::min(levelText == "MAX" ? top : csRecordJson::ParseInt(levelText, 1), top);
    std::string result;
    if (roster->HaveHeroState(heroKey)) {
        if (IsEnableGetHero(heroKey)) {
            const int count = csRecordJson::ParseInt(roster->GetHeroInfo(heroKey, "HeroCount"));
            roster->SetHeroInfo(heroKey, "HeroCount", std::to_string(count + 1));
            // The log entry is built after the count was raised, so it carries the new number of
            // copies.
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
        // The roster's key list is separate from the `State` field, so the key has to be added
        // here as well; the position test keeps it from being listed twice.
        if (roster->HousePopupHaveHeroState(heroKey) < 0) roster->AddHeroInHousePopup(heroKey);
        result = "Hero";
    }
    // A mailed hero never lowers a level, and raises it even when the copy is refunded.
    const std::string held = roster->GetHeroInfo(heroKey, "Level");
    if (!held.empty() && csRecordJson::ParseInt(held) <= level)
        roster->SetHeroInfo(heroKey, "Level", std::to_string(level));
    return result;
}

// Grades are matched whole, so "D_R" and "DDR" are different entries: both are filed under map 10
// "Red", but only "DDR" has no waiting time. A grade that is not listed falls back to map number
// 0, "EVENT", without waiting time.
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

// All the chests must fit into one of two lists by itself; they are not split between the lists.
// The additional list is tried first, and only when its state is "Y".
bool HasChestRoom(int count) {
    auto* lists = csGameInfoController::GetInstance();
    // One less than the count, because the comparisons below are strict. For 3 chests with 4 boxes
    // and 2 battle items, 4 + 2 + 2 = 8 passes with 9 slots and fails with 8. A count of 0 gives
    // -1, so an exactly full list still passes.
    const std::int64_t more = static_cast<std::int64_t>(count) - 1;
    if (csPlayerSecure::GetInstance()->GetString("GetIncentiveState_12") == "Y" &&
        static_cast<std::int64_t>(lists->mAddBoxContainer.size()) + more <
            StoredCount("OpenAddBoxSlotCount", 1))
        return true;
    // Items in the battle state use the same slots as the boxes, so both are counted against one
    // limit.
    const std::int64_t used =
        static_cast<std::int64_t>(lists->mBoxContainer.size()) + more +
        csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    return used < StoredCount("OpenHeroItemButtonSlotCount", 0);
}

// The same test as HasChestRoom for a single chest, but against the main list alone: free places
// in the additional list do not help an item.
bool HasItemRoom() {
    auto* lists = csGameInfoController::GetInstance();
    const std::int64_t used =
        static_cast<std::int64_t>(lists->mBoxContainer.size()) +
        csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    return used < StoredCount("OpenHeroItemButtonSlotCount", 0);
}

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Empty or unreadable text counts as 3 tickets held, so "" plus 2 gives "Count_5", while "Count_5"
// plus 2 gives "Count_7". The prefix is always written back, and the sum is clamped to 32 bits.
std::string DungeonTicketsAfter(const std::string& stored, std::int32_t count) {
    std::string text = stored;
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    const std::int32_t held = text.empty() ? 3 : csNumberText::ParseInt32Or(text, 3);
    return "Count_" + std::to_string(Clamp32(static_cast<std::int64_t>(held) + count));
}

std::vector<csTableRow> HeroRows(const std::optional<std::vector<std::string>>& grades,
                                 const std::optional<std::vector<std::string>>& limited) {
    return RowsOf(csTableInfoManager::TABLEKEY_TableSoldier, [&](const csTableRow& row) {
        return Matches(grades, Cell(&row, "Class")) && Matches(limited, Cell(&row, "Limited"));
    });
}

std::vector<csTableRow> ItemRows(const std::optional<std::vector<std::string>>& grades,
                                 const std::optional<std::vector<std::string>>& eventTypes) {
    // Leaving out the event types means "Normal" rows only, unlike the filters of HeroRows, where
    // a missing list accepts everything.
    const std::vector<std::string> types = eventTypes.value_or(std::vector<std::string>{"Normal"});
    return RowsOf(csTableInfoManager::TABLEKEY_Item, [&](const csTableRow& row) {
        return Matches(grades, Cell(&row, "Class")) && Matches(types, Cell(&row, "Event_Type"));
    });
}

} // namespace csRewardRules

using namespace csRewardRules;

namespace {

bool IsCurrencyWord(const std::string& word) {
    return word == "Gold" || word == "Gem" || word == "Honor" || word == "RainBow";
}

/// The kinds whose count is an amount the grant adds.
bool ReadsAmount(const std::string& word) {
    return IsCurrencyWord(word) || word == "Memory_Chip" || word == "Memory_Unknown" ||
           word == "Memory_Hero" || word == "Ticket_GetRandomHero" || word == "DungeonTicket" ||
           word == "ItemBox";
}

void AddItem(const std::string& key) {
    csItemInfoManager::GetInstance()->AddItemInfo(
        {{"Key", key}, {"Level", "1"}, {"ItemLockState", "UnLock"}, {"UpgradeValue", "0"}});
}

/// The kinds whose amount, in a reward of the game's own, is any whole amount from 0.
bool OwnAmountKind(const std::string& word) {
    // "ItemBox" and "DungeonTicket" are left out, so they keep the 32-bit rule even in the game's
    // own rewards: Grant counts chests with a 32-bit loop and adds tickets to a 32-bit count.
    return IsCurrencyWord(word) || word == "Mileage" || word == "Counter" || word == "Memory_Chip" ||
           word == "Memory_Unknown" || word == "Memory_Hero" || word == "Ticket_GetRandomHero";
}

// Carries the same two flags as Amount, so Check can tell broken text from a bad range for wide
// amounts too.
struct WideAmount {
    bool number = false;
    bool inRange = false;
    BigAmount value;
};

/// A reward's amount: a mail's 32-bit rule, or any whole amount from 0 for the game's own kinds.
WideAmount AmountOf(const csReward& reward) {
    WideAmount amount;
    if (!reward.own || !OwnAmountKind(reward.item)) {
        const Amount narrow = ReadAmount(reward.count);
        amount.number = narrow.number, amount.inRange = narrow.inRange,
        amount.value = BigAmount(narrow.value);
        return amount;
    }
    // Blank text is ruled out first, so it is no number whatever TryParse makes of it.
    amount.number =
        !csNumberText::TrimBlanks(reward.count).empty() && BigAmount::TryParse(reward.count, amount.value);
    amount.inRange = amount.number && amount.value.Sign() >= 0;
    // Grant uses the value without looking at the flags, so a parsed "-5" is put back to 0 here
    // and cannot lower a balance.
    if (!amount.inRange) amount.value = BigAmount(0);
    return amount;
}

/// The wallet counter of a hero's memories: every "Hero" after the prefix taken out.
std::string HeroMemoryCounter(const std::string& heroKey) {
    std::string counter = "Memory_Hero" + heroKey;
    // "Memory_Hero" is 11 characters long, so searching from 11 spares the "Hero" in the prefix.
    // "Hero_05" first makes "Memory_HeroHero_05" and ends as "Memory_Hero_05".
    for (auto at = counter.find("Hero", 11); at != std::string::npos; at = counter.find("Hero", 11))
        counter.erase(at, 4);
    return counter;
}

} // namespace

// The mail's second description field becomes the level, which only the "Hero" kind uses when
// granting. `own` is not set here, so the mail stays under the 32-bit rule.
csReward csReward::FromMail(const csRecord& mail) {
    return {Field(mail, "item"), Field(mail, "itemdesc"), Field(mail, "itemCount"), Field(mail, "itemdesc2")};
}

// The amount is stored as text, so the game's own rewards pass through the same reading in
// AmountOf as any other; setting `own` is what lets them exceed 32 bits.
csReward csReward::Of(const std::string& item, const BigAmount& amount, const std::string& desc) {
    csReward reward{item, desc, amount.ToString(), ""};
    reward.own = true;
    return reward;
}

csReward csReward::Of(const std::string& item, std::int64_t amount, const std::string& desc) {
    return Of(item, BigAmount(amount), desc);
}

// Chooses the word that Grant and Pay later hand to UtillConvertCash to get the wallet kind back,
// so the words here and there must stay in step.
csReward csReward::Of(links::CashWallet::CashStateType kind, const BigAmount& amount) {
    using Cash = links::CashWallet;
    switch (kind) {
    case Cash::CashStateType_GOLD:
        return Of("Gold", amount);
    case Cash::CashStateType_BADGE:
        return Of("Honor", amount);
    case Cash::CashStateType_GEM:
        return Of("Gem", amount);
    case Cash::CashStateType_RAINBOW_GEM:
        return Of("RainBow", amount);
    case Cash::CashStateType_Mileage:
        return Of("Mileage", amount);
    }
    // Reached only by a value outside the cases above. The empty word names no kind: Grant adds
    // nothing for it and Pay refuses it.
    return Of("", amount);
}

bool csReward::IsCurrency() const {
    return IsCurrencyWord(item);
}

bool csReward::IsProduct() const {
    return csProductTable::IsProductId(item);
}

// A hero reward with description "Hero_05", count "1" and level "10" reads "Hero Hero_05 x1 level
// 10"; empty parts are left out together with their spaces.
std::string csReward::Describe() const {
    return item + (desc.empty() ? "" : " " + desc) + " x" + count + (level.empty() ? "" : " level " + level);
}

// None means that Grant may go ahead. The order of the tests decides which reason is reported when
// several apply, for example a bad chest amount before a missing scene, and a missing scene before
// missing room.
csReward::Refusal csReward::Check() const {
    if (item == "NOTICE") return Refusal::Nothing;
    if (own && OwnAmountKind(item)) {
        const WideAmount amount = AmountOf(*this);
        if (!amount.number) return Refusal::Broken;
        if (!amount.inRange) return Refusal::OutOfRange;
        // Both kinds need a description because it names the wallet counter to change. This branch
        // returns in every case, so the narrow amount test below is not applied to the game's own
        // wide amounts.
        return (item == "Memory_Hero" || item == "Counter") && desc.empty() ? Refusal::Broken : Refusal::None;
    }
    if (ReadsAmount(item)) {
        const Amount amount = ReadAmount(count);
        if (!amount.number) return Refusal::Broken;
        if (!amount.inRange) return Refusal::OutOfRange;
    }
    if (item == "Memory_Hero" && desc.empty()) return Refusal::Broken;
    if (item == "ItemBox") {
        if (desc.empty()) return Refusal::Broken;
        // Chests are filed by the scene, so without one that can take them the reward is held back
        // before room is even considered.
        auto* scenes = links::MailScenes::Get();
        if (!scenes || !scenes->CanFileChests()) return Refusal::NoScene;
        return HasChestRoom(ReadAmount(count).value) ? Refusal::None : Refusal::NoRoom;
    }
    if (item == "Hero") {
        // The copy capacity is not tested, because a hero who cannot take another copy is still a
        // valid reward: Grant pays chips in its place.
        if (!csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, desc))
            return Refusal::Broken;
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
        // Runs the same row filter that Grant picks from, so a grade without "Normal" items is
        // refused here and does not end in an empty draw.
        return ItemRows(std::vector<std::string>{desc}, std::vector<std::string>{"Normal"}).empty()
                   ? Refusal::Broken
                   : Refusal::None;
    }
    if (IsProduct()) {
        auto* grants = links::ProductGrants::Get();
        const csProduct* row = csProductTable::Find(item);
        // IsProduct goes by the prefix alone, so a product id without a table row also lands here.
        // The row must exist and allow mail, and the grant service must be there and accept the
        // id.
        return row && row->mailable && grants && grants->CanGrant(item) ? Refusal::None : Refusal::NoProduct;
    }
    // Currencies, memories and tickets arrive here with their amounts already tested above.
    return Refusal::None;
}

csReward::Shown csReward::Grant() const {
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Two readings of the same count: the 32-bit one serves chests and dungeon tickets, the wide
    // one the wallet counters.
    const std::int32_t amount = ReadAmount(count).value;
    const BigAmount wide = AmountOf(*this).value;
    Shown shown;
    if (IsCurrency() || (own && item == "Mileage")) {
        wallet->AddItemCount_Cash(csCashItemInfoManager::UtillConvertCash(item), wide, true);
        shown.overlayType = item, shown.overlayCount = count;
    } else if (own && item == "Counter") {
        if (!desc.empty()) wallet->AddItemCount(desc, wide);
    } else if (item == "ItemBox") {
        const ChestFiling filing = ChestFilingOf(desc);
        auto* scenes = links::MailScenes::Get();
        for (std::int32_t i = 0; scenes && i < amount; ++i)
            scenes->BoxGet(desc, filing.mapNumber, filing.mapName, filing.noWaitingTime);
        // For chests the overlay's count field carries the grade, not the number of chests.
        shown.overlayType = "ItemBox", shown.overlayCount = desc;
    } else if (item == "Hero") {
        if (HeroGet(desc, level.empty() ? "1" : level) == "Hero") {
            shown.overlayType = "Hero",
            shown.overlayCount = csTableInfoManager::GetInstance()
                                     ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, desc, "Class")
                                     .value_or(""),
            shown.overlayKey = desc;
        } else {
            // The copy was refused, so the hero turns into chips by grade: an "SS" hero marked "L"
            // gives 15. HeroGet may still have raised the held hero's level.
            const int chips = HeroRefundChipCount(desc);
            wallet->AddItemCount("Memory_Chip", BigAmount(chips));
            shown.overlayType = "Memory_Chip", shown.overlayCount = std::to_string(chips);
            shown.toastReceived = shown.closeRead = true;
        }
    } else if (item == "Item") {
        AddItem(desc);
        shown.overlayType = "Item", shown.overlayCount = count, shown.overlayKey = desc;
    } else if (item == "RandomItem") {
        const auto rows = ItemRows(std::vector<std::string>{desc}, std::vector<std::string>{"Normal"});
        if (rows.empty()) return shown;
        // The result is used directly as an index, which relies on range leaving out its upper
        // bound.
        const auto pick =
            static_cast<std::size_t>(eng::Engine::current().random().range(0, static_cast<int>(rows.size())));
        const std::string* key = rows[pick].Find("Key");
        AddItem(key ? *key : std::string());
        shown.overlayType = "Item", shown.overlayCount = count, shown.overlayKey = key ? *key : "";
    } else if (IsProduct()) {
        // The product's rewards are given by the grant service, so no overlay is filled in here
        // and the player gets the toast instead.
        if (auto* grants = links::ProductGrants::Get()) grants->Grant(item);
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "DungeonTicket") {
        // Dungeon tickets live in the player data as prefixed text, not in the wallet, so they are
        // read, raised and written back here.
        csPlayerSecure::GetInstance()->SetString(
            "DungeonTicketCount",
            DungeonTicketsAfter(csPlayerSecure::GetInstance()->GetString("DungeonTicketCount"), amount));
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "Memory_Chip" || item == "Memory_Unknown") {
        wallet->AddItemCount(item, wide);
        shown.overlayType = item, shown.overlayCount = count;
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "Memory_Hero") {
        wallet->AddItemCount(HeroMemoryCounter(desc), wide);
        shown.overlayType = "Memory_Hero", shown.overlayCount = count, shown.overlayKey = desc;
        shown.toastReceived = shown.closeRead = true;
    } else if (item == "Ticket_GetRandomHero") {
        wallet->AddItemCount("Ticket_GetRandomHero", wide);
        shown.overlayType = item, shown.overlayCount = count, shown.overlayKey = desc;
        shown.closeRead = true;
    } else {
        shown.closeRead = true;
    }
    return shown;
}

// Takes the whole price or nothing: the balance is compared before anything is subtracted, and
// false leaves the wallet as it was. A balance equal to the price is enough, so 100 held pays a
// price of 100 and leaves 0.
bool csReward::Pay() const {
    const WideAmount amount = AmountOf(*this);
    if (!amount.inRange) {
        Debug::LogError("A price that is no amount is refused: " + Describe());
        return false;
    }
    auto* wallet = csCashItemInfoManager::GetInstance();
    const BigAmount& price = amount.value;
    if (IsCurrency() || item == "Mileage") {
        const auto kind = csCashItemInfoManager::UtillConvertCash(item);
        if (wallet->GetItemCount_Cash(kind) < price) return false;
        wallet->SubItemCount_Cash(kind, price);
        return true;
    }
    // A price in hero memories uses the same counter name that Grant adds to, so "Hero_05" is paid
    // from "Memory_Hero_05". An own "Counter" names its counter in the description; any other kind
    // is its own counter key.
    const std::string key = item == "Memory_Hero"      ? HeroMemoryCounter(desc)
                            : own && item == "Counter" ? desc
                                                       : item;
    // An own "Counter" without a description has no key and is refused before the wallet is asked.
    if (key.empty() || wallet->GetItemCount(key) < price) return false;
    wallet->SubItemCount(key, price);
    return true;
}
