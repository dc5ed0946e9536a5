/*
 * Holds the player's heroes in two copies, a container looked up by hero key and an ordered list
 * that is what gets saved. SetHeroInfo writes a change to both and saves, so that the two agree.
 * CustomInit loads the stored heroes, runs a one-time migration and then collects the keys of
 * heroes whose "State" is "House" or "HousePopup" in two further lists; heroes in "Slot" are found
 * by scanning the ordered list. Adding or removing a hero raises RosterChanged after the save.
 */
#include "state/stores/csPlayerInfoManager.h"

#include <algorithm>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csSingleton.h"
#include "core/links/ChangeNotices.h"
#include "core/logging/Debug.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/stores/csWeekQuestController.h"

using csRecordJson::Field;
using csRecordJson::ParseInt;
using Raradivav::JSON::JSONObject;

namespace {

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}

void MergeInto(csRecord& target, const csRecord& fields) {
    for (const auto& [name, value] : fields)
        target.Set(name, value);
}

// Gives the position, or -1 when the key is absent. HouseHaveHeroState and HousePopupHaveHeroState
// pass that on, so 0 means found in first place.
int IndexIn(const std::vector<std::string>& list, const std::string& key) {
    auto it = std::find(list.begin(), list.end(), key);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void RemoveFirst(std::vector<std::string>& list, const std::string& key) {
    auto it = std::find(list.begin(), list.end(), key);
    if (it != list.end()) list.erase(it);
}

} // namespace

links::HeroRoster* links::HeroRoster::RunRoster() {
    return csPlayerInfoManager::GetInstance();
}

csPlayerInfoManager* csPlayerInfoManager::GetInstance() {
    return csSingletonInstance<csPlayerInfoManager>("PlayerInfoManager");
}

void csPlayerInfoManager::CustomInit() {
    const std::string tutorial = Secure().GetString("TutorialSate");
    auto stored = Secure().GetJsonObject("HeroInfo");
    // A player still in the tutorial (or a new game) starts with no heroes whatever is stored.
    if (tutorial == "Y" && stored) {
        for (auto& record : csRecordJson::ToRecords(*stored)) {
            mHeroInfoContainer.Put(Field(record, "Key"), record);
            mHeroListJO.push_back(std::make_shared<csRecord>(std::move(record)));
        }
    }
    SortingHeroList(mHeroListJO, "Class");
    mHouseHeroListJO.clear();
    mHousePopupHeroListJO.clear();
    // Has to run before the loop below, since the migration may change the "State" that decides
    // which list a hero joins.
    Check_1_1_6();
    for (const auto& key : mHeroInfoContainer.Keys()) {
        const std::string state = Field(*mHeroInfoContainer.Find(key), "State");
        if (state == "House")
            mHouseHeroListJO.push_back(key);
        else if (state == "HousePopup")
            mHousePopupHeroListJO.push_back(key);
    }
    Secure().SetString("PlayerInfo_Load_Success", "Y");
    Debug::Log("InfoLoad_Success");
}

void csPlayerInfoManager::Check_1_1_6() {
    if (!Secure().GetString("Check_1_1_6").empty()) return;
    // All heroes are put in "Slot" first, and the two MigrateStored calls then move the house
    // heroes out of it; in the reverse order their new states would be lost.
    for (const auto& key : mHeroInfoContainer.Keys())
        mHeroInfoContainer.Find(key)->Set("State", "Slot");
    for (auto& record : mHeroListJO)
        record->Set("State", "Slot");
    MigrateStored("HouseHeroInfo", "House", false);
    MigrateStored("HousePopupInfo", "HousePopup", true);
    SortingHeroList(mHeroListJO, "Class");
    Save();
    // Written after Save, so that later starts skip the migration only once its result has been
    // handed to the player data.
    Secure().SetString("Check_1_1_6", "Y");
}

