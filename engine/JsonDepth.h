#pragma once
#include <string_view>

namespace eng {

/// Whether brackets outside strings nest deeper than `limit` anywhere in the text, told without
/// reading it (its structure is not checked), so a reader can refuse such text before parsing it.
bool JsonNestedDeeper(std::string_view text, int limit);

} // namespace eng
