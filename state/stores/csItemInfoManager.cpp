/*
 * Keeps one scene's equipment items in memory by identifier and mirrors them in the player data as
 * one JSON array. Loading fills the container and a map of each item's place in that array. Each
 * change goes to the container first; the save step then patches the single array entry if the
 * stored array still matches, or else rewrites the whole array and rebuilds the map. Changes made
 * through the add, set, move and remove methods end by raising the inventory notice, after saving,
 * so listeners find both memory and stored data up to date.
 */
#include "state/stores/csItemInfoManager.h"

#include <algorithm>

#include "core/assets/csTableInfoManager.h"
#include "core/links/ChangeNotices.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csUserLogManager.h"

using csRecordJson::Field;
using csRecordJson::ParseInt;
using Raradivav::JSON::JSONObject;

namespace {

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}

struct InventorySlot {
    eng::Ref<csItemInfoManager> instance;
};

// Gives the number after the prefix, so that sorting puts "Item_Type_2" before "Item_Type_10",
// which text order would reverse. A key with another prefix gives 0 and sorts ahead of the
// positive numbers in its group.
int ItemNumber(const std::string& key) {
    static const std::string kPrefix = "Item_Type_";
    return key.rfind(kPrefix, 0) == 0 ? ParseInt(key.substr(kPrefix.size())) : 0;
}

} // namespace

csItemInfoManager* csItemInfoManager::GetInstance() {
    auto& engine = eng::Engine::current();
    auto& slot = engine.runScoped<InventorySlot>();
    if (csItemInfoManager* live = slot.instance.get()) return live;
    // Not kept across loads: each scene loads its own inventory from the player data.
    auto* object = engine.createObject("ItemInfoManage");
    auto* made = object->addComponent<csItemInfoManager>();
    // The slot is filled before loading starts, so a GetInstance call made during CustomInit gets
    // this object instead of making a second one.
    slot.instance = made;
    made->CustomInit();
    return made;
}

void csItemInfoManager::CustomInit() {
    LoadArray("NewItemContainer", "BATTLE");
    // As saved, unless loading changed it; a change checks the item at its place before writing there.
    for (std::size_t i = 0; i < mItemInfoContainer.Keys().size(); ++i)
        mSavedAt[mItemInfoContainer.Keys()[i]] = static_cast<int>(i);
    if (Secure().GetString("ConvertItemManaging") != "Y") {
        Secure().SetString("ConvertItemManaging", "Y");
        LoadArray("CurrentUserItemList", "BATTLE");
        LoadArray("CurrentUserHouseItemList", "HOUSE");
        // The converted items have no places in the map yet; the whole write stores them and gives
        // every item its place.
        SaveItemInfo();
    }
}

// Adds the stored records to those already loaded, so it can run for several lists in turn. A
// missing place or identifier is filled in memory only; such an item's next save finds no matching
// `PID` in the array and writes everything.
void csItemInfoManager::LoadArray(const std::string& key, const std::string& missingState) {
    auto stored = Secure().GetJsonObject(key);
    if (!stored) return;
    for (auto& record : csRecordJson::ToRecords(*stored)) {
        if (!record.Contains("CURRENT_STATE")) record.Set("CURRENT_STATE", missingState);
        if (!record.Contains("PID")) record.Set("PID", CreateItemPID());
        // Copied out first, because the record is moved away in the next call.
        const std::string pid = Field(record, "PID");
        mItemInfoContainer.Put(pid, std::move(record));
    }
}

std::string csItemInfoManager::CreateItemPID() {
    return "ITEM" +
           csCashItemInfoManager::GetInstance()->AddItemCount("ItemPidCreator", BigAmount(1)).ToString();
}

csRecord& csItemInfoManager::AddItemInfo(const csRecord& record) {
    csRecord copy = record;
    const std::string pid = CreateItemPID();
    copy.Set("PID", pid);
    copy.Set("CURRENT_STATE", "BATTLE");
    csRecord& stored = mItemInfoContainer.Put(pid, std::move(copy));
    if (csUserLogManager::IsEnableLogItem(Field(stored, "Key")))
        csUserLogManager::GetItem_Log(csRecordJson::ToJson(stored));
    SaveItem(pid);
    links::InventoryChanged::Raise();
    return stored;
}

// Unlike AddItemInfo, this keeps the record's own `PID` and `CURRENT_STATE` and writes no log
// entry.
void csItemInfoManager::SetItemInfo(const csRecord& record, bool) {
    const std::string pid = Field(record, "PID");
    mItemInfoContainer.Put(pid, record);
    SaveItem(pid);
    links::InventoryChanged::Raise();
}

csRecord* csItemInfoManager::GetItemInfo(const std::string& pid) {
    return mItemInfoContainer.Find(pid);
}

// An unknown identifier changes no item, but still causes a whole save and the notice.
void csItemInfoManager::MoveItemState(const std::string& pid, const std::string& state) {
    if (csRecord* record = mItemInfoContainer.Find(pid)) record->Set("CURRENT_STATE", state);
    SaveItem(pid);
    links::InventoryChanged::Raise();
}

void csItemInfoManager::RemoveItem(const std::string& pid, const std::string& reason) {
    if (csRecord* record = mItemInfoContainer.Find(pid)) {
        // The mark goes on the live record just for the log. Logging has to come before Remove,
        // which ends the record, and the save comes after it, so the mark is not stored.
        record->Set("REMOVE", reason);
        csUserLogManager::RemoveItem_Log(csRecordJson::ToJson(*record));
        mItemInfoContainer.Remove(pid);
    }
    SaveRemoved(pid);
    links::InventoryChanged::Raise();
}

