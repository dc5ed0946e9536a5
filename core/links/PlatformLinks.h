#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// The platform services the popups call: releasing the in-app store before quitting and opening a
/// link. Provided through `ServiceLink<PlatformLinks>`.
class PlatformLinks {
public:
    virtual ~PlatformLinks() = default;

    /// Releases the in-app purchase manager; the quit paths call it just before the app ends.
    virtual void DestoryInAPP() = 0;
    /// Opens the link with the platform (browser or store).
    virtual void MoveOtherProcess(const std::string& url) = 0;

    static PlatformLinks* Get() { return ServiceLink<PlatformLinks>::Get(); }
};

} // namespace links
