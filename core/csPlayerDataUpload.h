#pragma once
#include "core/csMulticast.h"
#include "core/csServiceLink.h"

/// What the popup manager needs of the player data store: the whole uploads. The store derives from
/// it and is provided through `csServiceLink<csPlayerDataUpload>`.
class csPlayerDataUpload {
public:
    /// Runs when the server answered an upload.
    using FlushEventHandler = csMulticast<>;

    virtual ~csPlayerDataUpload() = default;

    /// Whole upload when the scene allows it; the answer is ignored.
    virtual void SaveDataAll_Server() = 0;
    /// Whole upload before quitting, in any scene; the handler runs on the answer.
    virtual void WaitForQuit(const FlushEventHandler& handler) = 0;

    static csPlayerDataUpload* Get() { return csServiceLink<csPlayerDataUpload>::Get(); }
};
