#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// The battle scene's running tutorial guide (`csTutorialController`), as the screens below the
/// battle reach it: the item bar and the chest result. The scenes provide it; it reads as none
/// unless the battle scene is current and its guide still runs.
class TutorialGuide {
public:
    virtual ~TutorialGuide() = default;

    /// `csTutorialController::Listener`: advances the guide by a tag; an unknown tag only hides
    /// its pointer.
    virtual void SendTag(const std::string& tag) = 0;
    /// A chest really opening during the tutorial hides the pointer (until the next pointer tag).
    virtual void HideGuideArrow() = 0;

    static TutorialGuide* Get() { return ServiceLink<TutorialGuide>::Get(); }
    /// Sends the tag when a guide runs; nothing otherwise.
    static void Send(const std::string& tag) {
        if (auto* guide = Get()) guide->SendTag(tag);
    }
};

} // namespace links
