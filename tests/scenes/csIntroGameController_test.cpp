/*
 * Runs the title scene's start chain against scripted server replies, from the version check
 * through login, player data, clock, events, server date and chat to the first scene. A test
 * changes replies, or holds a path back, before it opens the intro and presses start; it then
 * steps the engine and looks at the toast, the scene, the stored values and the requests sent.
 * Replies are matched by path, so one changed entry breaks exactly one step. Later tests compare
 * requests sent together with requests sent one by one, and repair stored map progress without any
 * scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "LaunchTestSupport.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Preferences.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"

namespace launch_test {
namespace {

// Parts compare as numbers, so 1.2.10 is above 1.2.9, although as text it would sort below.
// Missing parts count as zero: 1.0 equals 1.0.0, and an empty version equals 0.
TEST(csIntroGameController, VersionsCompareByNumberedParts) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (const Case& c : {Case{"1.2.10", "1.2.9", 1}, Case{"1.2.10", "1.3", -1}, Case{"1.2.9", "1.2.10", -1},
                          Case{"1.0.0", "1.0.0", 0}, Case{"1.0", "1.0.0", 0}, Case{"2", "1.99.99", 1},
                          Case{"1.0.1", "1.0", 1}, Case{"", "0", 0}}) {
        const int got = csIntroGameController::CompareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so that CompareVersions is free to return any positive
        // or negative number.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// All three Chinese names share one code, and a language without its own, such as German, falls
// back to English.
TEST(csIntroGameController, SystemLanguagesPickTheirCodes) {
    EXPECT_EQ(csStringUtill::LanguageOfSystem("Korean"), "ko");
    EXPECT_EQ(csStringUtill::LanguageOfSystem("Japanese"), "jp");
    for (const char* chinese : {"Chinese", "ChineseSimplified", "ChineseTraditional"})
        EXPECT_EQ(csStringUtill::LanguageOfSystem(chinese), "tw");
    EXPECT_EQ(csStringUtill::LanguageOfSystem("German"), "en");
}

TEST_F(LaunchTest, TheTitleSetsUpScreenAndSound) {
    // The width is set before the intro opens, because the blur limit is chosen at start-up: 1.8
    // for this wide screen, 1.3 for the width of 1024 in the next test.
    engine->device().screenWidth = 2880;
    auto* intro = OpenIntro();
    ASSERT_NE(intro, nullptr);
    EXPECT_FLOAT_EQ(intro->mBlurMaxValue, 1.8f);
    EXPECT_EQ(engine->device().targetFrameRate, 60);
    EXPECT_EQ(engine->device().sleepTimeout, eng::Device::kNeverSleep);
    EXPECT_FALSE(engine->device().multiTouchEnabled);
    // Nothing was stored for this option, so start-up writes "Y" as the default, and the music
    // plays at full volume.
    EXPECT_EQ(engine->prefs().getString("BGM_AudioOption"), "Y");
    EXPECT_FLOAT_EQ(engine->audio().volume(eng::Audio::kMusic), 1);
    EXPECT_TRUE(engine->audio().isPlaying("Intro"));

    // The blur grows over time after this message. Half a second in it has begun, and after 1.5 s
    // it rests exactly at its limit instead of growing past it.
    intro->Listener("Blur");
    Run(0.5f);
    EXPECT_GT(intro->mBlurSize, 0);
    Run(1);
    EXPECT_FLOAT_EQ(intro->mBlurSize, intro->mBlurMaxValue);
}

TEST_F(LaunchTest, MusicOffMutesBothCategoriesAndANarrowCanvasKeepsTheSmallBlur) {
    // The option is named for music, but "N" also silences the sound category.
    engine->prefs().setString("BGM_AudioOption", "N");
    engine->device().screenWidth = 1024;
    auto* intro = OpenIntro();
    EXPECT_FLOAT_EQ(intro->mBlurMaxValue, 1.3f);
    EXPECT_FLOAT_EQ(engine->audio().volume(eng::Audio::kMusic), 0);
    EXPECT_FLOAT_EQ(engine->audio().volume(eng::Audio::kSound), 0);
}

TEST_F(LaunchTest, ANewPlayerGoesThroughEveryStepToTheStory) {
    OpenIntro();
    Start();
    EXPECT_EQ(engine->activeScene(), "SceneStory");
    // Each path is asked at least once, not exactly once: util/time, for one, serves both the
    // clock and the server date.
    for (const char* path : {"auth/state", "auth/login", "userdata/getAll", "userdata/setAll", "util/time",
                             "event/getEventState", "chatting/getRecentChatContainerGuild"})
        EXPECT_GE(Sent(path), 1) << path;
    // The user id comes from the login reply and the date below from util/time, so these values
    // show that replies were stored and not merely received.
    EXPECT_EQ(csZavikHttpManager::GetUId(), "7");
    EXPECT_EQ(nickName.shown, 1);
    EXPECT_EQ(Value("CURRENT_PLAYER_LANGUAGE"), "en");
    EXPECT_EQ(Value("CURRENT_PLAYER_SERVER_TIME"), "2024-12-24");
    EXPECT_EQ(engine->prefs().getString("IsInstalled"), "Y");
}

TEST_F(LaunchTest, TheStartButtonIsIgnoredWhileAChainRuns) {
    // Holding the first reply keeps the chain open, so the second press comes while it still runs.
    // One request means that the press was dropped and not queued.
    held = {"auth/state"};
    auto* intro = OpenIntro();
    intro->ButtonActionStart();
    intro->ButtonActionStart();
    Run(0.5f);
    EXPECT_EQ(Sent("auth/state"), 1);
}

TEST_F(LaunchTest, AnOutdatedAppIsAskedToUpdateAndGoesNoFurther) {
    // 1.0.9 is below 1.0.10 by number but above it as text, so a text comparison would let this
    // app in.
    replies["auth/state"] = R"({"status":"1","android":"1","android_ver":"1.0.10"})";
    engine->device().appVersion = "1.0.9";
    auto* intro = OpenIntro();
    Start(1);
    EXPECT_EQ(Sent("auth/login"), 0);
    ASSERT_EQ(intro->mPopupController->StackNames(), std::vector<std::string>{"Popup_MessageDefault"});
    // Confirming opens the store page through the device. The action flag stays set afterwards, so
    // the start button remains blocked for an outdated app.
    intro->mPopupController->mCurrentShowedObject->find("Button_OK")->getComponent<eng::Button>()->click();
    Run(0.2f);
    ASSERT_FALSE(engine->device().calls().empty());
    EXPECT_EQ(engine->device().calls().back().name, "openURL");
    EXPECT_TRUE(intro->mIsActiveAction);
}

TEST_F(LaunchTest, ANewerAppThanTheServersLeastIsLetIn) {
    // The reverse of the outdated app: 1.2.10 is newer than 1.2.9 by number, while a text
    // comparison would turn it away.
    replies["auth/state"] = R"({"status":"1","android":"1","android_ver":"1.2.9"})";
    engine->device().appVersion = "1.2.10";
    OpenIntro();
    Start(1);
    EXPECT_EQ(Sent("auth/login"), 1);
}

TEST_F(LaunchTest, AClosedServerToastsAndQuitsThreeSecondsLater) {
    // The version is good enough here; the "0" under "android" is what closes the server.
    replies["auth/state"] = R"({"status":"1","android":"0","android_ver":"1.0.0"})";
    OpenIntro();
    csIntroGameController::GetInstance()->ButtonActionStart();
    Run(0.5f);
    EXPECT_EQ(Toast(), "Checking server.");
    // 0.5 s and 2.3 s make 2.8 s, just short of the three seconds. The next half second passes
    // them.
    Run(2.3f);
    EXPECT_FALSE(engine->quitRequested());
    Run(0.5f);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(Sent("auth/login"), 0);
}

TEST_F(LaunchTest, ABarredUserSeesTheReasonAndMayStartAgain) {
    replies["auth/login"] = R"({"status":"-66","result":{"USER_ID":"7","EXP":"\\uCC28\\uB2E8 cheat"}})";
    auto* intro = OpenIntro();
    Start(1);
    EXPECT_EQ(Toast(), "\xEC\xB0\xA8\xEB\x8B\xA8 cheat[7]");
    EXPECT_FALSE(intro->mIsActiveAction);
    EXPECT_EQ(Sent("userdata/getAll"), 0);

    // With an empty reason a fixed text takes its place. The second auth/state request shows that
    // the first refusal had released the start button.
    replies["auth/login"] = R"({"status":"-66","result":{"USER_ID":"7","EXP":""}})";
    Start(1);
    EXPECT_EQ(Sent("auth/state"), 2);
    EXPECT_EQ(Toast(), "BAD USER[7]");
}

// Each way the chain used to stop in silence now says so and gives the start button back.
TEST_F(LaunchTest, EveryDeadEndTellsThePlayerAndReleasesTheStartButton) {
    // Each case breaks one step by changing the fixture after its set-up. A reply erased from the
    // map is a request without an answer, which gives the same toast as an answer that lacks its
    // fields.
    struct Case {
        const char* name;
        std::function<void(LaunchTest&)> arrange;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"no state reply", [](LaunchTest& t) { t.replies.erase("auth/state"); },
         "The server did not answer. Please try again."},
        {"state without its fields", [](LaunchTest& t) { t.replies["auth/state"] = R"({"status":"1"})"; },
         "The server did not answer. Please try again."},
        {"no login reply", [](LaunchTest& t) { t.replies.erase("auth/login"); },
         "The server did not answer. Please try again."},
        {"login refused", [](LaunchTest& t) { t.replies["auth/login"] = R"({"status":"-4","message":"x"})"; },
         "Log-in failed. Please try again.[-4]"},
        {"event list refused",
         [](LaunchTest& t) { t.replies["event/getEventState"] = R"({"status":"-2","message":"db"})"; },
         "ERROR_EVENT[db]"},
        {"nickname cancelled", [](LaunchTest& t) { t.nickName.answer = false; },
         "A nickname is needed to start. Please try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and built again by hand, since all cases share one test body.
        // The change comes after SetUp, which would otherwise replace it with the default replies.
        TearDown();
        SetUp();
        c.arrange(*this);
        auto* intro = OpenIntro();
        Start(2);
        EXPECT_EQ(engine->activeScene(), "SceneIntro");
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_FALSE(intro->mIsActiveAction);
        // A cleared flag alone does not prove that the button works, so a second press has to send
        // one more request.
        const int before = Sent("auth/state");
        intro->ButtonActionStart();
        EXPECT_EQ(Sent("auth/state"), before + 1);
    }
}

// No step keeps its own clock: a request that never answers ends at the HTTP client's deadline.
TEST_F(LaunchTest, ARequestThatNeverAnswersEndsAtTheClientsDeadline) {
    held = {"userdata/getAll"};
    auto* intro = OpenIntro();
    Start(2);
    EXPECT_TRUE(intro->mIsActiveAction);
    // The deadline is read from the settings, so the test follows a change of that value. Two
    // seconds have passed, so the next run ends half a second before the deadline and the one
    // after it half a second past it.
    const auto deadline = static_cast<float>(csStaticGameSetting::Settings().requestTimeoutSeconds);
    Run(deadline - 2.5f, 0.5f);
    EXPECT_TRUE(intro->mIsActiveAction);
    Run(1, 0.5f);
    EXPECT_FALSE(intro->mIsActiveAction);
    EXPECT_EQ(Toast(), LO::String("Save_LoadFailed"));
}

// A failed load says so as soon as its answer is in, and the player may start again.
TEST_F(LaunchTest, AFailedLoadToastsAtOnceAndReleasesTheStartButton) {
    // Three kinds of bad answer: an empty one, a refusal by status, and a page that is not JSON.
    // All end in the same way.
    for (const char* reply : {"", R"({"status":"-2"})", "<html>bad gateway</html>"}) {
        SCOPED_TRACE(reply);
        RestartAnswering("userdata/getAll", reply);
        auto* intro = OpenIntro();
        Start(1);
        EXPECT_EQ(Toast(), LO::String("Save_LoadFailed"));
        // The toast must be the text and not its key, which would show if the texts were not
        // loaded yet.
        EXPECT_NE(Toast(), "Save_LoadFailed");
        EXPECT_FALSE(intro->mIsActiveAction);
        // After a failed load nothing may be uploaded and no nickname asked for. Taking the
        // failure for a new player would write over the data the server still holds.
        EXPECT_EQ(Sent("userdata/setAll"), 0);
        EXPECT_EQ(nickName.shown, 0);
        EXPECT_FALSE(engine->quitRequested());
    }
}

TEST_F(LaunchTest, AFatalLoadAnswerEndsTheRunWithItsText) {
    // These statuses end the run instead of offering another try, each with its own text. Status
    // -66 here quits the game, while the same status from the login releases the start button.
    for (const auto& [reply, key] : std::vector<std::pair<std::string, std::string>>{
             {R"({"status":"98"})", "Text_1_1824"},
             {R"({"status":"99"})", "Text_1_1826"},
             {R"({"status":"10001"})", "Text_1_1821"},
             {R"({"status":"-66","result":{}})", "Text_1_1825"}}) {
        SCOPED_TRACE(reply);
        RestartAnswering("userdata/getAll", reply);
        auto* intro = OpenIntro();
        Start(1);
        EXPECT_EQ(Toast(), LO::String(key));
        EXPECT_TRUE(intro->mIsActiveAction); // the run is ending: no new chain
        // Together with the second already run this makes 3.5 s, past the three seconds between
        // the toast and the quit.
        Run(2.5f);
        EXPECT_TRUE(engine->quitRequested());
        EXPECT_EQ(engine->activeScene(), "SceneIntro");
    }
}

// One "no data" answer for a player who has data: the refused null upload shows the player is not
// new; the data is loaded again and nothing of a new player is set up or uploaded over it.
TEST_F(LaunchTest, ARefusedFirstUploadLoadsTheHeldDataAndSetsUpNoNewPlayer) {
    // The counters tell the first load and the first upload from later ones: the first load
    // answers "no data", the next returns the held player.
    int getAlls = 0;
    int setAlls = 0;
    const std::string held =
        R"({"status":"1","result":{"VERSION":"3","DATA":{"IntroSceneState":"Y","OpenHeroButtonSlot_0":"Y","TutorialSate":"Y","UserNickName":"Kept","PLAYER_GOLD":"900"}}})";
    // This handler takes the place of the fixture's, so it has to look up the usual replies itself
    // for the paths it does not treat specially. Without that the login and the later steps would
    // get no answer.
    http->setHandler([&](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
        const std::string path = Path(request.url);
        if (path == "userdata/getAll")
            return eng::HttpAnswer::reply(200, ++getAlls == 1 ? R"({"status":"4"})" : held);
        // Only the first upload is the new player's; the town's daily boards upload what they pay.
        if (path == "userdata/setAll" && ++setAlls == 1) {
            // The first upload of a player believed to be new carries the text null and no data.
            // The server refuses it with -3, which is the sign that data exists.
            EXPECT_EQ(eng::urlUnescape(request.field("userdata")), "null");
            return eng::HttpAnswer::reply(200, R"({"status":"-3"})");
        }
        auto it = replies.find(path);
        if (it == replies.end()) return std::nullopt;
        return eng::HttpAnswer::reply(200, it->second);
    });
    OpenIntro();
    Start();
    EXPECT_EQ(engine->activeScene(), "SceneHouse");
    // The second load is the repeated one. With it the nickname is the held one, the gold is
    // untouched and no new-player mark is set.
    EXPECT_EQ(getAlls, 2);
    EXPECT_EQ(nickName.shown, 0);
    EXPECT_EQ(Value("TutorialSate"), "Y");
    EXPECT_EQ(Value("UserNickName"), "Kept");
    EXPECT_EQ(Value("PLAYER_GOLD"), "900");
    EXPECT_EQ(Value("NewPlayerState"), "");
}

TEST_F(LaunchTest, AFailedClockToastsAndQuits) {
    // Both time requests fail. Unlike a failed login, this does not give the start button back but
    // closes the game after the toast.
    replies.erase("util/timestamp");
    replies.erase("util/time");
    OpenIntro();
    Start(2);
    EXPECT_EQ(Toast(), "Could not get the server time. The game will close.");
    Run(3);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(LaunchTest, AFailedChatLoadSaysSoAndStillOpensTheFirstScene) {
    for (const char* reply : {"", R"({"status":"-2","message":"database error"})"}) {
        SCOPED_TRACE(reply);
        RestartAnswering("chatting/getRecentChatContainerGuild", reply);
        OpenIntro();
        // The chat is the one step here whose failure does not stop the chain: the toast shows
        // while the intro is still open, and the first scene follows within the next three
        // seconds.
        Start(1.5f);
        EXPECT_EQ(engine->activeScene(), "SceneIntro");
        EXPECT_EQ(Toast(), "The chat could not be loaded.");
        EXPECT_TRUE(RunUntilScene("SceneStory", 3));
    }
}

TEST_F(LaunchTest, EventsAreStoredWithTheirDatesAndUnlistedFlagsStayOff) {
    // The first event is a known one, the second has a key made up for the test. Both are stored
    // as "Y" with their dates under the key plus _EVENT_START and _EVENT_END; a known event
    // missing from the list is written as "N".
    replies["event/getEventState"] =
        R"({"status":"1","game_event":[{"EVENT_KEY":"GAME_EVENT_XMAS","EVENT_START":"2024-12-20 09:00:00","EVENT_END":"2024-12-31 09:00:00"},{"EVENT_KEY":"EVENT_NEW_THING","EVENT_START":"a","EVENT_END":"b"}]})";
    OpenIntro();
    Start();
    EXPECT_EQ(Value("GAME_EVENT_XMAS"), "Y");
    EXPECT_EQ(Value("GAME_EVENT_XMAS_EVENT_START"), "2024-12-20 09:00:00");
    EXPECT_EQ(Value("EVENT_NEW_THING"), "Y");
    EXPECT_EQ(Value("EVENT_NEW_THING_EVENT_END"), "b");
    EXPECT_EQ(Value("GAME_EVENT_NEWYEAR"), "N");
}

TEST_F(LaunchTest, AServerDateIsKeptOnlyWhenItLooksLikeADate) {
    // An empty date and one without dashes. Neither may replace the date that came with the player
    // data.
    for (const char* date : {"", "20241224"}) {
        SCOPED_TRACE(date);
        TearDown();
        SetUp();
        ServerHolds(
            R"({"CURRENT_PLAYER_SERVER_TIME":"2024-01-01","OpenHeroButtonSlot_0":"Y","TutorialSate":"Y"})");
        replies["util/time"] = std::string(R"({"status":"1","DATE_TIME":"2024-12-24 09:26:40","DATE":")") +
                               date + R"(","TIMESTAMP_STRING":"1735000000"})";
        OpenIntro();
        Start();
        EXPECT_EQ(Value("CURRENT_PLAYER_SERVER_TIME"), "2024-01-01");
    }
}

TEST_F(LaunchTest, ANewPlayerGetsTheStartingValuesAndFirstHeroesAfterAFewTenthsOfASecond) {
    // A finished slot purchase but an unfinished tutorial still counts as new.
    ServerHolds(R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"","PLAYER_GOLD":"5000","PLAYER_GEM":"70",)"
                R"("UserNickName":"Ann","Black_Honor_Count":"Count_1"})");
    // Holding the chat keeps the chain from leaving the intro, so the values can be looked at
    // between the two parts of the set-up.
    held = {"chatting/getRecentChatContainerGuild"};
    auto* intro = OpenIntro();
    intro->ButtonActionStart();
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Run until the set-up has begun: the wallet is cleared at once, the rest follows 0.3 s later.
    for (int i = 0; i < 100 && Value("NewPlayerState") != "Y"; ++i)
        engine->step(0.02f);
    ASSERT_EQ(Value("NewPlayerState"), "Y");
    EXPECT_TRUE(intro->mIsFirst);
    // The stored 5000 gold and 70 gems are gone at once, while the map and the heroes are not
    // there yet.
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD), BigAmount(0));
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM), BigAmount(0));
    EXPECT_EQ(Value("MapNumber"), "");
    EXPECT_FALSE(csPlayerInfoManager::GetInstance()->HaveHeroState("Hero_30"));
    // 0.2 s is still within the delay of 0.3 s; the second 0.2 s goes past it.
    Run(0.2f, 0.02f);
    EXPECT_EQ(Value("MapNumber"), "");
    Run(0.2f, 0.02f);

    EXPECT_EQ(Value("MapNumber"), "Number_1");
    EXPECT_EQ(Value("AgoMapNumber"), "Number_0");
    EXPECT_EQ(Value("MapState_0"), "Battle");
    EXPECT_EQ(Value("OpenHeroButtonSlotCount"), "Count_4");
    EXPECT_EQ(Value("OpenHeroButtonSlot_3"), "Y");
    EXPECT_EQ(Value("StorySceneNumber"), "Number_1");
    EXPECT_EQ(Value("QuestSlotOpen_Count"), "Count_3");
    // The tutorial stays unfinished, so a player who stops here is treated as new again at the
    // next start.
    EXPECT_EQ(Value("TutorialSate"), "");
    EXPECT_EQ(wallet->GetItemCount("YearDrovel"), BigAmount(700000));
    EXPECT_EQ(wallet->GetItemCount("QuestCount"), BigAmount(8));
    EXPECT_EQ(wallet->GetItemCount("Arbeit_Count_1"), BigAmount(40));
    EXPECT_NE(Value("Black_Honor_Count"), "Count_1"); // always a fresh black market
    auto* roster = csPlayerInfoManager::GetInstance();
    for (const char* hero : {"Hero_30", "Hero_36"}) {
        SCOPED_TRACE(hero);
        EXPECT_EQ(roster->GetHeroInfo(hero, "Level"), "1");
        EXPECT_EQ(roster->GetHeroInfo(hero, "State"), "Slot");
        EXPECT_EQ(roster->GetHeroInfo(hero, "BattleState"), "Ready");
        EXPECT_EQ(roster->GetHeroInfo(hero, "HeroLockState"), "UnLock");
        EXPECT_EQ(Value(std::string("CurrentHp_") + hero), "100");
    }
    // Exactly the two first heroes, both already placed on the bar and ready for battle.
    EXPECT_EQ(roster->GetJsonHeroInfo().size(), 2u);
    EXPECT_EQ(nickName.shown, 0); // the nickname is already set
}

// Empty data leads to the story and finished basics lead to the town. A cleared first heaven stage
// leads once to the animated story: going there stores StoryState_8, and with that value present
// the town opens again.
TEST_F(LaunchTest, TheFirstSceneFollowsThePlayersProgress) {
    const char* done = R"("OpenHeroButtonSlot_0":"Y","TutorialSate":"Y")";
    const std::string heaven = std::string("{") + done + R"(,"HeavenStage_1_Claer":"Y"})";
    const std::string heavenSeen =
        std::string("{") + done + R"(,"HeavenStage_1_Claer":"Y","StoryState_8":"Y"})";
    const std::string returning = std::string("{") + done + "}";
    const std::vector<std::pair<std::string, std::string>> runs = {{"{}", "SceneStory"},
                                                                   {returning, "SceneHouse"},
                                                                   {heaven, "SceneStory_Animation"},
                                                                   {heavenSeen, "SceneHouse"}};
    for (const auto& [data, scene] : runs) {
        SCOPED_TRACE(data);
        TearDown();
        SetUp();
        ServerHolds(data);
        OpenIntro();
        Start();
        EXPECT_EQ(engine->activeScene(), scene);
        if (scene == "SceneStory_Animation") {
            // The chain writes both values itself, which is what makes this detour happen once.
            EXPECT_EQ(Value("StoryState_8"), "Y");
            EXPECT_EQ(Value("StorySceneNumber"), "Number_9");
        }
        if (scene != "SceneStory") {
            EXPECT_EQ(Value("PvpState"), "N");
        }
    }
}

TEST_F(LaunchTest, AReturningPlayerKeepsTheBlackMarketAndHearsTheChatOldestFirst) {
    // The black market values are present and must be kept, while the battle count is reset.
    // Class__MaxLevelPlus is an old key whose 4 has to move to Class_C_MaxLevelPlus.
    ServerHolds(R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y","Black_Honor_Count":"Count_6000",)"
                R"("Black_Gem_Count":"Count_40","BattleHeroCount":"Count_3","Class__MaxLevelPlus":"4"})");
    // The server lists the newest line first, so the chain reads it backwards. Here that gives
    // user 1, then user 3; user 2 is blocked and dropped.
    replies["chatting/getRecentChatContainerGuild"] =
        R"({"status":"1","normalChat":[{"USER_ID":"3","USER_NICK":"\\uAC00","VEVIV_POINT":"9","MESSAGE_TYPE":"N","USER_MESSAGE":"new","CREATE_DT":"d3"},)"
        R"({"USER_ID":"2","USER_NICK":"Bad","USER_MESSAGE":"spam"},)"
        R"({"USER_ID":"1","USER_NICK":"Old","USER_MESSAGE":"first"}],"guildChat":[{"USER_ID":"5"}]})";
    chat.blocked = {"2"};
    OpenIntro();
    Start();
    EXPECT_EQ(engine->activeScene(), "SceneHouse");
    EXPECT_EQ(Value("Black_Honor_Count"), "Count_6000");
    EXPECT_EQ(Value("Black_Gem_Count"), "Count_40");
    EXPECT_EQ(Value("BattleHeroCount"), "Count_0");
    EXPECT_EQ(Value("MapState_11"), "Ready");
    // The count is moved and not copied: the new key holds 4 and the old one 0, so a later start
    // cannot add it twice.
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("Class_C_MaxLevelPlus"), BigAmount(4));
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("Class__MaxLevelPlus"), BigAmount(0));
    EXPECT_EQ(nickName.shown, 0);

    // Three lines less the blocked one. The guild entry is not among these messages.
    ASSERT_EQ(chat.messages.size(), 2u);
    EXPECT_EQ(*chat.messages[0].Find("UserID"), "1");
    EXPECT_EQ(*chat.messages[0].Find("MessageType"), "Old"); // no type: the nickname stands in
    // A line without points counts as 0, and one without a date gets an empty text.
    EXPECT_EQ(*chat.messages[0].Find("vevivPoint"), "0");
    EXPECT_EQ(*chat.messages[0].Find("CREATE_DT"), "");
    // The nickname was escaped twice in the reply, so this also shows that chat texts go through
    // the second decoding.
    EXPECT_EQ(*chat.messages[1].Find("UserNick"), "\xEA\xB0\x80");
    EXPECT_EQ(*chat.messages[1].Find("UserMessage"), "new");
}

TEST_F(LaunchTest, AReturningPlayerWithoutABlackMarketGetsOne) {
    ServerHolds(R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y"})");
    // Fixes the random draws of the black market set-up, so its prices and boxes can be compared
    // exactly. A draw added, removed or moved in that set-up shifts the numbers and changes the
    // values below.
    engine->random().scriptInts({2, 7, 0, 1, 2});
    OpenIntro();
    Start();
    EXPECT_EQ(Value("Black_Honor_Count"), "Count_9000");
    EXPECT_EQ(Value("Black_Gem_Count"), "Count_80");
    EXPECT_EQ(Value("Black_Box_Type_0"), "Devil");
    EXPECT_EQ(Value("Black_Box_Type_1"), "Angel");
    EXPECT_EQ(Value("Black_Box_Type_2"), "Hero");
    EXPECT_EQ(Value("BlackMarket_Slot_1"), "N");
}

// ---- requests sent together ----

const char* const kReturning =
    R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y","TimeTableKeyList":{"Respawn_Kept":"1735009999"}})";
const char* const kOneChatLine =
    R"({"status":"1","normalChat":[{"USER_ID":"3","USER_NICK":"Bo","USER_MESSAGE":"hi"}],"guildChat":[]})";
const char* const kXmas =
    R"({"status":"1","game_event":[{"EVENT_KEY":"GAME_EVENT_XMAS","EVENT_START":"s","EVENT_END":"e"}]})";

// Once the login is in, everything that needs only the login goes out beside the player data, a
// few at a time, and nothing of it is read before the player data, which comes last.
TEST_F(LaunchTest, TheRequestsAfterTheLoginGoTogetherAndAreReadInTheirStepsOrder) {
    ServerHolds(kReturning);
    replies["chatting/getRecentChatContainerGuild"] = kOneChatLine;
    replies["event/getEventState"] = kXmas;
    held = {"userdata/getAll"};
    std::size_t mostInFlight = 0;
    http->setHandler(
        [this, &mostInFlight](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
            // The request being handled is not in the waiting list yet, so one is added for it.
            // The highest value seen is the number of requests open at once.
            mostInFlight = std::max(mostInFlight, http->waiting().size() + 1);
            const std::string path = Path(request.url);
            if (path == "userdata/getAll") return eng::HttpAnswer::hold();
            auto it = replies.find(path);
            if (it == replies.end()) return std::nullopt;
            return eng::HttpAnswer::reply(200, it->second);
        });
    auto* intro = OpenIntro();
    Start(1);
    // util/time appears twice: first with the stamp for the clock, later for the server date. The
    // list gives the order of sending, with the player data in front.
    const std::vector<std::string> together = {"userdata/getAll", "util/timestamp",
                                               "util/time",       "event/getEventState",
                                               "util/time",       "chatting/getRecentChatContainerGuild"};
    const auto& sent = http->requests();
    // Guards the loop below, which steps back from the end by the length of the expected list.
    ASSERT_GE(sent.size(), together.size());
    std::vector<std::string> last;
    for (auto it = sent.end() - static_cast<long>(together.size()); it != sent.end(); ++it) {
        last.push_back(Path(it->url));
        // Every one went out with the login's token, as when each step asked for itself.
        EXPECT_EQ(it->header("accesstoken"), "tok") << it->url;
    }
    EXPECT_EQ(last, together);
    // The player data is held for the whole time and takes one place; the requests sent ahead
    // share the kAheadAtOnce others.
    EXPECT_EQ(mostInFlight, 1u + csIntroGameController::kAheadAtOnce);
    ASSERT_EQ(http->waiting().size(), 1u);

    // Every reply but the player data is in by now, yet none may have been used: no chat line, no
    // date and no started clock.
    EXPECT_TRUE(chat.messages.empty());
    EXPECT_EQ(Value("CURRENT_PLAYER_SERVER_TIME"), "");
    EXPECT_FALSE(csZavikTimeSyncManager::GetInstance()->mIsInit);
    EXPECT_TRUE(intro->mIsActiveAction);
    const std::size_t sentBefore = http->requests().size();
    // Lets the chain go on. All later replies are there already, so the town has to open within a
    // few seconds.
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, replies["userdata/getAll"])));
    EXPECT_TRUE(RunUntilScene("SceneHouse", 3));

    // Read after the load: had any reply been taken before it, the loaded data would have
    // replaced what it wrote.
    EXPECT_EQ(Value("GAME_EVENT_XMAS"), "Y");
    EXPECT_EQ(Value("CURRENT_PLAYER_SERVER_TIME"), "2024-12-24");
    // This key comes from the time table inside the player data, so the clock was started after
    // the load and took over what the load had brought.
    EXPECT_TRUE(csZavikTimeSyncManager::GetInstance()->IsContainsKey_DestTime("Respawn_Kept"));
    ASSERT_EQ(chat.messages.size(), 1u);
    EXPECT_EQ(*chat.messages[0].Find("UserMessage"), "hi");
    // Nothing was asked a second time (the new game day asks for the events on its own).
    for (std::size_t i = sentBefore; i < http->requests().size(); ++i) {
        const std::string path = Path(http->requests()[i].url);
        EXPECT_TRUE(path != "util/timestamp" && path != "util/time" &&
                    path != "chatting/getRecentChatContainerGuild")
            << path;
    }
}

// What the player sees when the chain stops, asked ahead or step by step; the replies of later
// steps come first, so a later reply read out of turn would show.
struct LaunchOutcome {
    std::string toast;
    std::string scene;
    // True when the chain ended in the intro with the start button still blocked.
    bool active = false;
    bool quit = false;
    std::string xmas;
    std::string serverDate;
    std::size_t chatLines = 0;
    // The default comparison covers all the fields, so a field added later takes part without
    // further work.
    bool operator==(const LaunchOutcome&) const = default;
};

// Lets GoogleTest print both outcomes when they differ. It has to stay in the namespace of
// LaunchOutcome to be found.
std::ostream& operator<<(std::ostream& out, const LaunchOutcome& o) {
    return out << "{toast '" << o.toast << "', scene " << o.scene << ", active " << o.active << ", quit "
               << o.quit << ", xmas '" << o.xmas << "', date '" << o.serverDate << "', chat " << o.chatLines
               << "}";
}

TEST_F(LaunchTest, EveryStopOfTheChainIsTheSameWhetherItsRequestsWentTogetherOrNot) {
    struct Case {
        const char* name;
        std::function<void(LaunchTest&)> arrange;
        std::string toast;
        const char* scene;
        /// The toast is a text key, read once the texts are loaded.
        bool keyed = false;
    };
    // The second date-time request (the server date's) fails where its path gets two answers.
    auto secondTimeFails = [](LaunchTest& t) { t.replies["util/time#2"] = ""; };
    const std::vector<Case> cases = {
        {"all well", [](LaunchTest&) {}, "", "SceneHouse"},
        {"player data refused", [](LaunchTest& t) { t.replies["userdata/getAll"] = R"({"status":"-2"})"; },
         "Save_LoadFailed", "SceneIntro", true},
        {"player data fatal", [](LaunchTest& t) { t.replies["userdata/getAll"] = R"({"status":"98"})"; },
         "Text_1_1824", "SceneIntro", true},
        {"no stamp", [](LaunchTest& t) { t.replies.erase("util/timestamp"); },
         "Could not get the server time. The game will close.", "SceneIntro"},
        {"event list refused",
         [](LaunchTest& t) { t.replies["event/getEventState"] = R"({"status":"-2","message":"db"})"; },
         "ERROR_EVENT[db]", "SceneIntro"},
        {"no server date", secondTimeFails, "The server did not answer. Please try again.", "SceneIntro"},
        {"chat refused",
         [](LaunchTest& t) { t.replies["chatting/getRecentChatContainerGuild"] = R"({"status":"-2"})"; },
         "The chat could not be loaded.", "SceneHouse"},
    };
    std::string expected;
    // Plays one case from a fresh fixture, with the requests sent ahead or one by one, and
    // collects what the player would see. It also stores the expected toast in the variable
    // outside.
    auto play = [this, &expected](const Case& c, bool ahead) {
        TearDown();
        SetUp();
        ServerHolds(kReturning);
        replies["event/getEventState"] = kXmas;
        replies["chatting/getRecentChatContainerGuild"] = kOneChatLine;
        // The later a step, the sooner its reply.
        polls = {{"userdata/getAll", 6},
                 {"util/timestamp", 5},
                 {"util/time", 4},
                 {"event/getEventState", 3},
                 {"chatting/getRecentChatContainerGuild", 1}};
        // Comes after the default replies and delays, so that a case can replace them.
        c.arrange(*this);
        int times = 0;
        http->setHandler([this, &times](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
            std::string path = Path(request.url);
            if (path == "util/time" && ++times == 2 && replies.count("util/time#2")) path = "util/time#2";
            auto it = replies.find(path);
            if (it == replies.end() || it->second.empty()) return std::nullopt;
            auto answer = eng::HttpAnswer::reply(200, it->second);
            // The delay is looked up by the real path, because path may have been changed to the
            // #2 name, which has no delay.
            if (auto delay = polls.find(Path(request.url)); delay != polls.end())
                answer.afterPolls(delay->second);
            return answer;
        });
        // The mode is chosen between opening the intro and pressing start, before the chain sends
        // anything.
        OpenIntro()->mAsksAhead = ahead;
        csIntroGameController::GetInstance()->ButtonActionStart();
        LaunchOutcome o;
        // At most 60 frames of 0.1 s, or 6 s, and fewer when the game quits. A chain that hangs
        // therefore ends the loop and shows up as a difference.
        for (int frame = 0; frame < 60 && !engine->quitRequested(); ++frame) {
            engine->step(0.1f);
            // What the town shows once it opens is not the chain's.
            if (o.toast.empty() && engine->activeScene() == "SceneIntro") {
                o.toast = Toast();
                // The key is turned into its text here, while the toast is showing, since the
                // texts are loaded during the run and a later SetUp starts over.
                if (!o.toast.empty()) expected = c.keyed ? LO::String(c.toast) : c.toast;
            }
        }
        o.scene = engine->activeScene();
        auto* intro = csIntroGameController::GetInstance();
        // The controller may be gone once another scene is open, so the pointer and the scene are
        // checked before the flag is read.
        o.active = intro && o.scene == "SceneIntro" && intro->mIsActiveAction;
        o.quit = engine->quitRequested();
        o.xmas = Value("GAME_EVENT_XMAS");
        o.serverDate = Value("CURRENT_PLAYER_SERVER_TIME");
        o.chatLines = chat.messages.size();
        return o;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expected.clear();
        const LaunchOutcome stepByStep = play(c, false);
        const LaunchOutcome together = play(c, true);
        // The step-by-step run is the measure. The toast and scene are then also compared with the
        // table, because two runs that are wrong in the same way would still be equal.
        EXPECT_EQ(together, stepByStep);
        EXPECT_EQ(together.toast, c.toast.empty() ? "" : expected);
        if (c.keyed) {
            // If the key had no text, both sides of the toast check would hold the bare key and
            // agree; this rules that out.
            EXPECT_NE(expected, c.toast);
        }
        EXPECT_EQ(together.scene, c.scene);
    }
}

// ---- map repair ----

struct RepairCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;
    // The values expected after the repair. An empty text means that the key must have stayed
    // unset.
    std::vector<std::pair<std::string, std::string>> after;
};

class MapRepairTest : public PlayerValuesTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(MapRepairTest, SendsThePlayerBackToANormalMap) {
    for (const auto& [key, value] : GetParam().before)
        Set(key, value);
    // The repair is static and works on stored values alone, so it runs here without an intro or a
    // server.
    csIntroGameController::RepairMapProgress();
    for (const auto& [key, value] : GetParam().after)
        EXPECT_EQ(Value(key), value) << key;
}

// From a low earlier map the player goes on to the next one: map 8 from 4 marks MapState_4
// "Battle", leads to map 5 at stage 1 and puts MapState_7 back to "Ready". From 10, 19 or 33 the
// way leads to map 1. Map 11 leaves MapState_10 at "Wait" unless the earlier map is 10 itself. A
// map already in the normal range, such as 3, stays untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapRepairTest,
    ::testing::Values(
        RepairCase{"Map11FromTen",
                   {{"MapNumber", "Number_11"}, {"AgoMapNumber", "Number_10"}},
                   {{"MapState_10", "Battle"}, {"MapNumber", "Number_1"}, {"StageNumber", "Number_1"}}},
        RepairCase{"Map11FromFour",
                   {{"MapNumber", "Number_11"}, {"AgoMapNumber", "Number_4"}},
                   {{"MapState_10", "Wait"}, {"MapState_4", "Battle"}, {"MapNumber", "Number_5"}}},
        RepairCase{"Map8FromFour",
                   {{"MapNumber", "Number_8"}, {"AgoMapNumber", "Number_4"}, {"MapState_7", "Battle"}},
                   {{"MapState_4", "Battle"},
                    {"MapNumber", "Number_5"},
                    {"StageNumber", "Number_1"},
                    {"MapState_7", "Ready"}}},
        RepairCase{"Map7FromTwo",
                   {{"MapNumber", "Number_7"}, {"AgoMapNumber", "Number_2"}},
                   {{"MapState_2", "Battle"}, {"MapNumber", "Number_3"}, {"MapState_6", "Ready"}}},
        RepairCase{"Map30FromNineteen",
                   {{"MapNumber", "Number_30"}, {"AgoMapNumber", "Number_19"}},
                   {{"MapState_19", "Battle"}, {"MapNumber", "Number_1"}, {"MapState_6", ""}}},
        RepairCase{"Map12FromThirtyThree",
                   {{"MapNumber", "Number_12"}, {"AgoMapNumber", "Number_33"}},
                   {{"MapState_33", "Battle"}, {"MapNumber", "Number_1"}}},
        RepairCase{"NormalMapUntouched",
                   {{"MapNumber", "Number_3"}, {"AgoMapNumber", "Number_1"}, {"StageNumber", "Number_4"}},
                   {{"MapNumber", "Number_3"}, {"StageNumber", "Number_4"}, {"MapState_1", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Map 11 from index 10: written "Wait", then "Battle" by the repair, then "Wait" again.
TEST_F(LaunchTest, MapStateTenEndsWaitingAfterTheWholeSetUp) {
    ServerHolds(
        R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y","MapNumber":"Number_11","AgoMapNumber":"Number_10"})");
    OpenIntro();
    Start();
    // The repair on its own leaves "Battle" here, as the case Map11FromTen shows. The value "Wait"
    // depends on a step of the set-up that runs after the repair, so the two must keep their
    // order.
    EXPECT_EQ(Value("MapState_10"), "Wait");
    EXPECT_EQ(Value("MapNumber"), "Number_1");
}

} // namespace
} // namespace launch_test
