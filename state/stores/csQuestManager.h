#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/links/QuestStore.h"
#include "state/playerdata/csRecordJson.h"

/// The quests the player has accepted, in quest-book slot order, kept in the player data as the
/// array "QuestInfo" (one object of text fields a quest: `Type` "Monster", "Middle" or "Wave",
/// `Key`, `Count`, `CurrentCount`, `EnemyKey`, `Map`, `RewardType`, `RewardValue`). It has no rules
/// of its own: the white dove adds quests, the battle and the tower advance them, the quest book
/// pays and removes them. A plain object for the whole run, loaded once on first use.
///
/// Records are shared: a record handed to AddQuestInfo is held itself, and changes made through a
/// live record go out with the next save. Every save writes the player data only; the quests
/// reach the server with the next regular upload, and every save and reset raises
/// `links::QuestListChanged`.
class csQuestManager : public links::QuestStore {
public:
    using QuestList = std::vector<std::shared_ptr<csRecord>>;

    /// The store of this run, made (and loaded) on first call.
    static csQuestManager* GetInstance();
    /// Offers the run's store as `links::QuestStore` to the battle and the clock.
    static void Provide();

    /// Reads "QuestInfo"; a missing value or one that holds no list leaves the store empty, and an
    /// element that is not an object is skipped.
    void Init();

    QuestList& GetQuestInfo() { return mHaveQuestInfoContainer; }
    /// The live record at the index, or none outside the list.
    csRecord* GetQuestInfo(std::int32_t index);
    std::string GetQuestInfo(std::int32_t index, const std::string& field) override;
    void AddQuestInfo(std::shared_ptr<csRecord> record);
    /// Sets a field of the quest at the index when there is one; saves in every case.
    void SetQuestInfo(std::int32_t index, const std::string& field, const std::string& value) override;
    std::int32_t GetQuestCount() override {
        return static_cast<std::int32_t>(mHaveQuestInfoContainer.size());
    }
    /// Removes the quest at the index (an index outside the list changes nothing) and saves.
    void RemoveQuestInfo(std::int32_t index);
    /// Removes that very record if held, without saving.
    void RemoveQuestInfo(const csRecord* record);
    /// Empties the store; "QuestInfo" becomes "" (which a later run loads as empty).
    void ResetQuestInfo();
    /// Stores the records under the key as an array of objects of text fields; with server set the
    /// whole player data is uploaded after.
    static void SaveDictionToJson(const std::string& key, const QuestList& records, bool server);

    /// A quest is complete once its progress is not below its target.
    static bool IsComplete(const csRecord& quest);

    static inline const std::string kSaveKey = "QuestInfo";

private:
    /// Writes the list and tells the screens that follow it.
    void Save();

    QuestList mHaveQuestInfoContainer;
};
