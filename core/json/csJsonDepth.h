#pragma once
#include <string_view>

namespace csJsonDepth {

/// Whether brackets outside strings nest deeper than `limit` anywhere in the text, told without
/// reading it (its structure is not checked), so a reader can refuse such text first.
bool NestedDeeper(std::string_view text, int limit);

} // namespace csJsonDepth
