#pragma once
#include "core/BigAmount.h"
#include "core/csServiceLink.h"

/// What core asks of the server clock: the current server seconds. The server clock derives from
/// it and provides itself through `csServiceLink<csSyncTimeSource>` when it is created.
class csSyncTimeSource {
public:
    virtual ~csSyncTimeSource() = default;

    /// The current server seconds (`csZavikTimeSyncManager::GetSyncTimeStamp`).
    virtual BigAmount GetSyncTimeStamp() const = 0;

    /// The server clock, or none before it was created.
    static csSyncTimeSource* Get() { return csServiceLink<csSyncTimeSource>::Get(); }
};
