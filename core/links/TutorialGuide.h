#pragma once
#include <string>

#include "core/links/ServiceLink.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace links {

/// The battle scene's running tutorial guide (`csTutorialController`), as the screens below the
/// battle reach it: the recruit screen, the item bar and the chest result. The scenes provide it;
/// it reads as none unless the battle scene is current and its guide still runs.
class TutorialGuide {
public:
    virtual ~TutorialGuide() = default;

    /// The recruit screen's three controls the guide points at: the first slot's buy button after
    /// "HeroBuyPopup", the bought-hero panel's close after "HeroBuy" and the screen's close after
    /// "HeroBuySuccess".
    struct HeroBuyTargets {
        eng::Ref<eng::SceneObject> mTutorial_6_Obj;
        eng::Ref<eng::SceneObject> mTutorial_7_1_Obj;
        eng::Ref<eng::SceneObject> mTutorial_7_Obj;
    };

    /// `csTutorialController::Listener`: advances the guide by a tag; an unknown tag only hides
    /// its pointer.
    virtual void SendTag(const std::string& tag) = 0;
    /// A chest really opening during the tutorial hides the pointer (until the next pointer tag).
    virtual void HideGuideArrow() = 0;
    /// The recruit screen stores itself when it opens during the tutorial (`mHeroBuyController`).
    virtual void SetHeroBuyController(const HeroBuyTargets& targets) = 0;

    static TutorialGuide* Get() { return ServiceLink<TutorialGuide>::Get(); }
    /// Sends the tag when a guide runs; nothing otherwise.
    static void Send(const std::string& tag) {
        if (auto* guide = Get()) guide->SendTag(tag);
    }
};

} // namespace links
