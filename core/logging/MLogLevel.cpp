/*
 * Turns levels into names and back; the way back compares against MLogLevelName, so the two
 * directions agree and case matters.
 */
#include "core/logging/MLogLevel.h"

std::string_view MLogLevelName(MLogLevel level) {
    switch (level) {
    case MLogLevel::INFO:
        return "INFO";
    case MLogLevel::WARNING:
        return "WARNING";
    case MLogLevel::ERROR:
        return "ERROR";
    }
    return "";
}

std::optional<MLogLevel> MLogLevelFromName(std::string_view name) {
    // A new level must be added to this list too, or its name is not found.
    for (MLogLevel l : {MLogLevel::INFO, MLogLevel::WARNING, MLogLevel::ERROR})
        if (MLogLevelName(l) == name) return l;
    return std::nullopt;
}
