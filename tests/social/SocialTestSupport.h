/*
 * Builds a town scene on top of the store test's engine and player data, then gives tests short
 * ways to read values, press buttons and look at the popup on top. Chest grants go through a link
 * to a fake that notes each call and also adds a box to the game's item data, so a test can check
 * both the request and its effect. Lookups by path start at the popup currently shown and tolerate
 * its absence.
 */
#pragma once
// The social screens over the real player data, wallet, roster, inventory and tables, in a town
// scene with its popup layer; the scenes' link is a recording fake that files chests itself.

#include <string>
#include <vector>

#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "engine/Widgets.h"
#include "social/csMailLinks.h"
#include "social/csSocialScreenTemplates.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/StoreTestSupport.h"

namespace social_test {

struct FakeScenes : links::MailScenes {
    // Set to false to make CanFileChests refuse; BoxGet does not look at it.
    bool chestScene = true;
    std::vector<std::string> filed; // grade, map number, name and no-time flag of each chest
    bool CanFileChests() override { return chestScene; }
    bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName, bool noWait) override {
        // Grade A, map 3 named Cave without waiting is noted as "A 3 Cave now".
        filed.push_back(grade + " " + std::to_string(mapNumber) + " " + mapName +
                        (noWait ? " now" : " wait"));
        csGameInfoController::GetInstance()->AddItemInfo("Box", {{"Class", grade}, {"Name", mapName}}, false);
        return true;
    }
};

class SceneRoot : public csGameController {
public:
    // Only registers the instance; the base class's awake is not called.
    void awake() override { SetInstance(); }
};

class SocialTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        // Must come first, as the lines below already use the engine.
        store_test::StoreTest::SetUp();
        csPopupTemplates::RegisterCore(*engine);
        csSocialScreenTemplates::Register(*engine);
        // The link hands out a pointer to this fixture's member, so it is usable only while the
        // fixture lives.
        links::ServiceLink<links::MailScenes>::Provide([this] { return &scenes; });
        csZavikInAppManager::ProvideProductGrants();
        engine->registerScene("SceneHouse", [](eng::Engine&) {});
        engine->load("SceneHouse");
        Frames(1);
        root = engine->createObject("GameController")->addComponent<SceneRoot>();
        Frames(1);
        // The scene's own callback is empty, so the controller and the popup layer are created by
        // hand after loading and joined here.
        popups = csPopupTemplates::CreatePopupLayer(*engine);
        root->mPopupController = popups;
        SetValue("TutorialSate", "Y");
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
    }

    static std::string Value(const std::string& key) { return Secure().GetString(key); }
    static void SetValue(const std::string& key, const std::string& value) { Secure().SetString(key, value); }
    static std::string Cash(links::CashWallet::CashStateType kind) {
        return Wallet().GetItemCount_Cash(kind).ToString();
    }
    static csPlayerInfoManager& Roster() { return *csPlayerInfoManager::GetInstance(); }
    std::string Toast() const {
        auto* toast = popups->mToastMessage.get();
        return toast && toast->gameObject()->activeSelf() ? toast->mMessageLabel->text : std::string();
    }
    eng::SceneObject* Top(const std::string& path = {}) const {
        auto* top = popups->mCurrentShowedObject.get();
        // An empty path gives the popup itself; with no popup shown the result is null.
        return top && !path.empty() ? top->find(path) : top;
    }
    /// Presses a button found by path under the top popup.
    bool Press(const std::string& path) {
        auto* object = Top(path);
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        // False when the popup, the object or its button is missing, or the click reports false.
        // No frame is run afterwards, so a test that needs one must step it.
        return button && button->click();
    }
    std::string Text(const std::string& path) const {
        auto* object = Top(path);
        auto* label = object ? object->getComponent<eng::Label>() : nullptr;
        // The marker tells a missing label from one whose text is empty.
        return label ? label->text : "<none>";
    }
    bool Shown(const std::string& path) const {
        auto* object = Top(path);
        // An object that is active itself but sits under a hidden parent does not count as shown.
        return object && object->activeInHierarchy();
    }

    FakeScenes scenes;
    csGameController* root = nullptr;
    csPopupController* popups = nullptr;
};

} // namespace social_test
