#pragma once
#include "core/logging/MLogLevel.h"

/// Helpers on level sets.
class MLogLevelExtention {
public:
    /// The sum of all levels (7).
    static int getAllLevelCode();
    /// True when every bit of the level is in the set.
    static bool Contains(MLogLevel level, int levelSet);
};
