#pragma once
#include <cstdint>

#include "core/csServiceLink.h"

/// What the day reset asks of the quest store (`csQuestManager`) until it is in the game: that it
/// exists, which loads the quests. The store derives from it and provides itself.
class csQuestStoreLink {
public:
    virtual ~csQuestStoreLink() = default;
    /// The number of quest records held.
    virtual std::int32_t GetQuestCount() = 0;

    /// The quest store (`csQuestManager::GetInstance`), or none while nothing provides it.
    static csQuestStoreLink* Get() { return csServiceLink<csQuestStoreLink>::Get(); }
};
