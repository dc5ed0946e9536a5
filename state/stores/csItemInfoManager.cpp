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
    slot.instance = made;
    made->CustomInit();
    return made;
}

void csItemInfoManager::CustomInit() {
    LoadArray("NewItemContainer", "BATTLE");
    if (Secure().GetString("ConvertItemManaging") != "Y") {
        Secure().SetString("ConvertItemManaging", "Y");
        LoadArray("CurrentUserItemList", "BATTLE");
        LoadArray("CurrentUserHouseItemList", "HOUSE");
        SaveItemInfo();
    }
}

void csItemInfoManager::LoadArray(const std::string& key, const std::string& missingState) {
    auto stored = Secure().GetJsonObject(key);
    if (!stored) return;
    for (auto& record : csRecordJson::ToRecords(*stored)) {
        if (!record.Contains("CURRENT_STATE")) record.Set("CURRENT_STATE", missingState);
        if (!record.Contains("PID")) record.Set("PID", CreateItemPID());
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
    SaveItemInfo();
    links::InventoryChanged::Raise();
    return stored;
}

void csItemInfoManager::SetItemInfo(const csRecord& record, bool) {
    mItemInfoContainer.Put(Field(record, "PID"), record);
    SaveItemInfo();
    links::InventoryChanged::Raise();
}

csRecord* csItemInfoManager::GetItemInfo(const std::string& pid) {
    return mItemInfoContainer.Find(pid);
}

void csItemInfoManager::MoveItemState(const std::string& pid, const std::string& state) {
    if (csRecord* record = mItemInfoContainer.Find(pid)) record->Set("CURRENT_STATE", state);
    SaveItemInfo();
    links::InventoryChanged::Raise();
}

void csItemInfoManager::RemoveItem(const std::string& pid, const std::string& reason) {
    if (csRecord* record = mItemInfoContainer.Find(pid)) {
        record->Set("REMOVE", reason);
        csUserLogManager::RemoveItem_Log(csRecordJson::ToJson(*record));
        mItemInfoContainer.Remove(pid);
    }
    SaveItemInfo();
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
        if (!place) continue;
        if (state == ItemState_Battle && *place != "BATTLE") continue;
        if (state == ItemState_House && *place != "HOUSE") continue;
        std::string key = Field(*record, "Key");
        const std::string grade =
            tables->GetTableData(csTableInfoManager::TABLEKEY_Item, key, "Class").value_or("");
        std::size_t group = 5;
        for (std::size_t g = 0; g < 5; ++g)
            if (grade == kGroups[g]) group = g;
        const int number = ItemNumber(key);
        groups[group].push_back({record, std::move(key), number, ParseInt(Field(*record, "Level"))});
    }
    std::vector<csRecord*> list;
    for (auto& group : groups) {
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
    if (mItemInfoContainer.size() == 0) array = JSONObject(JSONObject::Type::Null);
    for (const auto& pid : mItemInfoContainer.Keys())
        array.Add(csRecordJson::ToJson(*mItemInfoContainer.Find(pid)));
    Secure().SetJsonObject("NewItemContainer", std::move(array));
}
