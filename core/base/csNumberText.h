#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

/// The one rule by which the game reads a number from text (stored values, table cells, server
/// fields, settings): blanks (space, tab, line breaks) around it, one optional sign, then decimal
/// digits (and for a float one decimal point or exponent). Anything else, an empty text or a value
/// outside the type's range is no number.
namespace csNumberText {

std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
/// The number, or `fallback` when the text holds none.
std::int32_t ParseInt32Or(std::string_view text, std::int32_t fallback);
std::optional<float> ParseFloat(std::string_view text);

/// The text without the blanks around it.
std::string_view TrimBlanks(std::string_view text);

} // namespace csNumberText
