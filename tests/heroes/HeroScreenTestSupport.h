#pragma once
// The hero screens over the real player data, wallet, roster and tables, in a town scene with its
// popup layer; the scenes' link is a recording fake with an optional tutorial guide.

#include <string>
#include <vector>

#include "core/clock/csTimerCheckedUtill.h"
#include "core/events/csEventReceiver.h"
#include "core/links/ChangeNotices.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "heroes/csHeroScreenLinks.h"
#include "heroes/csHeroScreenTemplates.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/StoreTestSupport.h"

namespace hero_test {

/// A tutorial guide that notes every tag it hears and the recruit screen handed to it.
class RecordingGuide : public csEventReceiver, public links::RecruitTutorialGuide {
public:
    std::vector<std::string> tags;
    csPopup_HeroRecruit* screen = nullptr;
    void Listener(const std::string& tag, const csInfoMap* = nullptr, eng::SceneObject* = nullptr) override {
        tags.push_back(tag);
    }
    using csEventReceiver::Listener;
    void SetHeroBuyController(csPopup_HeroRecruit* recruit) override { screen = recruit; }
};

struct FakeScenes : links::HeroScreenScenes {
    csEventReceiver* guide = nullptr;
    /// "+key order" and "-key" for each figure put in or taken out of the town.
    std::vector<std::string> townFigures;
    csEventReceiver* BattleTutorialGuide() override { return guide; }
    void AddTownHero(const std::string& heroKey, int drawOrder) override {
        townFigures.push_back("+" + heroKey + " " + std::to_string(drawOrder));
    }
    void RemoveTownHero(const std::string& heroKey) override { townFigures.push_back("-" + heroKey); }
};

class SceneRoot : public csGameController {
public:
    void awake() override { SetInstance(); }
};

class HeroScreenTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        store_test::StoreTest::SetUp();
        csPopupTemplates::RegisterCore(*engine);
        csHeroScreenTemplates::Register(*engine);
        links::ServiceLink<links::HeroScreenScenes>::Provide([this] { return &scenes; });
        rosterHeard = links::RosterChanged::Listen([this] { ++rosterChanges; });
        Enter("SceneHouse");
        Secure().SetString("TutorialSate", "Y");
        // The new player's first four hero bar slots.
        for (int i = 0; i < 4; ++i)
            Secure().SetString("OpenHeroButtonSlot_" + std::to_string(i), "Y");
    }

    void Enter(const std::string& scene) {
        engine->registerScene(scene, [](eng::Engine&) {});
        engine->load(scene);
        Frames(1);
        root = engine->createObject("GameController")->addComponent<SceneRoot>();
        Frames(1);
        popups = csPopupTemplates::CreatePopupLayer(*engine);
        root->mPopupController = popups;
    }

    /// A battle-scene guide that hears the screens' tags.
    RecordingGuide* AddGuide() {
        auto* guide = engine->createObject("Guide")->addComponent<RecordingGuide>();
        scenes.guide = guide;
        return guide;
    }

    /// The game clock set and held at `seconds` (0: not set).
    static void SetClock(int seconds) {
        auto* clock = csTimerCheckedUtill::GetInstance();
        clock->mUpdate = seconds > 0;
        clock->mTime = 1e9f;
        clock->mServerTime = seconds;
    }

    static csPlayerInfoManager& Roster() { return *csPlayerInfoManager::GetInstance(); }
    static std::string Value(const std::string& key) { return Secure().GetString(key); }
    static void SetValue(const std::string& key, const std::string& value) { Secure().SetString(key, value); }
    static std::string Cash(links::CashWallet::CashStateType kind) {
        return Wallet().GetItemCount_Cash(kind).ToString();
    }
    static void SetCash(links::CashWallet::CashStateType kind, int amount) {
        Wallet().SetItemCount_Cash(kind, BigAmount(amount));
    }
    /// Gives the player a hero with these fields over the new-hero record.
    static void Own(const std::string& key, const csRecord& fields = {}) {
        Roster().AddHeroCount(key);
        for (const auto& [field, value] : fields)
            Roster().SetHeroInfo(key, field, value);
    }
    std::string Toast() const {
        auto* toast = popups->mToastMessage.get();
        return toast && toast->gameObject()->activeSelf() ? toast->mMessageLabel->text : std::string();
    }
    /// Presses a button found by path under the top popup.
    bool Press(const std::string& path) {
        auto* top = popups->mCurrentShowedObject.get();
        auto* object = top ? top->find(path) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }

    FakeScenes scenes;
    int rosterChanges = 0;
    csNoticeSubscription rosterHeard;
    csGameController* root = nullptr;
    csPopupController* popups = nullptr;
};

} // namespace hero_test
