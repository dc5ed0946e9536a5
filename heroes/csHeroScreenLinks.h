#pragma once
#include <string>

#include "core/links/ServiceLink.h"

class csEventReceiver;
class csPopup_HeroRecruit;

namespace links {

/// What the hero screens ask of the scenes above them: the battle's tutorial guide and the town's
/// walking heroes. The scenes provide it; with none, the steps that need it are skipped. (The hero
/// bars follow the roster through `links::RosterChanged`.)
class HeroScreenScenes {
public:
    virtual ~HeroScreenScenes() = default;
    /// `csMainGameController::mTutorialListener` while the battle scene's tutorial runs, else none.
    virtual csEventReceiver* BattleTutorialGuide() = 0;
    /// Puts the hero's figure in the town (`csHouseController::CreateHouseHero`) while the town is
    /// current; elsewhere the town makes it from the town list when it next loads.
    virtual void AddTownHero(const std::string& heroKey, int drawOrder) = 0;
    /// Takes the hero's figure out of the town and destroys it while the town is current.
    virtual void RemoveTownHero(const std::string& heroKey) = 0;

    static HeroScreenScenes* Get() { return ServiceLink<HeroScreenScenes>::Get(); }
    static csEventReceiver* Guide() {
        auto* scenes = Get();
        return scenes ? scenes->BattleTutorialGuide() : nullptr;
    }
};

/// A tutorial guide that keeps the recruit screen it points into (`csTutorialController`'s
/// `mHeroBuyController`): the recruit screen hands itself over when it opens during the tutorial.
class RecruitTutorialGuide {
public:
    virtual ~RecruitTutorialGuide() = default;
    virtual void SetHeroBuyController(csPopup_HeroRecruit* screen) = 0;
};

} // namespace links
