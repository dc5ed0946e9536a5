/*
 * Keeps the player's two chest lists and gives callers one lookup into the game's tables.
 * CustomInit loads the lists from csPlayerSecure, sets up a view for each table and then works out
 * the gold cap. List edits find their list through List, after which SaveItemData writes the whole
 * list back; AddItemInfo, SellItem and the indexed reset also raise a change notice. Hero-recruit
 * levels and points live in the wallet of csCashItemInfoManager, while the PvP line-ups are held
 * in memory.
 */
#include "state/stores/csGameInfoController.h"

#include <cmath>

#include "core/events/csSingleton.h"
#include "core/links/ChangeNotices.h"
#include "core/logging/Debug.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"

using csRecordJson::Low32;
using csRecordJson::ParseInt;
using Raradivav::JSON::JSONObject;

namespace {

const std::string kBox = "Box";
const std::string kAddBox = "AddBox";

std::string ListKey(const std::string& kind) {
    return "CurrentUser" + kind + "List";
}

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}
csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}

int ClassRank(const std::string& grade) {
    if (grade == "A") return 1;
    if (grade == "S") return 2;
    if (grade == "SS") return 3;
    return 0;
}

// Has to hold the same names as View: a kind known to View alone would get "" from the cell lookup
// without a log line, though its rows could still be read.
bool IsViewKind(const std::string& kind) {
    static const char* const kKinds[] = {"Item",       "Box",    "Skill",    "Quest",      "GameItem",
                                         "GameItem_2", "Arbeit", "Dispatch", "RankReward", "WeekQuest",
                                         "LuckBox",    "LogIn",  "Emblem"};
    for (const char* known : kKinds)
        if (kind == known) return true;
    return false;
}

} // namespace

csGameInfoController* csGameInfoController::GetInstance() {
    return csSingletonInstance<csGameInfoController>("csGameInfoController");
}

void csGameInfoController::CustomInit() {
    // The quit dialog saves the chest lists through the core link.
    links::ServiceLink<links::ChestListStore>::Provide(
        []() -> links::ChestListStore* { return csSingletonExisting<csGameInfoController>(); });
    // The views must be filled before the cap is worked out: RefreshMaxGoldBag reads "GameItem"
    // and "GameItem_2", which are empty until InitItemInfo has run.
    InitItemInfo();
    RefreshMaxGoldBag();
}

void csGameInfoController::InitItemInfo() {
    mStrTimer = Secure().GetString("CurrentDataTime");
    if (mStrTimer.empty()) mStrTimer = "0";

    // LoadList appends, so both lists have to be empty here; a second run over filled lists would
    // hold the stored chests twice.
    LoadList(ListKey(kBox), mBoxContainer);
    LoadList(ListKey(kAddBox), mAddBoxContainer);

    auto* tables = csTableInfoManager::GetInstance();
    // These views are pointers to the table manager's own containers, not copies, so they are
    // valid only as long as those containers. One may be null, which is why the lookups test what
    // View returns.
    mItemInfoContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item);
    mBoxInfoContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Box);
    mSkillContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Skill);
    mQuestContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Quest);
    mArbeitContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Parttime);
    mDispatchContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Dispatch);
    mRankRewardContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_RankReward);
    mWeekQuestContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_WeekQuestTable);
    mLuckBoxContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_LuckyBox);
    mLogInContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_AttendTable);
    mEmblemContainer = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Emblem);

    // Emptied first so that a repeated run keeps no old rows. "Normal" rows of the Upgrade table
    // go to "GameItem" and "Rare" rows to "GameItem_2"; a row of another type, or without one, is
    // in neither view.
    mGameItemContainer = csTableRows();
    mGameItemContainer_2 = csTableRows();
    if (const csTableRows* upgrade = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Upgrade)) {
        for (const auto& key : upgrade->Keys()) {
            const csTableRow* row = upgrade->Find(key);
            const std::string* type = row->Find("UpgradeType");
            if (!type) continue;
            if (*type == "Normal")
                mGameItemContainer.Set(key, *row);
            else if (*type == "Rare")
                mGameItemContainer_2.Set(key, *row);
        }
    }
    Secure().SetString("GameInfo_Load_Success", "Y");
}

void csGameInfoController::LoadList(const std::string& key, RecordList& list) {
    auto stored = Secure().GetJsonObject(key);
    if (!stored || stored->Count() <= 0) return;
    for (auto& record : csRecordJson::ToRecords(*stored))
        list.push_back(std::make_shared<csRecord>(std::move(record)));
}

