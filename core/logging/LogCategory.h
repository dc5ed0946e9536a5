#pragma once
#include <optional>
#include <string_view>

/// Category of a log record; bit values. Scoped, so that `LogCategory::Debug` leaves the
/// facade's name `Debug` free.
enum class LogCategory : int { Default = 2, Debug = 4, InGame = 8 };

/// The member name ("Default", "Debug", "InGame"); "" for a value that is no member.
std::string_view LogCategoryName(LogCategory category);
std::optional<LogCategory> LogCategoryFromName(std::string_view name);
