#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "core/links/ChestListStore.h"
#include "engine/Component.h"
#include "state/playerdata/csRecordJson.h"

/// Read views of the data tables by a short kind word ("Item", "GameItem", "Arbeit", ...), the
/// player's two chest lists, the item bar "Box" and the extra storage "AddBox", and the values
/// computed from the game items and the recruit progress: the gold bag capacity and the recruit
/// level. A manager on the kept scene object "csGameInfoController".
class csGameInfoController : public eng::Component, public links::ChestListStore {
public:
    using JSONObject = Raradivav::JSON::JSONObject;
    /// A chest list: the records are shared, so a live record stays valid after the list changes.
    using RecordList = std::vector<std::shared_ptr<csRecord>>;

    static csGameInfoController* GetInstance();
    /// Builds the views, loads the chest lists and computes the gold bag.
    void CustomInit();
    void InitItemInfo();

    // Views. A kind outside the known words holds nothing.
    /// The cell; "" when missing (a missing row or column of any kind but "Skill" is also logged).
    std::string GetItemXmlInfo(const std::string& kind, const std::string& rowKey,
                               const std::string& column) const;
    /// The view's rows (a copy).
    csTableRows GetItemXmlInfo(const std::string& kind) const;
    /// A copy of the row; empty (and logged) when the row is missing.
    csTableRow GetItemXmlInfo(const std::string& kind, const std::string& rowKey) const;

    // Chest lists, "Box" and "AddBox"; another kind holds nothing. Every change saves the list.
    std::string GetItemCount(const std::string& kind) const;
    RecordList GetItemTypeList(const std::string& kind) const;
    /// A copy of the record at the index; empty past the end.
    csRecord GetItemInfo(const std::string& kind, int index) const;
    /// The live record at the index (changes stay and go out with the next save); none past the end.
    csRecord* GetRealItemInfo(const std::string& kind, int index);
    /// The field of the record at the index, "0" at or past the end.
    std::string GetItemInfo(const std::string& kind, int index, const std::string& field) const;
    void AddItemInfo(const std::string& kind, const csRecord& record, bool save = true);
    /// Replaces the record at the index, or appends it when the index is at or past the end.
    void SetItemInfo(const std::string& kind, int index, const csRecord& record, bool change = true);
    void SetItemInfo(const std::string& kind, int index, const std::string& field, const std::string& value,
                     bool change = true);
    /// Removes that very record (a live one from this list), its first occurrence.
    void SellItem(const std::string& kind, const csRecord* record);
    /// Writes kind + "_Count" and "CurrentUser" + kind + "List" (a JSON null when empty).
    void SaveItemData(const std::string& kind, bool change, bool save) override;
    void SaveItemData(const std::string& kind) { SaveItemData(kind, true, true); }
    /// Clears the stored list and the list in memory; the count is left.
    void ResetInfo(const std::string& kind);
    void ResetInfo(const std::string& kind, int index);
    /// A new player: clears the stored lists of "Item", "Box", "AddBox" and "HouseItem".
    void ResetInfo();

    // Gold bag and recruit level.
    void RefreshMaxGoldBag();
    int GetMaxGoldBagValue() const { return mMaxGoldBagValue; }
    int Get_HeroRecruit_Level();
    /// Adds recruit experience; at most one level is gained per call, and none past 7.
    int Add_HeroRecruit_Exp(int exp);
    int Get_HeroRecruit_Exp();

    // Duel sides, kept for the duel screens: "Hero", "Item" or "Etc".
    void SetPvpHeroInfo(const std::vector<csRecord>& heroes, const std::vector<csRecord>& items,
                        const std::vector<csRecord>& others);
    void SetPvpEnemyInfo(const std::vector<csRecord>& heroes, const std::vector<csRecord>& items,
                         const std::vector<csRecord>& others);
    std::vector<csRecord> GetPvpHeroInfo(const std::string& kind) const;
    std::vector<csRecord> GetPvpEnemyInfo(const std::string& kind) const;

    std::vector<std::string> GetHeavenItemKeyList() const { return {"1", "2"}; }
    /// The player has no guild: always none.
    static std::unique_ptr<JSONObject> GetGuildInfo() { return nullptr; }
    void RepeaterTimerFunc();

    /// Item records by the "Class" of their Item row ("B" < "A" < "S" < "SS"): 1 when a ranks lower.
    static int CompareClass(const csRecord& a, const csRecord& b);
    /// By the third "_" part of `Key` as a number: 1 when a's is larger.
    static int CompareItem(const csRecord& a, const csRecord& b);
    /// Sorts by "Level", highest first (selection sort, so equal levels keep their first-found order).
    static std::vector<csRecord>& CompareLevel(std::vector<csRecord>& list);

    // Kept for the callers that still name them; they do nothing.
    void ChangeItemInfo(const std::string&, int) {}
    void SetPlayerSecureData(const std::string&, const std::string&) {}
    void SetPlayerSecureData(const std::vector<std::string>&, const std::vector<std::string>&) {}
    void AddSubItem() {}

    RecordList mBoxContainer;
    RecordList mAddBoxContainer;
    /// Nothing fills it; kept for the screens that read it.
    std::map<std::string, std::string> mPlayerSecureContainer;
    std::vector<csRecord> mPvpHeroInfo, mPvpHeroItemInfo, mPvpHeroEtcInfo;
    std::vector<csRecord> mPvpEnemyInfo, mPvpEnemyItemInfo, mPvpEnemyEtcInfo;
    std::string mStrTimer = "0";
    int mMaxGoldBagValue = 0;

private:
    /// The view of a kind word, or none.
    const csTableRows* View(const std::string& kind) const;
    RecordList* List(const std::string& kind);
    const RecordList* List(const std::string& kind) const;
    void LoadList(const std::string& key, RecordList& list);
    /// The capacity bonus of one game item: a percent of the capacity reached so far.
    int GoldBagBonus(const std::string& view, const std::string& row, int level, int cap) const;

    // The plain views are the table store's own rows; the game-item views are split from Upgrade.
    const csTableRows* mItemInfoContainer = nullptr;
    const csTableRows* mBoxInfoContainer = nullptr;
    const csTableRows* mSkillContainer = nullptr;
    const csTableRows* mQuestContainer = nullptr;
    csTableRows mGameItemContainer;
    csTableRows mGameItemContainer_2;
    const csTableRows* mArbeitContainer = nullptr;
    const csTableRows* mDispatchContainer = nullptr;
    const csTableRows* mRankRewardContainer = nullptr;
    const csTableRows* mWeekQuestContainer = nullptr;
    const csTableRows* mLuckBoxContainer = nullptr;
    const csTableRows* mLogInContainer = nullptr;
    const csTableRows* mEmblemContainer = nullptr;
};
