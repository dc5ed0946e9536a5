#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// What the mailbox asks of the scenes above it: filing a mailed chest. The scene builders provide
/// it; with none a chest cannot be filed, so its mail is kept. The bars and the town's mail mark
/// follow the stores' change notices instead.
class MailScenes {
public:
    virtual ~MailScenes() = default;
    /// True while the battle scene or the town is current, the scenes that file chests.
    virtual bool CanFileChests() = 0;
    /// `BoxGet` of the current battle root or town with no source chest.
    virtual bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName,
                        bool noWaitingTime) = 0;

    static MailScenes* Get() { return ServiceLink<MailScenes>::Get(); }
};

} // namespace links
