#pragma once
#include <optional>
#include <string>
#include <string_view>

/// Severity of a log record; bit values, so a set of levels is their sum.
enum class MLogLevel : int { INFO = 1, WARNING = 2, ERROR = 4 };

/// The member name ("INFO", "WARNING", "ERROR"); "" for a value that is no member.
std::string_view MLogLevelName(MLogLevel level);
std::optional<MLogLevel> MLogLevelFromName(std::string_view name);
