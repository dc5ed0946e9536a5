/*
 * Types names into the nickname popup and follows them through the local checks, the server's
 * answer and the listener's callback. A name that passes locally is sent, and the screen counts as
 * busy until an answer or the deadline ends the wait. Success stores the name and tells the
 * listener, while a refusal leaves the stored name alone and shows a notice. Setting a listener
 * also changes the screen, since it fills in a random name.
 */
#include "ScreenTestSupport.h"

#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"

namespace social_test {
namespace {

class NickNameTest : public ScreenTest {
protected:
    csPopup_NickNameSet* Open() {
        popups->ShowPopup_NickNameSet();
        return Top<csPopup_NickNameSet>();
    }
    /// Types the name and presses create.
    void Create(csPopup_NickNameSet* screen, const std::string& name) {
        screen->mNickNameInput->type(name);
        Press(screen, "Buttons/Button_OK");
    }
};

TEST_F(NickNameTest, LocalChecksRefuseShortNamesAndForbiddenCharactersWithoutAsking) {
    const std::string tooShort = LO::UILabelString("Text_1_1798");
    const std::string forbidden = LO::UILabelString("Text_1_1815");
    // An empty notice in the table means that the name is sent. If a text were missing, a refused
    // name would silently be tested as an accepted one.
    ASSERT_FALSE(tooShort.empty());
    ASSERT_FALSE(forbidden.empty());
    struct Case {
        std::string name, notice; // an empty notice: the name goes to the server
    } cases[] = {
        {"a", tooShort},
        {"", tooShort},
        {"ab", ""},
        {"a b", ""},
        {"a_b", ""},
        {"\xF0\x9F\x98\x80", ""}, // one character, two UTF-16 units
        {"it's", forbidden},
        {"say\"hi", forbidden},
        {"back\\slash", forbidden},
        {"a@b", forbidden},
    };
    // The server refuses the names that reach it, so nothing is stored and one screen can serve
    // the whole table.
    replies["user/setNick"] = R"({"status":"-1"})";
    auto* screen = Open();
    ASSERT_NE(screen, nullptr);
    for (const auto& c : cases) {
        // Requests add up over the table, so each case compares with the count from before its own
        // press.
        const int before = Sent("user/setNick");
        Create(screen, c.name);
        if (c.notice.empty()) {
            EXPECT_EQ(Sent("user/setNick"), before + 1) << c.name;
        } else {
            EXPECT_EQ(Sent("user/setNick"), before) << c.name;
            EXPECT_EQ(screen->mNoticeLabel->text, c.notice) << c.name;
            EXPECT_EQ(Toast(), c.notice) << c.name;
        }
        // The busy flag has to be down after refusals and answers alike, or the next case's press
        // would be ignored.
        EXPECT_FALSE(screen->mIsProcessing) << c.name;
    }
}

TEST_F(NickNameTest, TheServersStatusStoresTheNameOrSaysWhy) {
    struct Case {
        const char* status;
        std::string notice; // empty: stored
    } cases[] = {
        {"1", ""},
        {"-3", LO::UILabelString("Text_1_1799")},
        {"-4", LO::UILabelString("Text_1_1799")},
        {"-1", "Error : -1"},
    };
    for (const auto& c : cases) {
        // Clears what an earlier case stored, so the check for a refused name cannot meet an old
        // value.
        SetValue("UserNickName", "");
        replies["user/setNick"] = std::string(R"({"status":")") + c.status + R"(","result":{"NICK":"x"}})";
        auto* screen = Open();
        int heard = 0;
        // False adds 100 so that it cannot pass for a true: exactly 1 means one call, with true.
        screen->SetListener([&](bool changed) { heard += changed ? 1 : 100; });
        // The three bytes are the UTF-8 form of U+AC00. The name is stored with that character as
        // a six-character escape and the Latin letters unchanged.
        Create(screen, "\xEA\xB0\x80na");
        EXPECT_FALSE(screen->mIsProcessing) << c.status;
        if (c.notice.empty()) {
            EXPECT_EQ(Value("UserNickName"), "\\uAC00na");
            EXPECT_EQ(heard, 1);
            EXPECT_EQ(Top<csPopup_NickNameSet>(), screen) << "closing is the opener's business";
        } else {
            EXPECT_EQ(Value("UserNickName"), "") << c.status;
            EXPECT_EQ(screen->mNoticeLabel->text, c.notice);
            EXPECT_EQ(heard, 0) << c.status;
        }
        // Closing without a stored name calls the listener with false, so it is removed before the
        // clean-up.
        screen->mListener = {};
        screen->CloseObject();
    }
}

TEST_F(NickNameTest, OnlyTheStartUpPrefillsARandomName) {
    auto* fromSettings = Open();
    EXPECT_EQ(fromSettings->mNickNameInput->text(), "");
    fromSettings->CloseObject();
    auto* fromLaunch = Open();
    // Setting the listener is what brings the random name of eight characters; the same popup
    // without one starts empty.
    fromLaunch->SetListener([](bool) {});
    EXPECT_EQ(fromLaunch->mNickNameInput->text().size(), 8u);
}

TEST_F(NickNameTest, ASecondPressWaitsForTheAnswerAndNoAnswerEndsTheWaitWithItsMessage) {
    // The deadline is shortened to five seconds, so the runs of seven below pass it.
    csStaticGameSetting::Settings().requestTimeoutSeconds = 5;
    engine.http().scripted().setHandler([](const eng::HttpRequest&) { return eng::HttpAnswer::hold(); });
    auto* screen = Open();
    Create(screen, "Ann");
    ASSERT_TRUE(screen->mIsProcessing);
    Press(screen, "Buttons/Button_OK");
    EXPECT_EQ(Sent("user/setNick"), 1);

    Run(7);
    EXPECT_FALSE(screen->mIsProcessing) << "the client's deadline answers the request";

    // Without a token nothing goes out at all; the screen still gives up after the deadline.
    csZavikHttpManager::SetPlayerAccessToken("");
    // The count stays at 1 because this press sends nothing, yet the screen turns busy. Its own
    // deadline has to end the wait, as no request exists that could time out.
    Create(screen, "Ann");
    EXPECT_EQ(Sent("user/setNick"), 1);
    ASSERT_TRUE(screen->mIsProcessing);
    Run(7);
    EXPECT_FALSE(screen->mIsProcessing);
    EXPECT_EQ(screen->mNoticeLabel->text, LO::String("Launch_NoReply"));
}

TEST_F(NickNameTest, TheNoticeHidesThreeSecondsAfterTheLastMessage) {
    auto* screen = Open();
    screen->ShowMessage("first");
    Run(2);
    screen->ShowMessage("second");
    // Four seconds have passed since the first message, so its hiding time of three is over. The
    // notice still shows because the second message, sent at two seconds, restarted the wait; it
    // ends at five.
    Run(2);
    EXPECT_TRUE(screen->mNoticeLabel->gameObject()->activeSelf());
    EXPECT_EQ(screen->mNoticeLabel->text, "second");
    Run(1.2f);
    EXPECT_FALSE(screen->mNoticeLabel->gameObject()->activeSelf());
}

TEST_F(NickNameTest, ClosedWithoutANameTheCallbackHearsFalseButAnAnswerInFlightStillStoresIt) {
    auto* screen = Open();
    std::vector<bool> heard;
    screen->SetListener([&](bool changed) { heard.push_back(changed); });
    screen->CloseObject();
    EXPECT_EQ(heard, std::vector<bool>{false});

    heard.clear();
    engine.http().scripted().setHandler([](const eng::HttpRequest&) { return eng::HttpAnswer::hold(); });
    screen = Open();
    screen->SetListener([&](bool changed) { heard.push_back(changed); });
    Create(screen, "Ann");
    screen->CloseObject();
    // With an answer still due, closing does not report false. The listener outlives the screen
    // and hears a single true once the name is stored.
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(engine.http().scripted().answerHeld(eng::HttpAnswer::reply(200, R"({"status":"1"})")));
    Run(0.2f);
    EXPECT_EQ(Value("UserNickName"), "Ann");
    EXPECT_EQ(heard, std::vector<bool>{true});
}

} // namespace
} // namespace social_test
