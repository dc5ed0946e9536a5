#pragma once
#include <string>

#include "core/csServiceLink.h"

/// The platform services the popups call: releasing the in-app store before quitting and opening a
/// link. Provided through `csServiceLink<csPlatformLinks>`.
class csPlatformLinks {
public:
    virtual ~csPlatformLinks() = default;

    /// Releases the in-app purchase manager; the quit paths call it just before the app ends.
    virtual void DestoryInAPP() = 0;
    /// Opens the link with the platform (browser or store).
    virtual void MoveOtherProcess(const std::string& url) = 0;

    static csPlatformLinks* Get() { return csServiceLink<csPlatformLinks>::Get(); }
};
