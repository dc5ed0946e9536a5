/*
 * Finds a category's colour by linear search; "Default" is answered first, so a table entry of
 * that name is ignored.
 */
#include "core/logging/MLogCategoryData.h"

#include "core/logging/MLogOverlay.h"

eng::Color MLogCategoryData::GetCategoryColor(const std::string& name) const {
    if (name == "Default") return MLogOverlay::darkWhiteColor;
    for (const auto& item : categoryItemList)
        if (item.name == name) return item.color;
    return eng::Color{1, 1, 1, 1};
}
