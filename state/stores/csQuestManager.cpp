/*
 * Holds the run's accepted quests as a list of shared records and mirrors it into the player data.
 * GetInstance makes and loads the store once a run; additions and edits by index then go through
 * Save, which writes the whole list before it raises the change notice. Removal by record pointer
 * skips Save, so it reaches the player data only with a later save.
 */
#include "state/stores/csQuestManager.h"

#include "core/links/ChangeNotices.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"

using csRecordJson::Field;
using Raradivav::JSON::JSONObject;

namespace {

struct StoreSlot {
    std::unique_ptr<csQuestManager> store;
};

} // namespace

csQuestManager* csQuestManager::GetInstance() {
    auto& slot = eng::Engine::current().runScoped<StoreSlot>();
    if (!slot.store) {
        // The slot is filled before Init runs, so a GetInstance call made during loading gets this
        // store and does not make a second one.
        slot.store = std::make_unique<csQuestManager>();
        slot.store->Init();
    }
    return slot.store.get();
}

void csQuestManager::Provide() {
    // Hands over a function, not a pointer, so each call of it goes through GetInstance to the
    // store of the run current at that moment.
    links::ServiceLink<links::QuestStore>::Provide([]() -> links::QuestStore* { return GetInstance(); });
}

void csQuestManager::Init() {
    const auto stored = csPlayerSecure::GetInstance()->GetJsonObject(kSaveKey);
    if (!stored || !stored->IsArray()) return;
    for (auto& record : csRecordJson::ToRecords(*stored))
        mHaveQuestInfoContainer.push_back(std::make_shared<csRecord>(std::move(record)));
}

csRecord* csQuestManager::GetQuestInfo(std::int32_t index) {
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= GetQuestCount()) return nullptr;
    return mHaveQuestInfoContainer[static_cast<std::size_t>(index)].get();
}

std::string csQuestManager::GetQuestInfo(std::int32_t index, const std::string& field) {
    const csRecord* quest = GetQuestInfo(index);
    return quest ? Field(*quest, field) : std::string();
}

void csQuestManager::AddQuestInfo(std::shared_ptr<csRecord> record) {
    if (!record) return;
    mHaveQuestInfoContainer.push_back(std::move(record));
    Save();
}

void csQuestManager::SetQuestInfo(std::int32_t index, const std::string& field, const std::string& value) {
    if (csRecord* quest = GetQuestInfo(index)) quest->Set(field, value);
    Save();
}

void csQuestManager::RemoveQuestInfo(std::int32_t index) {
    if (!GetQuestInfo(index)) return;
    // Later quests move down one slot: with index 1 of three removed, the former index 2 becomes
    // 1, so indexes taken earlier no longer fit.
    mHaveQuestInfoContainer.erase(mHaveQuestInfoContainer.begin() + index);
    Save();
}

void csQuestManager::RemoveQuestInfo(const csRecord* record) {
    std::erase_if(mHaveQuestInfoContainer, [record](const auto& held) { return held.get() == record; });
}

void csQuestManager::ResetQuestInfo() {
    mHaveQuestInfoContainer.clear();
    csPlayerSecure::GetInstance()->SetString(kSaveKey, "");
    links::QuestListChanged::Raise();
}

void csQuestManager::Save() {
    SaveDictionToJson(kSaveKey, mHaveQuestInfoContainer, false);
    links::QuestListChanged::Raise();
}

void csQuestManager::SaveDictionToJson(const std::string& key, const QuestList& records, bool server) {
    csSavePoint save;
    JSONObject array(JSONObject::Type::ARRAY);
    for (const auto& record : records)
        if (record) array.Add(csRecordJson::ToJson(*record));
    csPlayerSecure::GetInstance()->SetJsonObject(key, std::move(array));
    if (server) save.UploadWhole();
}

// Progress "10" of "10" is complete, "9" of "10" is not; progress past the target still counts.
bool csQuestManager::IsComplete(const csRecord& quest) {
    return csRecordJson::ParseInt(Field(quest, "CurrentCount")) >=
           csRecordJson::ParseInt(Field(quest, "Count"));
}