// Takes the heroes of one separately stored list into both copies, with the given state and their
// battle state reset. With `endDispatch`, a "DispatchState" of "Y" becomes "End" and other values
// stay.
void csPlayerInfoManager::MigrateStored(const std::string& storedKey, const std::string& state,
                                        bool endDispatch) {
    auto stored = Secure().GetJsonObject(storedKey);
    if (!stored) return;
    for (auto& record : csRecordJson::ToRecords(*stored)) {
        record.Set("State", state);
        record.Set("BattleState", "Ready");
        record.Set("CurrentDieTimeIng", "0");
        if (endDispatch) {
            if (std::string* dispatch = record.Find("DispatchState"); dispatch && *dispatch == "Y")
                *dispatch = "End";
        }
        const std::string key = Field(record, "Key");
        const csRecord& mapRecord = mHeroInfoContainer.Put(key, std::move(record));
        csRecord* listRecord = FindListRecord(key);
        if (listRecord) {
            *listRecord = csRecord();
        } else {
            mHeroListJO.push_back(std::make_shared<csRecord>());
            listRecord = mHeroListJO.back().get();
        }
        MergeInto(*listRecord, mapRecord);
    }
}

std::string csPlayerInfoManager::GetHeroInfo(const std::string& heroKey, const std::string& field) const {
    const csRecord* record = mHeroInfoContainer.Find(heroKey);
    return record ? Field(*record, field) : std::string();
}

// Points into the container's copy, so a write through it neither reaches the list nor is saved;
// SetHeroInfo does both. The result is null for an unknown hero.
csRecord* csPlayerInfoManager::GetHeroInfo(const std::string& heroKey) {
    return mHeroInfoContainer.Find(heroKey);
}

// The index counts only heroes in "Slot", in the same order as GetSlotHeroListJO: with states
// Slot, House, Slot, index 1 is the third record. An index past the last one gives null.
csRecord* csPlayerInfoManager::GetJsonHeroInfo(int index) {
    int slot = 0;
    for (auto& record : mHeroListJO) {
        const std::string* state = record->Find("State");
        if (!state || *state != "Slot") continue;
        if (slot++ == index) return record.get();
    }
    return nullptr;
}

std::vector<std::string> csPlayerInfoManager::GetSlotHeroListJO() const {
    std::vector<std::string> keys;
    for (const auto& record : mHeroListJO) {
        const std::string* state = record->Find("State");
        if (state && *state == "Slot") keys.push_back(Field(*record, "Key"));
    }
    return keys;
}

std::string csPlayerInfoManager::GetHouseHeroKey(int index) const {
    return index >= 0 && index < GetHouseHeroCount() ? mHouseHeroListJO[index] : std::string();
}

std::string csPlayerInfoManager::GetHousePopupHeroKey(int index) const {
    return index >= 0 && index < GetHousePopupCount() ? mHousePopupHeroListJO[index] : std::string();
}

int csPlayerInfoManager::HouseHaveHeroState(const std::string& heroKey) const {
    return IndexIn(mHouseHeroListJO, heroKey);
}

int csPlayerInfoManager::HousePopupHaveHeroState(const std::string& heroKey) const {
    return IndexIn(mHousePopupHeroListJO, heroKey);
}

// Takes the key out of the list only. CustomInit rebuilds that list from "State", so a lasting
// move needs that field changed as well.
void csPlayerInfoManager::RemoveHeroInHouse(const std::string& heroKey) {
    RemoveFirst(mHouseHeroListJO, heroKey);
}

void csPlayerInfoManager::RemoveHeroInHousePopup(const std::string& heroKey) {
    RemoveFirst(mHousePopupHeroListJO, heroKey);
}

// Both "Y" and "End" count, so a hero whose dispatch was set to "End" is still included until the
// value changes. Keys without a record are passed over.
int csPlayerInfoManager::GetDispatchingHeroCount() const {
    int count = 0;
    for (const auto& key : mHousePopupHeroListJO) {
        const csRecord* record = mHeroInfoContainer.Find(key);
        if (!record) continue;
        const std::string dispatch = Field(*record, "DispatchState");
        if (dispatch == "Y" || dispatch == "End") ++count;
    }
    return count;
}

csRecord* csPlayerInfoManager::FindListRecord(const std::string& heroKey) {
    for (auto& record : mHeroListJO)
        if (Field(*record, "Key") == heroKey) return record.get();
    return nullptr;
}

