#pragma once
#include <string>

#include "engine/Math.h"

/// One category of the log settings' category table.
struct LogCategoryItem {
    std::string name;
    eng::Color color{1, 1, 1, 1};
    int index = 0;
    bool isEnable = false;
    bool isDefault = false;
    bool isOverlap = false;
};