const csTableRows* csGameInfoController::View(const std::string& kind) const {
    if (kind == "Item") return mItemInfoContainer;
    if (kind == "Box") return mBoxInfoContainer;
    if (kind == "Skill") return mSkillContainer;
    if (kind == "Quest") return mQuestContainer;
    if (kind == "GameItem") return &mGameItemContainer;
    if (kind == "GameItem_2") return &mGameItemContainer_2;
    if (kind == "Arbeit") return mArbeitContainer;
    if (kind == "Dispatch") return mDispatchContainer;
    if (kind == "RankReward") return mRankRewardContainer;
    if (kind == "WeekQuest") return mWeekQuestContainer;
    if (kind == "LuckBox") return mLuckBoxContainer;
    if (kind == "LogIn") return mLogInContainer;
    if (kind == "Emblem") return mEmblemContainer;
    return nullptr;
}

std::string csGameInfoController::GetItemXmlInfo(const std::string& kind, const std::string& rowKey,
                                                 const std::string& column) const {
    // An unknown kind ends here without a log line. A known kind whose table, row or cell is
    // missing reaches the log below, except "Skill", where a miss is not reported.
    if (!IsViewKind(kind)) return "";
    const csTableRows* view = View(kind);
    const csTableRow* row = view ? view->Find(rowKey) : nullptr;
    const std::string* cell = row ? row->Find(column) : nullptr;
    if (cell) return *cell;
    // A screen asking for a cell that is not there gets an empty text instead of an abort.
    if (kind != "Skill") Debug::LogError("GetItemXmlInfo : no " + kind + " " + rowKey + " " + column);
    return "";
}

csTableRows csGameInfoController::GetItemXmlInfo(const std::string& kind) const {
    const csTableRows* view = View(kind);
    return view ? *view : csTableRows();
}

csTableRow csGameInfoController::GetItemXmlInfo(const std::string& kind, const std::string& rowKey) const {
    const csTableRows* view = View(kind);
    if (!view) return {};
    if (const csTableRow* row = view->Find(rowKey)) return *row;
    Debug::LogError("GetItemXmlInfo : no " + kind + " row " + rowKey);
    return {};
}

csGameInfoController::RecordList* csGameInfoController::List(const std::string& kind) {
    if (kind == kBox) return &mBoxContainer;
    if (kind == kAddBox) return &mAddBoxContainer;
    return nullptr;
}

const csGameInfoController::RecordList* csGameInfoController::List(const std::string& kind) const {
    return const_cast<csGameInfoController*>(this)->List(kind);
}

std::string csGameInfoController::GetItemCount(const std::string& kind) const {
    const RecordList* list = List(kind);
    return std::to_string(list ? list->size() : 0);
}

csGameInfoController::RecordList csGameInfoController::GetItemTypeList(const std::string& kind) const {
    const RecordList* list = List(kind);
    return list ? *list : RecordList();
}

csRecord csGameInfoController::GetItemInfo(const std::string& kind, int index) const {
    const RecordList* list = List(kind);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return {};
    return *(*list)[index];
}

// Hands out the stored record itself. Changes through the pointer are not saved until SaveItemData
// runs, and SellItem needs this very pointer to find the record. It lasts only while some list
// still holds the record.
csRecord* csGameInfoController::GetRealItemInfo(const std::string& kind, int index) {
    RecordList* list = List(kind);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return (*list)[index].get();
}

std::string csGameInfoController::GetItemInfo(const std::string& kind, int index,
                                              const std::string& field) const {
    const RecordList* list = List(kind);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return "0";
    return csRecordJson::Field(*(*list)[index], field);
}

// Saves before it raises the notice, so a listener that reads the stored list finds the new
// record. The last argument is ignored.
void csGameInfoController::AddItemInfo(const std::string& kind, const csRecord& record, bool) {
    RecordList* list = List(kind);
    if (!list) return;
    list->push_back(std::make_shared<csRecord>(record));
    SaveItemData(kind);
    links::ChestListChanged::Raise(kind);
}

// An index in range overwrites the record in place, so pointers from GetRealItemInfo see the new
// values. Any other index appends: index 5 on a list of 3 lands at position 3. No notice is
// raised, unlike AddItemInfo.
void csGameInfoController::SetItemInfo(const std::string& kind, int index, const csRecord& record, bool) {
    RecordList* list = List(kind);
    if (!list) return;
    if (index >= 0 && index < static_cast<int>(list->size()))
        *(*list)[index] = record;
    else
        list->push_back(std::make_shared<csRecord>(record));
    SaveItemData(kind);
}

void csGameInfoController::SetItemInfo(const std::string& kind, int index, const std::string& field,
                                       const std::string& value, bool) {
    RecordList* list = List(kind);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
    (*list)[index]->Set(field, value);
    SaveItemData(kind);
}

