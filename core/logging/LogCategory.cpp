/*
 * Maps log categories to their names and back. The reverse lookup compares against the forward
 * switch, so a new category needs both a case and an entry in the loop's list.
 */
#include "core/logging/LogCategory.h"

std::string_view LogCategoryName(LogCategory category) {
    switch (category) {
    case LogCategory::Default:
        return "Default";
    case LogCategory::Debug:
        return "Debug";
    case LogCategory::InGame:
        return "InGame";
    }
    return "";
}

std::optional<LogCategory> LogCategoryFromName(std::string_view name) {
    for (LogCategory c : {LogCategory::Default, LogCategory::Debug, LogCategory::InGame})
        if (LogCategoryName(c) == name) return c;
    return std::nullopt;
}
