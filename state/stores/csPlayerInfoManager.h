#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "engine/Component.h"
#include "state/links/HeroRoster.h"
#include "state/playerdata/csRecordJson.h"

/// The hero roster: one record per owned hero, by hero key ("Hero_05", "Hero_30") and in roster
/// order, saved as the array "HeroInfo". Records are field-to-text maps (`Key`, `Level`, `State`
/// "Slot"/"House"/"HousePopup", `BattleState`, `HeroCount`, `HeroUpGradeCount`, ...).
///
/// The map records and the list records are separate copies kept in step by the operations here;
/// every change through SetHeroInfo, AddHeroInfoDic, AddHeroCount and RemoveHero saves the list.
/// A manager on the kept scene object "PlayerInfoManager".
class csPlayerInfoManager : public eng::Component, public links::HeroRoster {
public:
    using JSONObject = Raradivav::JSON::JSONObject;
    /// Roster-order records; shared so that a live record survives sorting.
    using HeroList = std::vector<std::shared_ptr<csRecord>>;

    static csPlayerInfoManager* GetInstance();
    /// Loads "HeroInfo" (only once the tutorial is done), runs the one-time migration of the town
    /// and hero-house arrays, and fills the two key lists from `State`.
    void CustomInit();

    bool HaveHeroState(const std::string& heroKey) const { return mHeroInfoContainer.Contains(heroKey); }
    /// The field of the hero's record; "" when the hero or the field is missing.
    std::string GetHeroInfo(const std::string& heroKey, const std::string& field) const;
    /// The live record, or none; changes stay in memory until a SetHeroInfo saves.
    csRecord* GetHeroInfo(const std::string& heroKey);
    const csRecordMap& GetHeroInfo() const { return mHeroInfoContainer; }
    const csRecordMap& GetHeroInfoContainer() const { return mHeroInfoContainer; }
    /// The roster in order, as it is saved.
    const HeroList& GetJsonHeroInfo() const { return mHeroListJO; }
    /// The index-th "Slot" record in roster order (the live list record), or none.
    csRecord* GetJsonHeroInfo(int index);
    /// Keys of the "Slot" heroes in roster order.
    std::vector<std::string> GetSlotHeroListJO() const;
    /// The number of "Slot" heroes (town and hero-house heroes are not counted).
    int GetHeroCount() const { return static_cast<int>(GetSlotHeroListJO().size()); }

    int GetHouseHeroCount() const { return static_cast<int>(mHouseHeroListJO.size()); }
    int GetHousePopupCount() const { return static_cast<int>(mHousePopupHeroListJO.size()); }
    std::string GetHouseHeroKey(int index) const;
    std::string GetHousePopupHeroKey(int index) const;
    const std::vector<std::string>& GetHouseHeroInfoJO() const { return mHouseHeroListJO; }
    const std::vector<std::string>& GetHousePopupHeroInfoJO() const { return mHousePopupHeroListJO; }
    /// Position of the key in the list, or -1.
    int HouseHaveHeroState(const std::string& heroKey) const;
    int HousePopupHaveHeroState(const std::string& heroKey) const;
    // The key lists follow `State`, which callers change through SetHeroInfo; none of these saves.
    void AddHeroInHouse(const std::string& heroKey) { mHouseHeroListJO.push_back(heroKey); }
    void AddHeroInHousePopup(const std::string& heroKey) { mHousePopupHeroListJO.push_back(heroKey); }
    void RemoveHeroInHouse(const std::string& heroKey);
    void RemoveHeroInHousePopup(const std::string& heroKey);
    /// Hero-house heroes out on a dispatch or back from one and not yet collected.
    int GetDispatchingHeroCount() const;
    /// The hero is away on a dispatch: it stays in the hero house until it is back or called back
    /// there, so no other screen may move it.
    bool IsDispatched(const std::string& heroKey) const {
        return GetHeroInfo(heroKey, "DispatchState") == "Y";
    }

    /// Sets one field of an owned hero (map and list) and saves; an unknown hero is ignored.
    void SetHeroInfo(const std::string& heroKey, const std::string& field, const std::string& value,
                     bool server = false) override;
    /// Merges the record's fields into the hero's (a hero not owned yet is added at the end) and saves.
    void SetHeroInfo(const std::string& heroKey, const csRecord* record, bool server = false);
    /// Adds or merges the record under its `Key`, then sorts the roster by "Class" and saves.
    void AddHeroInfoDic(const csRecord& record, bool save = true);
    /// Gives one copy of a hero: a new record when not owned, else one more spare copy unless the
    /// spare copies already cover every remaining upgrade step. False when the cap stopped it.
    bool AddHeroCount(const std::string& heroKey, int count = 1);
    /// Copies the remaining upgrade steps use from `upgrades` done up to `gradeMax`.
    static int CopyCap(int upgrades, int gradeMax, bool boughtWithBadges);
    void RemoveHero(const std::string& heroKey);
    /// Forgets every hero; the stored roster becomes "".
    void ResetHeroInfo();

    /// Sorts by "Class" (grade, then level, then key) or "Level" (level, then grade, then key);
    /// any other type leaves the list as it is.
    void SortingHeroList(HeroList& list, const std::string& type) const;
    /// Sorts the roster itself ("Class" when the type is ""); nothing is saved.
    void ChangeHeroInfo(const std::string& type, const std::string& infoType = "");
    /// "SS" 5, "S" 4, "A" 3, "B" 2, "C" 1, anything else 0.
    static int GetClassNumber(const std::string& grade);
    /// Stores records as a JSON array of objects under any player data key.
    static void SaveDictionToJson(const std::string& key, const std::vector<csRecord>& records,
                                  bool server = false);

    /// The roster as the array saved under "HeroInfo".
    JSONObject ToJson() const;

private:
    void Check_1_1_6();
    void MigrateStored(const std::string& storedKey, const std::string& state, bool endDispatch);
    csRecord* FindListRecord(const std::string& heroKey);
    void Save();
    std::string Grade(const std::string& heroKey) const;

    csRecordMap mHeroInfoContainer;
    HeroList mHeroListJO;
    std::vector<std::string> mHouseHeroListJO;
    std::vector<std::string> mHousePopupHeroListJO;
};
