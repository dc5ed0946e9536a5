/*
 * Treats a level set as a bit mask: 5 contains INFO (1) and ERROR (4), but not WARNING, since 2 &
 * 5 is 0.
 */
#include "core/logging/MLogLevelExtention.h"

int MLogLevelExtention::getAllLevelCode() {
    return int(MLogLevel::INFO) + int(MLogLevel::WARNING) + int(MLogLevel::ERROR);
}

bool MLogLevelExtention::Contains(MLogLevel level, int levelSet) {
    return (int(level) & levelSet) == int(level);
}
