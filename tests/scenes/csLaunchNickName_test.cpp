/*
 * Plays the nickname step of a new player's launch with the popup that csLaunchNickName registers
 * on the engine. Canned replies to user/setNick decide whether the name is refused, which keeps
 * the popup open with a notice, or accepted, which saves it and leads to the story scene. Closing
 * the popup instead ends the launch with a toast and no saved name.
 */
#include <gtest/gtest.h>

#include "LaunchTestSupport.h"
#include "core/text/LO.h"
#include "scenes/csLaunchNickName.h"
#include "social/csPopup_NickNameSet.h"

namespace launch_test {
namespace {

/// The real nickname screen in a new player's launch.
class NickNameScreenTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // Registered after the base set-up, which provides the engine, and before a test starts
        // the launch that looks for the popup.
        csLaunchNickName::Register(*engine);
    }
    csPopup_NickNameSet* Screen() { return engine->findFirst<csPopup_NickNameSet>(); }
    // Needs the popup to be open, as neither it nor the button is checked for null. The 0.3 s
    // afterwards let the reply and any closing take effect before the test looks again.
    void Press(const char* button) {
        Screen()->gameObject()->find(button)->getComponent<eng::Button>()->click();
        Run(0.3f);
    }
};

TEST(csLaunchNickName, NonAsciiCharactersBecomeEscapes) {
    EXPECT_EQ(csPopup_NickNameSet::EncodeNonAsciiCharacters("Ann"), "Ann");
    // Splitting the literal keeps the "a" out of the hex escape before it, which would otherwise
    // swallow it as one more digit.
    EXPECT_EQ(csPopup_NickNameSet::EncodeNonAsciiCharacters("\xEA\xB0\x80"
                                                            "a"),
              "\\uAC00a");
    EXPECT_EQ(csPopup_NickNameSet::EncodeNonAsciiCharacters("\xF0\x9F\x98\x80"), "\\uD83D\\uDE00");
}

TEST_F(NickNameScreenTest, ATakenNameIsSaidAndAnAcceptedOneGoesOnToTheStory) {
    replies["user/setNick"] = R"({"status":"-4","message":"taken"})";
    OpenIntro();
    Start(2);
    ASSERT_NE(Screen(), nullptr);
    Screen()->mNickNameInput->type("\xEA\xB0\x80na");
    Press("Buttons/Button_OK");
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->mNoticeLabel->text, LO::UILabelString("Text_1_1799"));

    // Replaces the refusal for the same request, so pressing OK again with the unchanged text is
    // now accepted.
    replies["user/setNick"] = R"({"status":"1","result":{"NICK":"x"}})";
    Press("Buttons/Button_OK");
    EXPECT_EQ(Value("UserNickName"), "\\uAC00na");
    EXPECT_TRUE(RunUntilScene("SceneStory", 2));
}

TEST_F(NickNameScreenTest, ClosingItStopsTheLaunchAndFreesTheStartButton) {
    OpenIntro();
    Start(2);
    ASSERT_NE(Screen(), nullptr);
    Press("Buttons/Button_Close");
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(Toast(), "A nickname is needed to start. Please try again.");
    EXPECT_FALSE(csIntroGameController::GetInstance()->mIsActiveAction);
    EXPECT_EQ(Value("UserNickName"), "");
}

} // namespace
} // namespace launch_test
