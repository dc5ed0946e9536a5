#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// What the server clock needs of the hero roster: ending a dispatch or a respawn changes one
/// field of the hero's record. The roster (`csPlayerInfoManager`) derives from it; the clock reaches
/// it through `Get()`, so the clock and the roster can be built and tested apart.
class HeroRoster {
public:
    virtual ~HeroRoster() = default;

    /// Sets one field of an owned hero's record and saves the roster; an unknown hero is ignored.
    virtual void SetHeroInfo(const std::string& heroKey, const std::string& field, const std::string& value,
                             bool server = false) = 0;

    /// The provided roster when a test (or the launch) provided one, else the run's roster.
    static HeroRoster* Get() {
        if (auto* provided = ServiceLink<HeroRoster>::Get()) return provided;
        return RunRoster();
    }

private:
    /// The run's `csPlayerInfoManager`, created on first use; defined next to it.
    static HeroRoster* RunRoster();
};

} // namespace links