std::vector<csRecord*> csItemInfoManager::GetItemList(ItemState state, bool) {
    static const char* const kGroups[] = {"SS", "S", "A", "B", "C"};
    // Each record's sort values are read once, not at every comparison of a large inventory.
    struct Entry {
        csRecord* record;
        std::string key;
        int number;
        int level;
    };
    std::vector<std::vector<Entry>> groups(6);
    auto* tables = csTableInfoManager::GetInstance();
    for (const auto& pid : mItemInfoContainer.Keys()) {
        csRecord* record = mItemInfoContainer.Find(pid);
        const std::string* place = record->Find("CURRENT_STATE");
        // A record without a place is left out even when all items are asked for.
        if (!place) continue;
        if (state == ItemState_Battle && *place != "BATTLE") continue;
        if (state == ItemState_House && *place != "HOUSE") continue;
        std::string key = Field(*record, "Key");
        const std::string grade =
            tables->GetTableData(csTableInfoManager::TABLEKEY_Item, key, "Class").value_or("");
        // Group 5 collects grades outside the five known ones, including items with no table row.
        std::size_t group = 5;
        for (std::size_t g = 0; g < 5; ++g)
            if (grade == kGroups[g]) group = g;
        const int number = ItemNumber(key);
        groups[group].push_back({record, std::move(key), number, ParseInt(Field(*record, "Level"))});
    }
    std::vector<csRecord*> list;
    for (auto& group : groups) {
        // Different keys can share a number, as all keys without the prefix share 0; the key text
        // then decides, which keeps the items of one kind together. Items equal in key and level
        // come in no fixed order.
        std::sort(group.begin(), group.end(), [](const Entry& a, const Entry& b) {
            if (a.key == b.key) return a.level > b.level;
            if (a.number != b.number) return a.number < b.number;
            return a.key < b.key;
        });
        for (const auto& entry : group)
            list.push_back(entry.record);
    }
    return list;
}

void csItemInfoManager::SaveItemInfo() {
    JSONObject array(JSONObject::Type::ARRAY);
    // An empty inventory is stored as a JSON null, which the array checks in SaveItem reject, so
    // the first item added afterwards goes through this whole write.
    if (mItemInfoContainer.size() == 0) array = JSONObject(JSONObject::Type::Null);
    mSavedAt.clear();
    for (const auto& pid : mItemInfoContainer.Keys()) {
        // The count before the Add is the index the item is about to get.
        mSavedAt[pid] = array.Count();
        array.Add(csRecordJson::ToJson(*mItemInfoContainer.Find(pid)));
    }
    Secure().SetJsonObject("NewItemContainer", std::move(array));
}

namespace {

bool SavedPidIs(const JSONObject* saved, const std::string& pid) {
    const JSONObject* field = saved ? saved->GetField("PID") : nullptr;
    return field && field->IsString() && field->Text() == pid;
}

} // namespace

// Tries to patch the one entry, either replacing it at its known place or appending it. When the
// record is gone or the stored array doesn't match, it falls back to SaveItemInfo, which also
// repairs the map.
void csItemInfoManager::SaveItem(const std::string& pid) {
    const csRecord* record = mItemInfoContainer.Find(pid);
    const auto at = mSavedAt.find(pid);
    const int count = static_cast<int>(mItemInfoContainer.size());
    // Anything else may have stored the array meanwhile (a download, another scene's inventory):
    // then the counts or the item at its place differ, and the whole array is written.
    const bool edited = record && Secure().EditJsonObject("NewItemContainer", [&](JSONObject& array) {
        if (at != mSavedAt.end()) {
            if (!array.IsArray() || array.Count() != count || !SavedPidIs(array[at->second], pid))
                return false;
            array.SetItem(at->second, csRecordJson::ToJson(*record));
            return true;
        }
        // A new item is the container's last.
        if (mItemInfoContainer.Keys().back() != pid || !array.IsArray() || array.Count() != count - 1 ||
            (count > 1 && !SavedPidIs(array[count - 2], mItemInfoContainer.Keys()[count - 2])))
            return false;
        // For a third item, count is 3: the array must hold 2 entries and the one at index 1 must
        // carry the second key's `PID`; the new entry then lands at index 2.
        array.Add(csRecordJson::ToJson(*record));
        mSavedAt[pid] = count - 1;
        return true;
    });
    if (!edited) SaveItemInfo();
}

// Runs after the item has left the container, so the saved array must be one entry longer than the
// container. Removing the last item takes the whole write, which stores the null.
void csItemInfoManager::SaveRemoved(const std::string& pid) {
    const auto at = mSavedAt.find(pid);
    const int count = static_cast<int>(mItemInfoContainer.size());
    // The others keep their saved values and order; only their places after the removed one move.
    const bool edited =
        at != mSavedAt.end() && count > 0 &&
        Secure().EditJsonObject("NewItemContainer", [&](JSONObject& array) {
            if (!array.IsArray() || array.Count() != count + 1 || !SavedPidIs(array[at->second], pid))
                return false;
            JSONObject kept(JSONObject::Type::ARRAY);
            for (int i = 0; i < array.Count(); ++i)
                if (i != at->second) kept.Add(std::move(*array[i]));
            array = std::move(kept);
            return true;
        });
    if (!edited) {
        SaveItemInfo();
        return;
    }
    // Read before the erase, which makes the iterator invalid.
    const int removedAt = at->second;
    mSavedAt.erase(at);
    // With the item at place 2 of five removed, places 3 and 4 become 2 and 3, matching the
    // shortened array.
    for (auto& [key, place] : mSavedAt)
        if (place > removedAt) --place;
}
