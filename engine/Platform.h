#pragma once

namespace eng {

/// Scripted stand-ins for platform services that cannot exist here
/// (platform sign-in, rewarded ads, in-app store, the device plugin).
class Platform {
public:
};

} // namespace eng
