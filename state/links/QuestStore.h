#pragma once
#include <cstdint>
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// What the day reset and the kill count ask of the quest store (`csQuestManager`) until it is in
/// the game: that it exists (which loads the quests) and the held quests' fields. The store
/// derives from it and provides itself.
class QuestStore {
public:
    virtual ~QuestStore() = default;
    /// The number of quest records held.
    virtual std::int32_t GetQuestCount() = 0;
    /// A field of the held quest at the index (`csQuestManager::GetQuestInfo`); "" when missing.
    virtual std::string GetQuestInfo(std::int32_t index, const std::string& field) = 0;
    /// Sets a field of the held quest and saves the quest list (`csQuestManager::SetQuestInfo`).
    virtual void SetQuestInfo(std::int32_t index, const std::string& field, const std::string& value) = 0;

    /// The quest store (`csQuestManager::GetInstance`), or none while nothing provides it.
    static QuestStore* Get() { return ServiceLink<QuestStore>::Get(); }
};

} // namespace links
