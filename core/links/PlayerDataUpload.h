#pragma once
#include "core/events/csMulticast.h"
#include "core/links/ServiceLink.h"

namespace links {

/// What the popup manager needs of the player data store: the whole uploads. The store derives from
/// it and is provided through `ServiceLink<PlayerDataUpload>`.
class PlayerDataUpload {
public:
    /// Runs when the server answered an upload.
    using FlushEventHandler = csMulticast<>;

    virtual ~PlayerDataUpload() = default;

    /// Whole upload when the scene allows it; the answer is ignored.
    virtual void SaveDataAll_Server() = 0;
    /// Whole upload before quitting, in any scene; the handler runs on the answer.
    virtual void WaitForQuit(const FlushEventHandler& handler) = 0;

    static PlayerDataUpload* Get() { return ServiceLink<PlayerDataUpload>::Get(); }
};

} // namespace links
