#pragma once
#include <string>

#include "core/csServiceLink.h"

/// The chest lists' save into the player data ("Box", "AddBox"); provided through
/// `csServiceLink<csChestListStore>` by the table views.
class csChestListStore {
public:
    virtual ~csChestListStore() = default;

    virtual void SaveItemData(const std::string& kind, bool change, bool save) = 0;

    static csChestListStore* Get() { return csServiceLink<csChestListStore>::Get(); }
};
