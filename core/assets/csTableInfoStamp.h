#pragma once
#include <cstdint>

/// Moves whenever a lookup of `csTableInfoManager` may answer differently from before: a manager
/// made, or a table parsed. A parsed table never changes, so a reader that found a cell may keep
/// it while the stamp and the manager stand.
std::uint64_t csTableInfoStamp();
