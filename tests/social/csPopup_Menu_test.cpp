#include "ScreenTestSupport.h"

#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/screen/csBatterySafeMode.h"
#include "core/text/LO.h"
#include "engine/Device.h"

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

TEST_F(MenuTest, ExitQuitsOnlyAfterTheUploadIsTakenAndOffersTryAgainOrQuitAnyway) {
    replies["userdata/setAll"] = R"({"status":"-1"})";
    auto* menu = Open();
    Press(menu, "Buttons/Button_Exit");
    Run(0.5f);
    EXPECT_FALSE(engine.quitRequested());
    ASSERT_EQ(popups->StackNames().back(), "Popup_Choice") << "a failed upload says so";

    replies["userdata/setAll"] = R"({"status":"1"})";
    Press(Top<csPopupBase>(), "Button_Yes");
    Run(0.5f);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MenuTest, SaveAllShowsTheIndicatorThenTheToastASecondAfterTheAnswer) {
    engine.http().scripted().setHandler([](const eng::HttpRequest&) { return eng::HttpAnswer::hold(); });
    auto* menu = Open();
    Press(menu, "Buttons/Button_SaveAll");
    ASSERT_TRUE(menu->mIndicatorPopup->gameObject()->activeSelf());
    EXPECT_EQ(menu->mIndicatorPopup->mMessage->text, LO::String("Text_1_2066"));
    ASSERT_TRUE(engine.http().scripted().answerHeld(eng::HttpAnswer::reply(200, R"({"status":"1"})")));
    Run(0.5f);
    EXPECT_EQ(Toast(), "");
    Run(0.8f);
    EXPECT_EQ(Toast(), LO::String("Text_1_551"));
    EXPECT_FALSE(menu->mIndicatorPopup->gameObject()->activeSelf());
}

} // namespace
} // namespace social_test
