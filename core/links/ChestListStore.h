#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// The chest lists' save into the player data ("Box", "AddBox"); provided through
/// `ServiceLink<ChestListStore>` by the table views.
class ChestListStore {
public:
    virtual ~ChestListStore() = default;

    virtual void SaveItemData(const std::string& kind, bool change, bool save) = 0;

    static ChestListStore* Get() { return ServiceLink<ChestListStore>::Get(); }
};

} // namespace links