// Finds the record by address, so an equal copy from GetItemInfo matches nothing. Saving and the
// notice happen even when no record was removed.
void csGameInfoController::SellItem(const std::string& kind, const csRecord* record) {
    RecordList* list = List(kind);
    if (!list) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == record) {
            list->erase(it);
            break;
        }
    }
    SaveItemData(kind);
    links::ChestListChanged::Raise(kind);
}

// Writes count and list together: three chests of kind "Box" give "Box_Count" the text "Count_3"
// and put an array under "CurrentUserBoxList". Both bool arguments are ignored.
void csGameInfoController::SaveItemData(const std::string& kind, bool, bool) {
    const RecordList* list = List(kind);
    if (!list) return;
    Secure().SetString(kind + "_Count", "Count_" + std::to_string(list->size()));
    JSONObject array(JSONObject::Type::ARRAY);
    if (list->empty()) array = JSONObject(JSONObject::Type::Null);
    for (const auto& record : *list)
        array.Add(csRecordJson::ToJson(*record));
    Secure().SetJsonObject(ListKey(kind), std::move(array));
}

void csGameInfoController::ResetInfo(const std::string& kind) {
    RecordList* list = List(kind);
    Secure().SetString(ListKey(kind), "");
    if (list) list->clear();
}

void csGameInfoController::ResetInfo(const std::string& kind, int index) {
    RecordList* list = List(kind);
    Secure().SetString(ListKey(kind), "");
    if (!list) return;
    if (index >= 0 && index < static_cast<int>(list->size())) list->erase(list->begin() + index);
    SaveItemData(kind);
    links::ChestListChanged::Raise(kind);
}

void csGameInfoController::ResetInfo() {
    for (const char* kind : {"Item", "Box", "AddBox", "HouseItem"})
        Secure().SetString(ListKey(kind), "");
    mBoxContainer.clear();
    mAddBoxContainer.clear();
}

// Gives the extra gold space as a percent of cap, rounded up. With Value 10, Value_Add 5 and level
// 3 the percent p is 10 + 2 * 5 = 20, and a cap of 1000 yields 200. Level 1 gets the plain Value,
// so callers leave out level 0.
int csGameInfoController::GoldBagBonus(const std::string& view, const std::string& row, int level,
                                       int cap) const {
    const int p = ParseInt(GetItemXmlInfo(view, row, "Value")) +
                  (level - 1) * ParseInt(GetItemXmlInfo(view, row, "Value_Add"));
    // Single precision all the way: the percent goes through 0.01 and back, which is not always p.
    const float hundredth = 0.01f;
    const float scaled = static_cast<float>(p) * hundredth;
    const float back = scaled / hundredth;
    // A quotient just above p is lifted to the next whole percent here, so a shorter formula such
    // as p * cap / 100 could give another result.
    const float t = std::ceil(back);
    const float share = t * hundredth;
    const float amount = share * static_cast<float>(cap);
    return static_cast<int>(std::ceil(amount));
}

// Each bonus is a percent of the cap as already raised by the ones before. A cap of 1000 with 20
// and then 10 percent goes to 1200 and then 1320, not 1300. The result is kept in
// mMaxGoldBagValue, so this has to run again after one of these levels changes.
void csGameInfoController::RefreshMaxGoldBag() {
    auto& wallet = Wallet();
    int cap = ParseInt(GetItemXmlInfo("GameItem", "Item_01", "Value")) +
              Low32(wallet.GetItemCount("Item_01_Level")) *
                  ParseInt(GetItemXmlInfo("GameItem", "Item_01", "Value_Add"));
    if (int level = Low32(wallet.GetItemCount("Item_11_Level")); level != 0)
        cap += GoldBagBonus("GameItem", "Item_11", level, cap);
    if (int level = Low32(wallet.GetItemCount("Item_21_Level")); level != 0)
        cap += GoldBagBonus("GameItem", "Item_21", level, cap);
    if (int level = Low32(wallet.GetItemCount("Item_2_01_Level")); level > 0)
        cap += GoldBagBonus("GameItem_2", "Item_2_01", level, cap);
    mMaxGoldBagValue = cap;
}

// A read that can write: a level of zero is stored as 1, so that the first step up in
// Add_HeroRecruit_Exp leads to 2.
int csGameInfoController::Get_HeroRecruit_Level() {
    auto& wallet = Wallet();
    const BigAmount level = wallet.GetItemCount("Hero_Recruit_Level");
    if (level.IsZero()) {
        wallet.SetItemCount("Hero_Recruit_Level", BigAmount(1));
        return 1;
    }
    return Low32(level);
}