void csPlayerInfoManager::SetHeroInfo(const std::string& heroKey, const std::string& field,
                                      const std::string& value, bool) {
    csRecord* mapRecord = mHeroInfoContainer.Find(heroKey);
    if (!mapRecord) return;
    mapRecord->Set(field, value);
    csRecord* listRecord = FindListRecord(heroKey);
    if (!listRecord) return;
    listRecord->Set(field, value);
    csUserLogManager::SetLastHeroInfo(heroKey, csRecordJson::ToJson(*listRecord));
    Save();
    // Copies and upgrades are what the bars and books show of a record; the battle's own state
    // writes are redrawn by the bar that makes them.
    if (field == "HeroCount" || field == "HeroUpGradeCount") links::RosterChanged::Raise();
}

void csPlayerInfoManager::SetHeroInfo(const std::string& heroKey, const csRecord* record, bool) {
    if (!record) return;
    // Copied first because the caller may pass a pointer obtained from GetHeroInfo, which would
    // have the merge write into the record it is reading.
    const csRecord copy = *record;
    csRecord* mapRecord = mHeroInfoContainer.Find(heroKey);
    // For a known hero the fields are merged, so those the given record lacks keep their values;
    // an unknown hero is created in both copies.
    if (mapRecord)
        MergeInto(*mapRecord, copy);
    else
        mapRecord = &mHeroInfoContainer.Put(heroKey, copy);
    csRecord* listRecord = FindListRecord(heroKey);
    if (listRecord) {
        MergeInto(*listRecord, copy);
    } else {
        mHeroListJO.push_back(std::make_shared<csRecord>(*mapRecord));
        listRecord = mHeroListJO.back().get();
    }
    csUserLogManager::SetLastHeroInfo(heroKey, csRecordJson::ToJson(*listRecord));
    Save();
}

void csPlayerInfoManager::AddHeroInfoDic(const csRecord& record, bool) {
    SetHeroInfo(Field(record, "Key"), &record);
    SortingHeroList(mHeroListJO, "Class");
    // SetHeroInfo has saved already, but in the order before sorting; saving again stores the
    // sorted list.
    Save();
    links::RosterChanged::Raise();
}

// Adds up the copies for the upgrade steps still open, from the current one to gradeMax - 1. With
// 7 upgrades and a gradeMax of 11 the steps give 8 + 9, then 14 + 19 with `boughtWithBadges` or 10
// + 10 without: 50 or 37. Once the upgrades reach gradeMax the cap is 0.
int csPlayerInfoManager::CopyCap(int upgrades, int gradeMax, bool boughtWithBadges) {
    int cap = 0;
    for (int step = std::max(upgrades, 0); step < gradeMax; ++step) {
        if (step <= 8)
            cap += step + 1;
        else
            cap += boughtWithBadges ? 5 * step - 31 : 10;
    }
    return cap;
}

bool csPlayerInfoManager::AddHeroCount(const std::string& heroKey, int) {
    if (!HaveHeroState(heroKey)) {
        // The first one makes the hero itself, so its copy count starts at 0; AddHeroInfoDic
        // stores, sorts and announces it.
        const csRecord record{{"Key", heroKey},
                              {"Level", "1"},
                              {"State", "Slot"},
                              {"BattleState", "Ready"},
                              {"HeroLockState", "UnLock"},
                              {"DieTimeAddCount", "0"},
                              {"HeroCount", "0"},
                              {"HeroUpGradeCount", "0"}};
        Secure().SetString("CurrentHp_" + heroKey, "100");
        AddHeroInfoDic(record);
    } else {
        const int count = ParseInt(GetHeroInfo(heroKey, "HeroCount"));
        const int upgrades = ParseInt(GetHeroInfo(heroKey, "HeroUpGradeCount"));
        auto* tables = csTableInfoManager::GetInstance();
        const int gradeMax =
            ParseInt(tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "GradeMax")
                         .value_or(""));
        const bool badges =
            tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "BuyPriceType")
                .value_or("") == "HONOR";
        // At the cap nothing changes and the quest below is not counted. With a cap of 37, a count
        // of 36 still goes to 37 and the next call is refused.
        if (count >= CopyCap(upgrades, gradeMax, badges)) return false;
        SetHeroInfo(heroKey, "HeroCount", std::to_string(count + 1));
    }
    csWeekQuestController::GetInstance()->SetQuestCount("5", 1);
    return true;
}

