/*
 * Checks the nickname step of a new player's launch in two ways: the text encoder on its own, and
 * the screen driven by typing and button presses against canned server replies. The fixture
 * registers the screen on the engine after the base set-up, and each screen test opens the intro,
 * starts the launch and makes sure the screen is up before it touches it.
 */
#include <gtest/gtest.h>

#include "LaunchTestSupport.h"
#include "scenes/csLaunchNickNamePopup.h"

namespace launch_test {
namespace {

TEST(csLaunchNickNamePopup, NonAsciiCharactersBecomeEscapes) {
    EXPECT_EQ(csLaunchNickNamePopup::EncodeNonAsciiCharacters("Ann"), "Ann");
    // The literal is split because a hex escape takes in every hex digit that follows, so the "a"
    // would otherwise join \x80. The three bytes are U+AC00.
    EXPECT_EQ(csLaunchNickNamePopup::EncodeNonAsciiCharacters("\xEA\xB0\x80"
                                                              "a"),
              "\\uAC00a");
    EXPECT_EQ(csLaunchNickNamePopup::EncodeNonAsciiCharacters("\xC3\xA9"), "\\u00E9");
    // Code points above FFFF become two escapes: 1F600 - 10000 = F600, whose upper ten bits 3D
    // give D83D and lower ten bits 200 give DE00.
    EXPECT_EQ(csLaunchNickNamePopup::EncodeNonAsciiCharacters("\xF0\x9F\x98\x80"), "\\uD83D\\uDE00");
    // Each byte of the unfinished sequence gets its own replacement mark, so two bytes give two.
    EXPECT_EQ(csLaunchNickNamePopup::EncodeNonAsciiCharacters("\xEA\xB0"), "\\uFFFD\\uFFFD"); // cut short
}

/// The real nickname screen in a new player's launch.
class NickNameScreenTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        csLaunchNickNamePopup::Register(*engine);
    }
    // Looked up afresh on each call, since a press may remove the screen; null once it is closed.
    csLaunchNickNamePopup* Screen() { return engine->findFirst<csLaunchNickNamePopup>(); }
    void Press(const char* button) {
        Screen()->gameObject()->find(button)->getComponent<eng::Button>()->click();
        Run(0.3f);
    }
};

TEST_F(NickNameScreenTest, ATakenNameIsSaidAndAnAcceptedOneGoesOnToTheStory) {
    replies["user/setNick"] = R"({"status":"-4","message":"taken"})";
    OpenIntro();
    Start(2);
    ASSERT_NE(Screen(), nullptr);
    Screen()->mNickNameInput->type("\xEA\xB0\x80na");
    Press("Button_OK");
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->mMessageLabel->text, "That nickname is already taken.");

    // The input still holds the typed text, so nothing is typed again. The saved name is that text
    // in escaped form, not the "x" of the reply.
    replies["user/setNick"] = R"({"status":"1","result":{"NICK":"x"}})";
    Press("Button_OK");
    EXPECT_EQ(Value("UserNickName"), "\\uAC00na");
    EXPECT_TRUE(RunUntilScene("SceneStory", 2));
}

TEST_F(NickNameScreenTest, ClosingItStopsTheLaunchAndFreesTheStartButton) {
    OpenIntro();
    Start(2);
    ASSERT_NE(Screen(), nullptr);
    Press("Button_Close");
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(Toast(), "A nickname is needed to start. Please try again.");
    EXPECT_FALSE(csIntroGameController::GetInstance()->mIsActiveAction);
    EXPECT_EQ(Value("UserNickName"), "");
}

} // namespace
} // namespace launch_test
