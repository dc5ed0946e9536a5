#pragma once
#include <string>
#include <vector>

#include "core/logging/LogCategoryItem.h"

/// The category table of the log settings.
class MLogCategoryData {
public:
    std::vector<LogCategoryItem> categoryItemList;

    /// The colour of the first category of that name; "Default" always gives the overlay's dark
    /// white, and a name that is not in the table gives white.
    eng::Color GetCategoryColor(const std::string& name) const;
};
