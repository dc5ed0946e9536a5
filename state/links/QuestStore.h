#pragma once
#include <cstdint>
#include <string>

#include "core/base/csNumberText.h"
#include "core/links/ServiceLink.h"

namespace links {

/// What the day reset, the kill count and the tower ask of the quest store (`csQuestManager`):
/// that it exists (which loads the quests) and the held quests' fields. The store derives from it
/// and provides itself (`csQuestManager::Provide`, from the scene builders).
class QuestStore {
public:
    virtual ~QuestStore() = default;
    /// The number of quest records held.
    virtual std::int32_t GetQuestCount() = 0;
    /// A field of the held quest at the index (`csQuestManager::GetQuestInfo`); "" when missing.
    virtual std::string GetQuestInfo(std::int32_t index, const std::string& field) = 0;
    /// Sets a field of the held quest and saves the quest list (`csQuestManager::SetQuestInfo`).
    virtual void SetQuestInfo(std::int32_t index, const std::string& field, const std::string& value) = 0;

    /// A tower floor reached: every Wave quest still below its target takes the floor as its
    /// progress, which may pass the target. True when one of them reached its target by it.
    bool TowerFloorReached(std::int32_t floor) {
        bool completed = false;
        for (std::int32_t i = 0; i < GetQuestCount(); ++i) {
            if (GetQuestInfo(i, "Type") != "Wave") continue;
            const std::int32_t goal = csNumberText::ParseInt32Or(GetQuestInfo(i, "Count"), 0);
            if (csNumberText::ParseInt32Or(GetQuestInfo(i, "CurrentCount"), 0) >= goal) continue;
            SetQuestInfo(i, "CurrentCount", std::to_string(floor));
            completed = completed || floor >= goal;
        }
        return completed;
    }

    /// The quest store (`csQuestManager::GetInstance`), or none while nothing provides it.
    static QuestStore* Get() { return ServiceLink<QuestStore>::Get(); }
};

} // namespace links