void csPlayerInfoManager::RemoveHero(const std::string& heroKey) {
    mHeroInfoContainer.Remove(heroKey);
    for (auto it = mHeroListJO.begin(); it != mHeroListJO.end(); ++it) {
        if (Field(**it, "Key") == heroKey) {
            mHeroListJO.erase(it);
            break;
        }
    }
    // The house lists hold keys of their own, so they are cleaned too; otherwise they would go on
    // naming a hero without a record.
    RemoveFirst(mHouseHeroListJO, heroKey);
    RemoveFirst(mHousePopupHeroListJO, heroKey);
    Save();
    links::RosterChanged::Raise();
}

void csPlayerInfoManager::ResetHeroInfo() {
    mHeroInfoContainer.Clear();
    mHeroListJO.clear();
    mHouseHeroListJO.clear();
    mHousePopupHeroListJO.clear();
    Secure().SetString("HeroInfo", "");
}

std::string csPlayerInfoManager::Grade(const std::string& heroKey) const {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "Class")
        .value_or("");
}

void csPlayerInfoManager::SortingHeroList(HeroList& list, const std::string& type) const {
    const bool byClass = type == "Class";
    if (!byClass && type != "Level") return;
    // Grades and levels are looked up once per record, not once per comparison.
    struct Entry {
        std::shared_ptr<csRecord> record;
        std::string key;
        bool owned;
        int grade;
        int level;
    };
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (auto& record : list) {
        const std::string key = Field(*record, "Key");
        entries.push_back(
            {record, key, HaveHeroState(key), GetClassNumber(Grade(key)), ParseInt(Field(*record, "Level"))});
    }
    // For two owned heroes "Class" puts the higher grade first, then the lower level: S at 3, S at
    // 9, A at 1. "Level" swaps the two tests and gives A at 1, S at 3, S at 9. Full ties fall to
    // the key, in descending order.
    std::sort(entries.begin(), entries.end(), [byClass](const Entry& a, const Entry& b) {
        if (a.owned && b.owned) {
            // Levels compare as numbers, so level 9 comes before level 10.
            if (byClass) {
                if (a.grade != b.grade) return a.grade > b.grade;
                if (a.level != b.level) return a.level < b.level;
            } else {
                if (a.level != b.level) return a.level < b.level;
                if (a.grade != b.grade) return a.grade > b.grade;
            }
        }
        return a.key > b.key;
    });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = std::move(entries[i].record);
}

void csPlayerInfoManager::ChangeHeroInfo(const std::string& type, const std::string&) {
    // An empty type means "Class", and one that SortingHeroList does not know leaves the order
    // alone. The new order is not saved here; it goes out with the next Save.
    SortingHeroList(mHeroListJO, type.empty() ? "Class" : type);
}

// Higher numbers sort first, and an empty or unknown grade gets 0, below "C".
int csPlayerInfoManager::GetClassNumber(const std::string& grade) {
    if (grade == "SS") return 5;
    if (grade == "S") return 4;
    if (grade == "A") return 3;
    if (grade == "B") return 2;
    if (grade == "C") return 1;
    return 0;
}

void csPlayerInfoManager::SaveDictionToJson(const std::string& key, const std::vector<csRecord>& records,
                                            bool) {
    JSONObject array(JSONObject::Type::ARRAY);
    for (const auto& record : records)
        array.Add(csRecordJson::ToJson(record));
    Secure().SetJsonObject(key, std::move(array));
}

JSONObject csPlayerInfoManager::ToJson() const {
    // Built from the ordered list, so the saved order is the list's, and a field set only in the
    // container would be missing.
    JSONObject array(JSONObject::Type::ARRAY);
    for (const auto& record : mHeroListJO)
        array.Add(csRecordJson::ToJson(*record));
    return array;
}

void csPlayerInfoManager::Save() {
    Secure().SetJsonObject("HeroInfo", ToJson());
}