// Adds the points first, then tests for one level. With 90 points held, 30 added and a need of
// 100, the sum 120 raises the level and leaves 20; the total counter is not reduced. One call
// gives one level at most, and a larger rest waits for the next call.
int csGameInfoController::Add_HeroRecruit_Exp(int exp) {
    const int level = Get_HeroRecruit_Level();
    auto& wallet = Wallet();
    const BigAmount e = wallet.AddItemCount("Hero_Recruit_Level_EXP", BigAmount(exp));
    wallet.AddItemCount("Hero_Recruit_Level_EXP_Total", BigAmount(exp));
    const auto row = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_HeroRecruitInfo, "Recruit_Lev_" + std::to_string(level), "Exp");
    // The points are already banked when this returns early. Level 6 can still rise to 7; from 7
    // on the level stays.
    if (!row || level > 6) return level;
    const int need = ParseInt(*row);
    if (e < BigAmount(need)) return level;
    const BigAmount next = wallet.AddItemCount("Hero_Recruit_Level", BigAmount(1));
    wallet.SubItemCount("Hero_Recruit_Level_EXP", BigAmount(need));
    return Low32(next);
}

int csGameInfoController::Get_HeroRecruit_Exp() {
    return Low32(Wallet().GetItemCount("Hero_Recruit_Level_EXP"));
}

void csGameInfoController::SetPvpHeroInfo(const std::vector<csRecord>& heroes,
                                          const std::vector<csRecord>& items,
                                          const std::vector<csRecord>& others) {
    mPvpHeroInfo = heroes;
    mPvpHeroItemInfo = items;
    mPvpHeroEtcInfo = others;
}

void csGameInfoController::SetPvpEnemyInfo(const std::vector<csRecord>& heroes,
                                           const std::vector<csRecord>& items,
                                           const std::vector<csRecord>& others) {
    mPvpEnemyInfo = heroes;
    mPvpEnemyItemInfo = items;
    mPvpEnemyEtcInfo = others;
}

std::vector<csRecord> csGameInfoController::GetPvpHeroInfo(const std::string& kind) const {
    if (kind == "Hero") return mPvpHeroInfo;
    if (kind == "Item") return mPvpHeroItemInfo;
    if (kind == "Etc") return mPvpHeroEtcInfo;
    return {};
}

std::vector<csRecord> csGameInfoController::GetPvpEnemyInfo(const std::string& kind) const {
    if (kind == "Hero") return mPvpEnemyInfo;
    if (kind == "Item") return mPvpEnemyItemInfo;
    if (kind == "Etc") return mPvpEnemyEtcInfo;
    return {};
}

void csGameInfoController::RepeaterTimerFunc() {
    mStrTimer = std::to_string(ParseInt(mStrTimer) + 1);
}

// Orders the higher class first: "S" against "SS" gives ranks 2 and 3 and the answer 1, which puts
// a behind b. The answer is three-way, so a sort that wants a yes or no has to test it for below
// 0.
int csGameInfoController::CompareClass(const csRecord& a, const csRecord& b) {
    auto* info = GetInstance();
    const int ra = ClassRank(info->GetItemXmlInfo("Item", csRecordJson::Field(a, "Key"), "Class"));
    const int rb = ClassRank(info->GetItemXmlInfo("Item", csRecordJson::Field(b, "Key"), "Class"));
    if (ra < rb) return 1;
    if (ra > rb) return -1;
    return 0;
}

// Compares the number in the third part of the key, smaller first: "Item_2_01" gives 1. A key with
// fewer than two underscores, such as "Item_01", counts as 0.
int csGameInfoController::CompareItem(const csRecord& a, const csRecord& b) {
    auto third = [](const csRecord& r) {
        const std::string key = csRecordJson::Field(r, "Key");
        std::size_t first = key.find('_');
        std::size_t second = first == std::string::npos ? first : key.find('_', first + 1);
        if (second == std::string::npos) return 0;
        std::size_t third_end = key.find('_', second + 1);
        return ParseInt(key.substr(second + 1, third_end == std::string::npos ? std::string::npos
                                                                              : third_end - second - 1));
    };
    const int na = third(a), nb = third(b);
    if (na > nb) return 1;
    if (na < nb) return -1;
    return 0;
}

// Sorts the caller's list in place by selection, highest level first, and returns the same list.
// Equal levels can change order: with levels 3, 3, 5 the first 3 swaps with the 5 and ends up
// behind the second 3.
std::vector<csRecord>& csGameInfoController::CompareLevel(std::vector<csRecord>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (ParseInt(csRecordJson::Field(list[j], "Level")) >
                ParseInt(csRecordJson::Field(list[best], "Level")))
                best = j;
        if (best != i) std::swap(list[i], list[best]);
    }
    return list;
}
