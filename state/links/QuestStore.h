#pragma once
#include <cstdint>

#include "core/links/ServiceLink.h"

namespace links {

/// What the day reset asks of the quest store (`csQuestManager`) until it is in the game: that it
/// exists, which loads the quests. The store derives from it and provides itself.
class QuestStore {
public:
    virtual ~QuestStore() = default;
    /// The number of quest records held.
    virtual std::int32_t GetQuestCount() = 0;

    /// The quest store (`csQuestManager::GetInstance`), or none while nothing provides it.
    static QuestStore* Get() { return ServiceLink<QuestStore>::Get(); }
};

} // namespace links
