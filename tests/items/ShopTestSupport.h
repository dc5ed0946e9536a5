/*
 * Gives shop tests a running engine with one scene, a popup layer and a fake of the services the
 * shop calls. SetUp registers the services and templates first, then loads the scene, whose
 * builder fills in the popup pointer the helpers rely on. A test then opens a popup, reaches it
 * through Top, presses its controls by path and reads back labels, toasts and balances. The
 * helpers that press or close also step the engine, so their effects can be seen on return.
 */
#pragma once
// The shop's screens on their templates in a town with a popup layer, over a player in memory,
// the authored tables and the scripted in-app store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/ShopScenes.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Widgets.h"
#include "items/csShopScreenTemplates.h"
#include "state/platform/csInAppItemController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "tests/state/MemoryPlayer.h"
#include "tests/state/SceneRootsByName.h"

namespace shop_test {

/// The scene roots' side as a record of what the shop asked of it.
struct FakeShopScenes : links::ShopScenes {
    // The counters and the list below only record calls, so a test can check what the shop asked
    // for without real scene roots.
    int speedUps = 0;
    int adPayments = 0;
    std::vector<std::string> filed;
    // Set by a test to make the shop believe a battle is running.
    bool battle = false;
    void RefreshHeroSpeedUp() override { ++speedUps; }
    void VexoAddEnd() override { ++adPayments; }
    // Keeps just the grade, in call order, and reports success, so the caller goes on as if the
    // box had been filed.
    bool BoxGet(const std::string& grade, int, const std::string&, bool) override {
        filed.push_back(grade);
        return true;
    }
    bool InBattle() override { return battle; }
};

class ShopTest : public ::testing::Test, public memory_player::Values {
protected:
    using Cash = links::CashWallet::CashStateType;

    void SetUp() override {
        memory_player::Start(engine);
        SceneRootsByName::Provide();
        // Resolves through the same runScoped call as Scenes(), so a test reads the counters of
        // the object the shop talks to.
        links::ServiceLink<links::ShopScenes>::Provide(
            [] { return &eng::Engine::current().runScoped<FakeShopScenes>(); });
        csPopupTemplates::RegisterCore(engine);
        csShopScreenTemplates::Register(engine);
        // The builder runs only once the scene is loaded, so the popup pointer stays null until
        // then and nothing before the load may use it.
        engine.registerScene("SceneHouse", [this](eng::Engine& e) {
            popups = csPopupTemplates::CreatePopupLayer(e);
            e.createObject("GameController")->addComponent<csGameController>()->mPopupController = popups;
            e.createObject("InAppItemController")->addComponent<csInAppItemController>();
        });
        engine.load("SceneHouse");
        engine.step(0.05f);
        // Gives these product ids a price in the scripted store.
        for (const char* id :
             {"vozuvored_inapp_5500", "vozuvored_inapp_20000", "vozuvored_inapp_20000_bonus",
              "vozuvored_package_incentive", "vozuvored_rotation_9000", "vozuvored_rotation_30000",
              "vozuvored_package_rank_s", "vozuvored_package_rank_ss3"})
            engine.platform().store().setProduct(id, "$1.99");
        // Starts with four chest slots open and the clock at 100000, the base from which tests
        // count their offsets.
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        Clock(100000);
    }
    FakeShopScenes& Scenes() { return eng::Engine::current().runScoped<FakeShopScenes>(); }
    static void Clock(int seconds) { csTimerCheckedUtill::GetInstance()->mServerTime = seconds; }
    void Run(float seconds) {
        // Advances in fixed steps of 0.05 seconds, so Run(0.1f) makes two steps, and a length of
        // zero makes none.
        for (float t = 0; t < seconds; t += 0.05f)
            engine.step(0.05f);
    }
    std::string Toast() const {
        // A toast that is missing or hidden reads as an empty string, so old text left in a hidden
        // label is not taken for a new message.
        auto* toast = popups->mToastMessage.get();
        return toast && toast->gameObject()->activeSelf() ? toast->mMessageLabel->text : std::string();
    }
    template <class T> T* Top() {
        // Null when no popup is up, so a test should check the result before using a popup that
        // may not have opened.
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<T>() : nullptr;
    }
    /// Presses the control at the path under the screen's object.
    void Press(eng::Component* screen, const std::string& path) {
        auto* object = screen->gameObject()->find(path);
        ASSERT_NE(object, nullptr) << path;
        // The click below goes straight to the button component, so this check keeps a test from
        // pressing what a player could not see. A failed assertion leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(object->activeInHierarchy()) << path << " is hidden";
        object->getComponent<eng::Button>()->click();
        Run(0.1f);
    }
    void CloseAll() {
        // The bound of ten keeps a popup that will not close, or opens again, from hanging the
        // test.
        for (int i = 0; i < 10 && popups->mCurrentShowedObject.get(); ++i) {
            popups->CloseObject(popups->mCurrentShowedObject.get(), true);
            Run(0.1f);
        }
    }
    static long long Amount(Cash kind) {
        return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind).ToInt64();
    }
    static void Give(Cash kind, long long amount) {
        csCashItemInfoManager::GetInstance()->SetItemCount_Cash(kind, BigAmount(amount));
    }
    static long long Counter(const std::string& key) {
        return csCashItemInfoManager::GetInstance()->GetItemCount(key).ToInt64();
    }
    static std::string Text(eng::Component* screen, const std::string& path) {
        auto* object = screen->gameObject()->find(path);
        auto* label = object ? object->getComponent<eng::Label>() : nullptr;
        // A missing object or label comes back as text naming the path, so the failed comparison
        // shows which path was wrong.
        return label ? label->text : "<no label " + path + ">";
    }
    static bool Shown(eng::Component* screen, const std::string& path) {
        auto* object = screen->gameObject()->find(path);
        return object && object->activeInHierarchy();
    }

    eng::Engine engine;
    // Borrowed from the scene; the fixture never deletes it.
    csPopupController* popups = nullptr;
};

} // namespace shop_test
