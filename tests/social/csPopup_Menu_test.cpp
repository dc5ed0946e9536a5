/*
 * Opens the menu popup and checks what its labels and buttons do with the device, the popup stack
 * and the server. Most tests press a button and then let time run, because uploads and their
 * follow-ups take place over later frames. The upload's answer steers both longer flows: leaving
 * the game waits for a successful status, and saving reports back a while after the answer.
 */
#include "ScreenTestSupport.h"

#include "core/events/csSingleton.h"
#include "core/links/SyncTimeSource.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/screen/csBatterySafeMode.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace social_test {
namespace {

class MenuTest : public ScreenTest {
protected:
    csPopup_Menu* Open() {
        popups->ShowPopup_Menu();
        return Top<csPopup_Menu>();
    }
};

TEST_F(MenuTest, TheVersionLineAndTheForumButtonFollowTheDevice) {
    engine.device().appVersion = "2.4.1";
    engine.device().systemLanguage = "English";
    auto* menu = Open();
    EXPECT_EQ(menu->mVersionText->text, "Ver.2.4.1");
    EXPECT_FALSE(menu->mCafeButtonObj->activeSelf());
    menu->CloseObject();
    // The language changes while the menu is closed; the next opening decides anew whether the
    // forum button shows.
    engine.device().systemLanguage = "Korean";
    menu = Open();
    EXPECT_TRUE(menu->mCafeButtonObj->activeSelf());
    Press(menu, "Buttons/Button_Cafe");
    EXPECT_TRUE(menu->mToolTipBase->activeSelf());
}

TEST_F(MenuTest, TheOptionButtonOpensTheSettingsOnTop) {
    auto* menu = Open();
    Press(menu, "Buttons/Button_Option");
    EXPECT_EQ(popups->StackNames(), (std::vector<std::string>{"Popup_Menu", "Popup_Setting"}));
}

TEST_F(MenuTest, ExitStoresTheStopTimeAndQuitsOnlyAfterTheUploadIsTakenReleasingTheStore) {
    struct Clock : links::SyncTimeSource {
        BigAmount GetSyncTimeStamp() const override { return BigAmount(1767000000); }
    };
    // The provider hands out this object's address and may outlive the test body, so the clock is
    // static. Its fixed time makes the stored value predictable: 1767000000 becomes
    // "Time_1767000000".
    static Clock clock;
    links::ServiceLink<links::SyncTimeSource>::Provide([] { return &clock; });
    // Creates the store up front, so that its absence at the end proves a release.
    ASSERT_NE(csZavikInAppManager::GetInstance(), nullptr);
    replies["userdata/setAll"] = R"({"status":"-1"})";
    auto* menu = Open();
    Press(menu, "Buttons/Button_Exit");
    Run(0.5f);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("QuitServerTime"), "Time_1767000000");
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_NE(csSingletonExisting<csZavikInAppManager>(), nullptr);
    ASSERT_EQ(popups->StackNames().back(), "Popup_Choice") << "a failed upload says so";

    // The new answer must be in place before the press, since Yes tries the upload again.
    replies["userdata/setAll"] = R"({"status":"1"})";
    Press(Top<csPopupBase>(), "Button_Yes");
    Run(0.5f);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(csSingletonExisting<csZavikInAppManager>(), nullptr);
}

TEST_F(MenuTest, SaveAllShowsTheIndicatorThenTheToastASecondAfterTheAnswer) {
    engine.http().scripted().setHandler([](const eng::HttpRequest&) { return eng::HttpAnswer::hold(); });
    auto* menu = Open();
    Press(menu, "Buttons/Button_SaveAll");
    ASSERT_TRUE(menu->mIndicatorPopup->gameObject()->activeSelf());
    EXPECT_EQ(menu->mIndicatorPopup->mMessage->text, LO::String("Text_1_2066"));
    ASSERT_TRUE(engine.http().scripted().answerHeld(eng::HttpAnswer::reply(200, R"({"status":"1"})")));
    // Half a second after the answer is too early for the toast; 0.8 more makes 1.3 seconds, past
    // the one-second delay.
    Run(0.5f);
    EXPECT_EQ(Toast(), "");
    Run(0.8f);
    EXPECT_EQ(Toast(), LO::String("Text_1_551"));
    EXPECT_FALSE(menu->mIndicatorPopup->gameObject()->activeSelf());
}

} // namespace
} // namespace social_test
