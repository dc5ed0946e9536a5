#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/JSONObject.h"
#include "engine/Component.h"
#include "state/playerdata/csRecordJson.h"

/// The equipment items: one record per item by its identifier `PID` ("ITEM" and a running number),
/// with `Key` ("Item_Type_02"), `Level`, `CURRENT_STATE` ("BATTLE" or "HOUSE"), `UpgradeValue`,
/// `ItemLockState` and an optional `StatusType`/`StatusValue`; saved as the array
/// "NewItemContainer" after every change, each change written into the array where its item lies.
/// Made anew in each scene on the object "ItemInfoManage", which loads the items again from the
/// player data.
class csItemInfoManager : public eng::Component {
public:
    using JSONObject = Raradivav::JSON::JSONObject;

    enum ItemState {
        ItemState_All = 0,
        ItemState_Battle = 1,
        ItemState_House = 2,
    };

    /// The inventory of the current scene, made on the first call in a scene.
    static csItemInfoManager* GetInstance();
    /// Loads "NewItemContainer" and converts the old item lists once.
    void CustomInit();

    /// The next identifier: the counter "ItemPidCreator" goes up by one, so none is ever reused.
    static std::string CreateItemPID();
    /// Stores a copy of the record with a new `PID`, on the battle side; returns the stored copy.
    csRecord& AddItemInfo(const csRecord& record);
    /// Stores the record under its `PID`, replacing any record of that identifier.
    void SetItemInfo(const csRecord& record, bool save = true);
    /// The live record, or none.
    csRecord* GetItemInfo(const std::string& pid);
    /// Moves an item to "BATTLE" or "HOUSE".
    void MoveItemState(const std::string& pid, const std::string& state);
    /// Deletes an item, logging a copy marked with why ("SELL_ITEM", "BREAK_ITEM", ...).
    void RemoveItem(const std::string& pid, const std::string& reason);
    /// The live records of a place, grouped SS, S, A, B, C; in a group by item number, and one item
    /// kind by level, highest first. Items of an unknown grade come last.
    std::vector<csRecord*> GetItemList(ItemState state, bool sort = true);
    int GetItemCount(ItemState state) { return static_cast<int>(GetItemList(state).size()); }
    void SaveItemInfo();

    const csRecordMap& Items() const { return mItemInfoContainer; }

private:
    void LoadArray(const std::string& key, const std::string& missingState);
    /// Writes one item's change into the saved array where it lies; the whole array when the saved
    /// one is not this inventory's as last written.
    void SaveItem(const std::string& pid);
    void SaveRemoved(const std::string& pid);

    csRecordMap mItemInfoContainer;
    /// Where each item sits in the saved array, in the order of the container.
    std::unordered_map<std::string, int> mSavedAt;
};
