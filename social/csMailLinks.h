#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// What the mailbox and the quest book ask of the scenes above them: filing a mailed chest, the
/// bars a grant changes and the town's mail mark. The scene builders provide it; with none a
/// chest cannot be filed (so its mail is kept) and the refreshes are skipped.
class MailScenes {
public:
    virtual ~MailScenes() = default;
    /// True while the battle scene or the town is current, the scenes that file chests.
    virtual bool CanFileChests() = 0;
    /// `BoxGet` of the current battle root or town with no source chest.
    virtual bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName,
                        bool noWaitingTime) = 0;
    /// `csHeroButtonController::RefreshList` (false) of the current scene's hero bar.
    virtual void RefreshHeroBars() = 0;
    /// `csItemButtonController::RefreshList` of the current scene's item bar.
    virtual void RefreshItemBars() = 0;
    /// `csHouseController::RefreshMailMarkState` while the town is current.
    virtual void RefreshMailMark() = 0;

    static MailScenes* Get() { return ServiceLink<MailScenes>::Get(); }
};

} // namespace links
