#pragma once
#include "core/json/BigAmount.h"
#include "core/links/ServiceLink.h"

namespace links {

/// What core asks of the server clock: the current server seconds. The server clock derives from
/// it and provides itself through `ServiceLink<SyncTimeSource>` when it is created.
class SyncTimeSource {
public:
    virtual ~SyncTimeSource() = default;

    /// The current server seconds (`csZavikTimeSyncManager::GetSyncTimeStamp`).
    virtual BigAmount GetSyncTimeStamp() const = 0;

    /// The server clock, or none before it was created.
    static SyncTimeSource* Get() { return ServiceLink<SyncTimeSource>::Get(); }
};

} // namespace links
