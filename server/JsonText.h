#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gs::jsontext {

/// The player data object is kept as the client sent it: its members' texts are stored
/// byte for byte, so that every string comes back with the escapes the client wrote.
/// The reader is as lenient as the client's own (raw control characters and any
/// escape inside strings, true/false/null in any letter case) but rejects broken
/// structure, text that is not valid UTF-8 and nesting deeper than `kMaxDepth`.
inline constexpr int kMaxDepth = 100;

struct Member {
    std::string key;   ///< the key's text between its quotes, escapes undecoded
    std::string value; ///< the value's JSON text as sent
};

/// True when the text, blanks trimmed, is the literal null in any letter case.
bool is_null(std::string_view text);

/// True when the text is one readable JSON value (blanks around allowed).
bool is_value(std::string_view text, int max_depth = kMaxDepth);

/// The members of a JSON object text, duplicates included, in order; nothing when the
/// text is not one readable object.
std::optional<std::vector<Member>> parse_object(std::string_view text, int max_depth = kMaxDepth);

/// True when the text nests no deeper than `max_depth` and holds at most `max_values` values,
/// told without building anything (its structure is not checked).
bool within(std::string_view text, int max_depth, std::size_t max_values);

/// `build_object` of `parse_object` in one pass, without holding the members apart.
std::optional<std::string> compact_object(std::string_view text, int max_depth = kMaxDepth);
/// The same, keeping the text's own buffer when it is compact already (a save is megabytes).
std::optional<std::string> compact_object(std::string&& text, int max_depth = kMaxDepth);

/// Compact object text of the members ("{}" for none).
std::string build_object(const std::vector<Member>& members);

/// Merges `changes` into `base`: for each key of `changes` (its first occurrence) the
/// first member of `base` with that key takes the new value and later duplicates of
/// it are dropped; a key `base` lacks is appended.
std::vector<Member> merge(std::vector<Member> base, const std::vector<Member>& changes);

/// The value of the first member with that key, if any.
const Member* find(const std::vector<Member>& members, std::string_view key);

} // namespace gs::jsontext
