/*
 * Runs csGameController through its life on a real engine, with subclasses that log their hooks so
 * that order can be checked. It covers the redirect to the loading scene, currency notices, the
 * delay routine, background loading and the lookup of the current controller as another type. A
 * scene loaded before csLoadingSceneController::SetLoaded is sent to the loading scene, so tests
 * that stay in the house call it first. The log belongs to the current engine, so a new fixture
 * starts with an empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/links/CashWallet.h"
#include "core/links/ChangeNotices.h"
#include "core/links/ServiceLink.h"
#include "core/scene/csGameController.h"
#include "engine/Engine.h"
#include "scenes/csLoadingSceneController.h"

namespace {

struct FakeWallet : links::CashWallet {
    BigAmount gold = 120;
    BigAmount GetItemCount_Cash(CashStateType) override { return gold; }
};

/// A scene root that writes down which hooks ran, in order.
class RecordingRoot : public csGameController {
public:
    // Kept in the engine's run storage and not in a static variable, so entries do not pass from
    // one engine to the next.
    static std::vector<std::string>& Log() {
        return eng::Engine::current().runScoped<std::vector<std::string>>();
    }
    void SetInstance() override {
        // The base call has to stay, because it makes this root the current controller. The other
        // hooks only write a log line.
        csGameController::SetInstance();
        Log().push_back("SetInstance");
    }
    void SceneMover() override { Log().push_back("SceneMover"); }
    // Reads the scene name at the time of the call, which tells the Init of a battle root from
    // that of the loading scene's root.
    void Init() override { Log().push_back("Init " + engine().activeScene()); }
    void MyOnEnable() override { Log().push_back("MyOnEnable"); }
    void MyOnDisable() override { Log().push_back("MyOnDisable"); }
    using csGameController::OnCashChangeEventDelegate;
    // Of the two overloads below, one logs the changed amount and the other, without arguments,
    // logs "labels". The using line keeps further base overloads visible, which an override of the
    // same name would otherwise hide.
    void OnCashChangeEventDelegate(CashStateType, const BigAmount& amount) override {
        Log().push_back("cash " + amount.ToString());
    }
    void OnCashChangeEventDelegate() override { Log().push_back("labels"); }
};

class csGameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Provided before a scene is loaded, so a root that asks for the wallet while starting
        // finds one.
        links::ServiceLink<links::CashWallet>::Provide([this] { return &wallet; });
        // The three scenes are built alike, so differences in the log come from the scene name and
        // the loaded state, not from their contents.
        for (const char* scene : {"SceneLoading", "SceneBattle", "SceneHouse"})
            engine.registerScene(scene, [](eng::Engine& e) {
                e.createObject("GameController")->addComponent<RecordingRoot>();
            });
    }
    std::vector<std::string>& Log() { return RecordingRoot::Log(); }

    eng::Engine engine;
    FakeWallet wallet;
};

TEST_F(csGameControllerTest, ABattleStartedFirstRunsItsInitThenGoesToTheLoadingScene) {
    engine.load("SceneBattle");
    engine.step(0.1f);
    EXPECT_EQ(Log().front(), "SetInstance");
    // Init comes directly after SetInstance, with no SceneMover between them as in a normal start:
    // the redirect takes the place of that hook. The scene itself changes only in the following
    // step.
    EXPECT_EQ(Log()[1], "Init SceneBattle");
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
    engine.step(0.1f);
    EXPECT_EQ(engine.activeScene(), "SceneLoading");
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "SceneMover"), 1); // only the loading scene's root
}

TEST_F(csGameControllerTest, TheLoadingSceneAndScenesAfterItMoveOnWithoutRedirect) {
    engine.load("SceneLoading");
    engine.step(0.1f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetInstance", "SceneMover", "Init SceneLoading", "labels",
                                               "MyOnEnable"}));

    csLoadingSceneController::SetLoaded();
    // Drops the entries of the loading scene's start, so the list below begins with the old root
    // being disabled, which happens before the new one calls SetInstance.
    Log().clear();
    engine.load("SceneHouse");
    engine.step(0.1f);
    // A redirect showed up in the second step of the battle test, so this one also runs two before
    // checking that the scene stayed.
    engine.step(0.1f);
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
    EXPECT_EQ(Log(), (std::vector<std::string>{"MyOnDisable", "SetInstance", "SceneMover", "Init SceneHouse",
                                               "labels", "MyOnEnable"}));
    EXPECT_EQ(csGameController::GetGameController(), engine.findFirst<RecordingRoot>());
}

TEST_F(csGameControllerTest, CurrencyChangesReachOnlyAnEnabledController) {
    csLoadingSceneController::SetLoaded();
    engine.load("SceneHouse");
    engine.step(0.1f);
    auto* root = engine.findFirst<RecordingRoot>();
    ASSERT_NE(root, nullptr);
    Log().clear();
    // The log is checked with no step in between, so a notice must reach its listeners during
    // Raise.
    links::WalletChanged::Raise(links::CashWallet::CashStateType_GOLD, BigAmount(5));
    EXPECT_EQ(Log(), std::vector<std::string>{"cash 5"});

    root->setEnabled(false);
    links::WalletChanged::Raise(links::CashWallet::CashStateType_GOLD, BigAmount(6));
    // Enabling again runs the overload without arguments before MyOnEnable, so "labels" is logged
    // although the notice for 6 never arrives.
    root->setEnabled(true);
    links::WalletChanged::Raise(links::CashWallet::CashStateType_GEM, BigAmount(7));
    // One subscription per enable: the change while disabled is lost, the next arrives once.
    EXPECT_EQ(Log(), (std::vector<std::string>{"cash 5", "MyOnDisable", "labels", "MyOnEnable", "cash 7"}));
}

TEST_F(csGameControllerTest, TheDelayRoutineCountsRealTimeEvenWhenGameTimeStands) {
    csLoadingSceneController::SetLoaded();
    engine.load("SceneHouse");
    engine.step(0.1f);
    auto* root = engine.findFirst<RecordingRoot>();
    int calls = 0;
    engine.time().timeScale = 0;
    root->startRoutine(root->TimeDeleyDelegateParent(2, [&] { ++calls; }));
    // 19 steps make 1.9 seconds, short of the 2 asked for. The two steps after the check make 2.1,
    // which leaves one step of room for rounding in the summed time.
    for (int i = 0; i < 19; ++i)
        engine.step(0.1f);
    EXPECT_EQ(calls, 0);
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_EQ(calls, 1);
    // One more second shows that the routine ends after its single call.
    for (int i = 0; i < 10; ++i)
        engine.step(0.1f);
    EXPECT_EQ(calls, 1);

    root->startRoutine(root->TimeDeleyDelegateParent(0, [&] { ++calls; }));
    EXPECT_EQ(calls, 2); // at once, without waiting a frame
}

TEST_F(csGameControllerTest, MoveSceneLoadsInTheBackground) {
    csLoadingSceneController::SetLoaded();
    engine.load("SceneHouse");
    engine.step(0.1f);
    engine.findFirst<RecordingRoot>()->MoveScene("SceneBattle");
    // One step must not be enough to switch the scene, while the six after it must be.
    engine.step(0.1f);
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
    for (int i = 0; i < 6; ++i)
        engine.step(0.1f);
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
}

} // namespace

namespace {
// Unrelated to csGameController, so a lookup has to find it by the run-time type of the current
// root.
struct Field {
    virtual ~Field() = default;
};
/// A scene root of another kind, which also is a field.
class FieldRoot : public RecordingRoot, public Field {};
} // namespace

// The current controller as a kind follows the controller through every change, though the
// kind is worked out once for each.
TEST_F(csGameControllerTest, TheCurrentControllerAsAKindFollowsEveryChangeOfController) {
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), nullptr) << "none yet";
    auto* first = engine.createObject("first")->addComponent<FieldRoot>();
    // The cast gives the address of the Field part, which differs from that of the controller, and
    // the lookup must return the former.
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), static_cast<Field*>(first));
    EXPECT_EQ(csGameController::GetCurrentAs<FieldRoot>(), first);
    auto* plain = engine.createObject("plain")->addComponent<RecordingRoot>();
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), nullptr) << "another kind is current";
    EXPECT_EQ(csGameController::GetCurrentAs<RecordingRoot>(), plain);
    // Makes an existing root current again without creating anything, so a null kept from the time
    // of the plain root must not survive.
    first->SetInstance();
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), static_cast<Field*>(first)) << "current again";
    engine.destroy(first->gameObject());
    // Asked before a step is run: the destroyed root must already be out of the lookup, though its
    // memory is freed later.
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), nullptr) << "gone";
    engine.step(0.1f); // freed: a new one may take its place in memory
    auto* second = engine.createObject("second")->addComponent<FieldRoot>();
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), static_cast<Field*>(second));
    engine.destroy(second->gameObject());
    engine.step(0.1f);
    auto* third = engine.createObject("third")->addComponent<RecordingRoot>();
    // This root may lie where the destroyed field root lay, so an answer remembered by address
    // alone would be wrong here.
    EXPECT_EQ(csGameController::GetCurrentAs<Field>(), nullptr) << "a plain root, wherever it lies";
    EXPECT_EQ(csGameController::GetCurrentAs<RecordingRoot>(), third);
}

// A link following the current controller answers what asking for the kind each time gives,
// through every change a kept answer could miss: another kind made current, the same one made
// current again, destroyed, a new one in its freed place, a new engine.
TEST_F(csGameControllerTest, ALinkFollowingTheCurrentControllerNeverGoesStale) {
    // Compares the link with a direct lookup and returns the result. Agreement would also hold if
    // both were wrong in the same way, so the callers check the pointer as well.
    const auto expectFresh = [](const char* when) {
        Field* fresh = csGameController::GetCurrentAs<FieldRoot>();
        EXPECT_EQ(links::ServiceLink<Field>::Get(), fresh) << when;
        return fresh;
    };
    // Provided once for this engine; the changes that follow must show through it without another
    // call.
    csGameController::ProvideCurrentAs<Field, FieldRoot>();
    EXPECT_EQ(expectFresh("none yet"), nullptr);
    auto* first = engine.createObject("first")->addComponent<FieldRoot>();
    EXPECT_EQ(expectFresh("a field root"), static_cast<Field*>(first));
    engine.createObject("plain")->addComponent<RecordingRoot>();
    EXPECT_EQ(expectFresh("another kind is current"), nullptr);
    first->SetInstance();
    EXPECT_EQ(expectFresh("current again"), static_cast<Field*>(first));
    engine.destroy(first->gameObject());
    EXPECT_EQ(expectFresh("gone"), nullptr);
    engine.step(0.1f);
    auto* second = engine.createObject("second")->addComponent<FieldRoot>();
    EXPECT_EQ(expectFresh("a new one, maybe where the first lay"), static_cast<Field*>(second));
    {
        // The new engine becomes the current one until the block ends, so the link and the current
        // controller are now looked up in it and not in the fixture's engine.
        eng::Engine next;
        EXPECT_EQ(links::ServiceLink<Field>::Get(), nullptr) << "a new engine starts without one";
        csGameController::ProvideCurrentAs<Field, FieldRoot>();
        EXPECT_EQ(expectFresh("nothing current in the new engine"), nullptr);
        auto* there = next.createObject("there")->addComponent<FieldRoot>();
        EXPECT_EQ(expectFresh("the new engine's own"), static_cast<Field*>(there));
    }
    // The first engine's link works again without being provided anew and still answers with the
    // root that was current before the block.
    EXPECT_EQ(expectFresh("back in the first engine"), static_cast<Field*>(second));
}
