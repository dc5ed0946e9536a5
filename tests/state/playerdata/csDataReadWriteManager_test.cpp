/*
 * Drives the player data store against scripted server answers and a clock stepped by hand, and
 * pins what it sends, keeps, drops and shows. Apart from the key test, each test builds a
 * PlayerDataRun, moves time with Step or RunHalves and reads back requests, logs, the toast or the
 * quit flag. Accepted writes land in the whole object, sent as userdata/setAll, and in a set of
 * changed keys, sent as userdata/setElements. Writes count only once the load has succeeded, so
 * most tests call Load first, then ZeroClocks where exact upload times matter. A fatal status
 * stops the saving, shows a text and quits two seconds later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/links/PlayerDataUpload.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Choice.h"
#include "core/text/LO.h"
#include "engine/Input.h"
#include "engine/Widgets.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/PlayerDataRun.h"

using namespace player_data_test;

namespace {

// A missing key and a dropped write both read back as an empty string, so the tests compare with
// "" to show that nothing was stored.
std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}

} // namespace

// ---- the key test ----

struct KeyCase {
    const char* key;
    bool accepted;
};

class csDataReadWriteManagerKeyTest : public ::testing::TestWithParam<KeyCase> {};

// A key is refused when it is blank, or when everything after its first character reads as a
// 32-bit whole number, with a sign and surrounding white space allowed. "7" passes because nothing
// follows its first character, while "11" is refused because a 1 does.
TEST_P(csDataReadWriteManagerKeyTest, RefusesBlankKeysAndOneCharacterBeforeANumber) {
    EXPECT_EQ(Store::IsEnableSaveKey(GetParam().key), GetParam().accepted)
        << "key [" << GetParam().key << "]";
}

// The edges of the number rule: A2147483647 is refused because the rest fits in 32 bits,
// A2147483648 is one too large, so it is no number and passes. "x- 3" passes because a space parts
// the sign from the digit. The first character may take several bytes: three UTF-8 bytes followed
// by 1 are refused. That literal is split in two because a hex escape takes in every hex digit
// after it and would swallow the 1.
INSTANTIATE_TEST_SUITE_P(Keys, csDataReadWriteManagerKeyTest,
                         ::testing::Values(KeyCase{"", false}, KeyCase{" ", false}, KeyCase{"   ", false},
                                           KeyCase{"A", true}, KeyCase{"7", true}, KeyCase{"AB", true},
                                           KeyCase{"PLAYER_GOLD", true}, KeyCase{"Hero_1", true},
                                           KeyCase{"A1", false}, KeyCase{"A12", false}, KeyCase{"11", false},
                                           KeyCase{" 1", false}, KeyCase{"x-3", false}, KeyCase{"x+3", false},
                                           KeyCase{"x 3", false}, KeyCase{"x3 ", false},
                                           KeyCase{"x\t3", false}, KeyCase{"x- 3", true},
                                           KeyCase{"x3a", true}, KeyCase{"x1.5", true}, KeyCase{"x1 2", true},
                                           KeyCase{"A2147483647", false}, KeyCase{"A-2147483648", false},
                                           KeyCase{"A2147483648", true}, KeyCase{"A99999999999", true},
                                           KeyCase{"\xea\xb0\x80"
                                                   "1",
                                                   false},
                                           KeyCase{"\xea\xb0\x80\xeb\x82\x98", true}));

// Both the string and the JSON setter check the key, and a refusal leaves neighbouring good writes
// alone. A single letter is the shortest key that gets through.
TEST(csDataReadWriteManager, ARefusedKeyIsReportedAndNotStored) {
    PlayerDataRun run;
    run.Load();
    run.store()->SetStringData("A1", "v");
    run.store()->SetJsonData(" ", JSONObject::Parse(R"({"n":"1"})"));
    run.store()->SetStringData("A", "one letter");
    run.Step(2, 0.5f);

    EXPECT_EQ(Value("A1"), "");
    EXPECT_FALSE(run.store()->mInfoJson.HasField(" "));
    EXPECT_EQ(Value("A"), "one letter");
    // Both refusals write the same local line, but the client logs sent to the server carry
    // different tags, so they are checked apart. In the second one the text is the one-space key,
    // then " - ", then the JSON.
    EXPECT_EQ(run.LogLines("잘못된 키값으로 저장시도"), 2);
    EXPECT_EQ(run.ClientLogs("SetStringData"), std::vector<std::string>{"A1 - v"});
    EXPECT_EQ(run.ClientLogs("잘못된 키값"), std::vector<std::string>{R"(  - {"n":"1"})"});
    // A refused key must stay out of the changed set too, or the next part upload would carry it
    // to the server.
    EXPECT_EQ(run.store()->mChangedDataJson.ToString(), R"({"A":"one letter"})");
}

// ---- writes before the load and after a fatal status ----

TEST(csDataReadWriteManager, WritesBeforeTheLoadAreDroppedWithoutAWord) {
    // The check for a finished load comes before the key check: even A1, which would be refused
    // and reported after a load, leaves no log here.
    PlayerDataRun run;
    csPlayerSecure::GetInstance()->SetString("PLAYER_GOLD", "5");
    run.store()->SetStringData("A1", "bad key too");
    run.store()->SetJsonData("HeroList", JSONObject::Parse("[]"));
    run.Step(2, 0.5f);
    EXPECT_EQ(Value("PLAYER_GOLD"), "");
    // The object is JSON null before the load, not an empty object. The first upload of a new
    // player relies on this to send null.
    EXPECT_EQ(run.store()->mInfoJson.ToString(), "null");
    EXPECT_EQ(run.LogLines("잘못된 키값"), 0);
    EXPECT_TRUE(run.Sent("log/setClient").empty());

    // The early write was discarded, not queued, so a later load does not bring it back.
    run.Load();
    EXPECT_EQ(Value("PLAYER_GOLD"), "");
}

TEST(csDataReadWriteManager, WritesAfterAFatalStatusAreDropped) {
    PlayerDataRun run;
    // The load is answered normally and only the part upload gets the fatal 98, so the store is in
    // its saving state before it stops.
    run.answers["userdata/setElements"] = R"({"status":"98"})";
    run.Load();
    run.ZeroClocks();
    csPlayerSecure::GetInstance()->SetString("Before", "Y");
    // The part upload leaves at 10 s and its answer is in by 11 s, which is when the state changes
    // to Stop.
    run.RunHalves(11);
    ASSERT_EQ(run.store()->mMachineState, Store::SaveMachineState_Stop);

    csPlayerSecure::GetInstance()->SetString("After", "Y");
    run.store()->SetStringData("A1", "bad");
    // Stopping does not wipe what is held: the value written while saving ran stays readable, and
    // only later writes are dropped. A bad key is then dropped without a report, as before the
    // load.
    EXPECT_EQ(Value("Before"), "Y");
    EXPECT_EQ(Value("After"), "");
    EXPECT_EQ(run.LogLines("잘못된 키값"), 0);
}

// ---- the load ----

TEST(csDataReadWriteManager, LoadTakesTheServersObjectAndKeepsTheListenersWrites) {
    PlayerDataRun run;
    run.answers["userdata/getAll"] =
        R"({"status":"1","result":{"VERSION":"7","DATA":{"IntroSceneState":"Y","PLAYER_GOLD":"120","HeroList":[{"Key":"Hero_1"}]}}})";
    // The version reads "0" both when none has been set and when it is set to an empty string.
    EXPECT_EQ(Store::GetCurrentUserDataVersion(), "0");
    Store::SetCurrentUserDataVersion("");
    EXPECT_EQ(Store::GetCurrentUserDataVersion(), "0");

    std::string goldInListener;
    int answers = 0;
    // The listener runs after the server's data is in place, so it can read the gold, and after
    // writing is open, so its own FirstLogin is kept. It must be called once only.
    run.store()->TryToStartSaveManager([&](Store::ResultType result, const std::string&) {
        ++answers;
        EXPECT_EQ(result, Store::ResultType_Success);
        goldInListener = Value("PLAYER_GOLD");
        csPlayerSecure::GetInstance()->SetString("FirstLogin", "Y");
    });
    run.Step(3, 0.5f);

    ASSERT_EQ(answers, 1);
    EXPECT_EQ(goldInListener, "120");
    EXPECT_EQ(Value("FirstLogin"), "Y");
    // HeroList was loaded, but it is an array, and reading it as a string gives an empty one.
    EXPECT_EQ(Value("HeroList"), "");
    EXPECT_EQ(Store::GetCurrentUserDataVersion(), "7");
    EXPECT_EQ(run.LogLines("전체 데이터를 불러왔다."), 1);
    // The periods of the run's default option rows: 10 s for part uploads and 60 s for whole ones.
    // The timed tests that set no option table of their own count on these numbers.
    EXPECT_EQ(run.store()->mSave_Time, 10.0f);
    EXPECT_EQ(run.store()->mTotal_Save_Time, 60.0f);

    run.ZeroClocks();
    run.RunHalves(10);
    const auto parts = run.Sent("userdata/setElements");
    ASSERT_EQ(parts.size(), 1u);
    // Values that came from the server do not count as changes. Only the listener's write goes up,
    // and it carries the version number the load brought.
    EXPECT_EQ(parts[0].field("elements"), R"({"FirstLogin":"Y"})");
    EXPECT_EQ(parts[0].header("dataversion"), "7");
}

// Status 4 to userdata/getAll means the server has no data. The store then uploads its null object
// and holds back the listener until that upload is answered, so a player counts as new only when
// the server has agreed.
TEST(csDataReadWriteManager, ANewPlayersFirstUploadCarriesNullAndThenSavingStarts) {
    PlayerDataRun run;
    run.answers["userdata/getAll"] = R"({"status":"4","result":{}})";
    // Holding the answer keeps the store between the two steps, where the state must still be Stop
    // and the listener must not have been called.
    run.held = {"userdata/setAll"};
    bool answered = false;
    run.store()->TryToStartSaveManager([&](Store::ResultType result, const std::string&) {
        EXPECT_EQ(result, Store::ResultType_Success);
        answered = true;
    });
    run.Step(3, 0.5f);

    const auto uploads = run.Sent("userdata/setAll");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(PlayerDataRun::UserData(uploads[0]), "null");
    EXPECT_FALSE(answered);
    EXPECT_EQ(run.store()->mMachineState, Store::SaveMachineState_Stop);

    ASSERT_TRUE(run.http->answerHeld(eng::HttpAnswer::reply(200, R"({"status":"1"})")));
    run.Step(2, 0.5f);
    EXPECT_TRUE(answered);
    EXPECT_EQ(run.store()->mMachineState, Store::SaveMachineState_Ing);
    // A write right after the answer shows that the store accepts data although the server sent
    // none.
    csPlayerSecure::GetInstance()->SetString("UserNickName", "Rookie");
    EXPECT_EQ(Value("UserNickName"), "Rookie");
}

// One "no data" answer for a player who has data: the server refuses the null upload (-3), so the
// player is not new and the data is asked for again.
TEST(csDataReadWriteManager, ARefusedFirstUploadMeansThePlayerIsNotNewAndLoadsAgain) {
    PlayerDataRun run;
    const std::string held =
        R"({"status":"1","result":{"VERSION":"5","DATA":{"IntroSceneState":"Y","UserNickName":"Kept","TutorialSate":"Y"}}})";
    int getAlls = 0;
    // The handler replaces the scripted answers because userdata/getAll must answer differently
    // the second time: first status 4, then the player's data. Other requests still go to
    // run.Answer.
    run.http->setHandler([&](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
        const std::string action = PlayerDataRun::ActionOf(request);
        if (action == "userdata/getAll")
            return eng::HttpAnswer::reply(200, ++getAlls == 1 ? R"({"status":"4"})" : held);
        if (action == "userdata/setAll")
            return eng::HttpAnswer::reply(200, R"({"status":"-3","message":"held"})");
        return run.Answer(request);
    });
    std::vector<Store::ResultType> results;
    run.store()->TryToStartSaveManager(
        [&](Store::ResultType result, const std::string&) { results.push_back(result); });
    // Six frames leave room for the whole chain: ask, refused null upload, ask again, listener.
    run.Step(6, 0.5f);

    // The listener hears only the final success. The refusal in between is not passed on as a
    // failure.
    EXPECT_EQ(results, std::vector<Store::ResultType>{Store::ResultType_Success});
    EXPECT_EQ(getAlls, 2);
    EXPECT_EQ(Value("UserNickName"), "Kept");
    EXPECT_EQ(Store::GetCurrentUserDataVersion(), "5");
    // The only whole upload was the refused null.
    const auto uploads = run.Sent("userdata/setAll");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(PlayerDataRun::UserData(uploads[0]), "null");
}

// The second chance is given once. A second status 4 followed by a second refusal ends the load as
// failed after two requests, where repeating it without a limit would leave the player waiting.
TEST(csDataReadWriteManager, AServerThatKeepsSayingNoDataAndRefusingNullFailsTheLoad) {
    PlayerDataRun run;
    run.answers["userdata/getAll"] = R"({"status":"4"})";
    run.answers["userdata/setAll"] = R"({"status":"-3"})";
    std::vector<Store::ResultType> results;
    run.store()->TryToStartSaveManager(
        [&](Store::ResultType result, const std::string&) { results.push_back(result); });
    // Ten frames are more than two rounds need, so a third userdata/getAll would show up in the
    // count.
    run.Step(10, 0.5f);
    EXPECT_EQ(results, std::vector<Store::ResultType>{Store::ResultType_Fail_Load});
    EXPECT_EQ(run.Sent("userdata/getAll").size(), 2u);
    EXPECT_FALSE(run.store()->IsLoaded());
}

struct FailedLoad {
    const char* name;
    bool storeLogin;
    bool storeToken;
    const char* getAll; // "" is a network failure
    // Matters only where getAll answers status 4, since the other cases do not get as far as the
    // upload. Here too "" is a network failure.
    const char* setAll; // the answer to the null upload
    Store::ResultType result;
    const char* textKey; // what the player is shown
};

class csDataReadWriteManagerFailedLoadTest : public ::testing::TestWithParam<FailedLoad> {};

// Whatever goes wrong, the listener is answered once with a result and a readable text, and the
// store stays unloaded and stopped. Otherwise later uploads could put an empty object over the
// player's real save.
TEST_P(csDataReadWriteManagerFailedLoadTest, AnswersAtOnceWithItsTextAndNeverSaves) {
    const FailedLoad& c = GetParam();
    RunOptions options;
    options.storeLogin = c.storeLogin;
    options.storeToken = c.storeToken;
    options.scene = "SceneIntro";
    PlayerDataRun run(options);
    run.answers["userdata/getAll"] = c.getAll;
    run.answers["userdata/setAll"] = c.setAll;
    std::vector<Store::ResultType> results;
    std::string message;
    run.store()->TryToStartSaveManager([&](Store::ResultType result, const std::string& text) {
        results.push_back(result);
        message = text;
    });
    // Two frames also cover the status 4 cases, which need two answers: one to getAll and one to
    // the null upload.
    run.Step(2, 0.5f); // a reply is in by the next frame

    EXPECT_EQ(results, std::vector<Store::ResultType>{c.result});
    EXPECT_EQ(message, LO::String(c.textKey));
    // Without this the check above would pass on a missing text row, if the lookup hands back the
    // key itself.
    EXPECT_NE(message, c.textKey) << "the text row is missing";
    EXPECT_FALSE(run.store()->IsLoaded());
    EXPECT_EQ(run.store()->mMachineState, Store::SaveMachineState_Stop);
    // Cases that send no whole upload pass this loop untouched. Where one was sent, it may only be
    // the null of a new player.
    for (const auto& upload : run.Sent("userdata/setAll"))
        EXPECT_EQ(PlayerDataRun::UserData(upload), "null");
}

// Three groups. A missing login or token gives Fail_UserInfoNone. An answer that cannot be used as
// a save gives Fail_Load: no reply, no JSON, no numeric status, an error status, or data that is
// absent or lacks what a save holds. Statuses 96, 98, 99, 10001 and -66 give Fail_Fatal, each with
// a text of its own instead of Save_LoadFailed.
INSTANTIATE_TEST_SUITE_P(
    Loads, csDataReadWriteManagerFailedLoadTest,
    ::testing::Values(
        FailedLoad{"NoStoredLogin", false, true, "", "", Store::ResultType_Fail_UserInfoNone,
                   "Save_LoadFailed"},
        FailedLoad{"NoAccessToken", true, false, "", "", Store::ResultType_Fail_UserInfoNone,
                   "Save_LoadFailed"},
        FailedLoad{"NetworkFailure", true, true, "", "", Store::ResultType_Fail_Load, "Save_LoadFailed"},
        FailedLoad{"ErrorPage", true, true, "<html>502</html>", "", Store::ResultType_Fail_Load,
                   "Save_LoadFailed"},
        FailedLoad{"DbError", true, true, R"({"status":"-2"})", "", Store::ResultType_Fail_Load,
                   "Save_LoadFailed"},
        FailedLoad{"NoStatus", true, true, R"({"result":{"DATA":{}}})", "", Store::ResultType_Fail_Load,
                   "Save_LoadFailed"},
        FailedLoad{"StatusNotANumber", true, true, R"({"status":"ok","result":{"DATA":{}}})", "",
                   Store::ResultType_Fail_Load, "Save_LoadFailed"},
        FailedLoad{"SuccessWithoutData", true, true, R"({"status":"1","result":{}})", "",
                   Store::ResultType_Fail_Load, "Save_LoadFailed"},
        // Not a new player, nor a save: the launch would make one new over the real save.
        FailedLoad{"EmptyData", true, true, R"({"status":"1","result":{"VERSION":"1","DATA":{}}})", "",
                   Store::ResultType_Fail_Load, "Save_LoadFailed"},
        FailedLoad{"DataWithoutWhatEverySaveHolds", true, true,
                   R"({"status":"1","result":{"VERSION":"1","DATA":{"PLAYER_GOLD":"0"}}})", "",
                   Store::ResultType_Fail_Load, "Save_LoadFailed"},
        FailedLoad{"FirstUploadLost", true, true, R"({"status":"4"})", "", Store::ResultType_Fail_Load,
                   "Save_LoadFailed"},
        FailedLoad{"FirstUploadError", true, true, R"({"status":"4"})", R"({"status":"-2"})",
                   Store::ResultType_Fail_Load, "Save_LoadFailed"},
        FailedLoad{"DataVersion", true, true, R"({"status":"98"})", "", Store::ResultType_Fail_Fatal,
                   "Text_1_1824"},
        FailedLoad{"TokenExpired", true, true, R"({"status":"99"})", "", Store::ResultType_Fail_Fatal,
                   "Text_1_1826"},
        FailedLoad{"Status10001", true, true, R"({"status":"10001"})", "", Store::ResultType_Fail_Fatal,
                   "Text_1_1821"},
        FailedLoad{"Barred", true, true, R"({"status":"-66","result":{}})", "", Store::ResultType_Fail_Fatal,
                   "Text_1_1825"},
        FailedLoad{"ServerChecking", true, true, R"({"status":"96"})", "", Store::ResultType_Fail_Fatal,
                   "Text_1_1822"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fatal status during the load takes the same way out as one during saving: toast, client log,
// then the quit after two seconds. The empty listener shows that this does not depend on the
// caller.
TEST(csDataReadWriteManager, AFatalLoadAnswerEndsTheRunWithItsToast) {
    RunOptions options;
    options.scene = "SceneIntro";
    PlayerDataRun run(options);
    run.answers["userdata/getAll"] = R"({"status":"99"})";
    run.store()->TryToStartSaveManager({});
    run.Step(1, 0.5f);
    EXPECT_EQ(run.Toast(), LO::String("Text_1_1826"));
    EXPECT_EQ(run.ClientLogs("ErrorToMoveStartScene"), std::vector<std::string>{LO::String("Text_1_1826")});
    // The toast came up in the frame before, so 1.5 s later the run must still be alive and the
    // next half second completes the two.
    run.RunHalves(1.5f);
    EXPECT_FALSE(run.engine->quitRequested());
    run.RunHalves(0.5f);
    EXPECT_TRUE(run.engine->quitRequested());
}

// ---- the upload cycle ----

TEST(csDataReadWriteManager, PartUploadsEverySaveTimeAndTheWholeObjectEveryFullSaveTime) {
    PlayerDataRun run;
    run.Load();
    run.ZeroClocks();
    csPlayerSecure::GetInstance()->SetString("PLAYER_GOLD", "10");
    // Two writes to one key between uploads leave a single entry with the later value, so 11 is
    // sent and 10 never is.
    csPlayerSecure::GetInstance()->SetString("PLAYER_GOLD", "11");
    csPlayerSecure::GetInstance()->SetJsonObject("HeroList", JSONObject::Parse(R"([{"Key":"Hero_1"}])"));

    run.RunHalves(9.5f);
    EXPECT_TRUE(run.Sent("userdata/setElements").empty());
    run.RunHalves(0.5f);
    auto parts = run.Sent("userdata/setElements");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].field("elements"), R"({"PLAYER_GOLD":"11","HeroList":[{"Key":"Hero_1"}]})");
    // The changed set is emptied when the upload leaves, before its answer is in. Writes made
    // while it is on its way therefore collect for the next one.
    EXPECT_EQ(run.store()->mChangedDataJson.ToString(), "null");

    // Nothing written since: the part upload is the JSON text null.
    run.RunHalves(10);
    parts = run.Sent("userdata/setElements");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].field("elements"), "null");

    // The clock stands at 20 s here, so this brings it to 59.5 s, the last frame in which no whole
    // upload may have gone.
    run.RunHalves(39.5f);
    EXPECT_TRUE(run.Sent("userdata/setAll").empty());
    run.RunHalves(0.5f);
    // One upload at a time: the whole one goes once the part upload due with it is answered.
    EXPECT_TRUE(run.Sent("userdata/setAll").empty());
    run.Step(1, 0.5f);
    const auto wholes = run.Sent("userdata/setAll");
    ASSERT_EQ(wholes.size(), 1u);
    // The whole object also holds what the load brought, here IntroSceneState, besides the keys
    // written since.
    EXPECT_EQ(PlayerDataRun::UserData(wholes[0]),
              R"({"IntroSceneState":"Y","PLAYER_GOLD":"11","HeroList":[{"Key":"Hero_1"}]})");
    // At 60 s both fell due: the part upload went first.
    const auto actions = run.Actions();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[actions.size() - 2], "userdata/setElements");
    EXPECT_EQ(actions.back(), "userdata/setAll");
    EXPECT_EQ(run.Sent("userdata/setElements").size(), 6u);
}

// Pins the fallbacks for an option table without rows: 100 s for both periods and part uploads
// switched off.
TEST(csDataReadWriteManager, WithoutOptionRowsBothPeriodsAreAHundredSeconds) {
    RunOptions options;
    options.optionTable = "[]";
    PlayerDataRun run(options);
    run.Load();
    run.ZeroClocks();
    EXPECT_EQ(run.store()->mSave_Time, 100.0f);
    EXPECT_EQ(run.store()->mTotal_Save_Time, 100.0f);
    csPlayerSecure::GetInstance()->SetString("Wave", "Wave_3");

    run.RunHalves(99.5f);
    // 99.5 s without any request shows that neither period falls back to something shorter, such
    // as zero, which would upload in every frame.
    EXPECT_TRUE(run.http->requests().empty());
    run.RunHalves(0.5f);
    run.Step(1, 0.5f); // the whole upload waits for the part upload's answer
    // Without "Parts_Save_Enable" the part upload is an empty object; the whole one has the value.
    ASSERT_EQ(run.Actions(), (std::vector<std::string>{"userdata/setElements", "userdata/setAll"}));
    EXPECT_EQ(run.Sent("userdata/setElements")[0].field("elements"), "{}");
    EXPECT_EQ(PlayerDataRun::UserData(run.Sent("userdata/setAll")[0]),
              R"({"IntroSceneState":"Y","Wave":"Wave_3"})");
}

// With part uploads off the request still goes out on time, but empty. The changed set is cleared
// all the same, so the new value reaches the server only with the next whole upload.
TEST(csDataReadWriteManager, PartUploadsOffSendAnEmptyObjectAndStillClearTheChangedKeys) {
    RunOptions options;
    options.optionTable = R"([{"Key":"Save_Time","Value":"10"},{"Key":"FullSave_Time","Value":"20"},
                              {"Key":"Parts_Save_Enable","Value":"N"}])";
    PlayerDataRun run(options);
    run.Load();
    run.ZeroClocks();
    csPlayerSecure::GetInstance()->SetString("MapNumber", "Number_4");
    run.RunHalves(10);
    ASSERT_EQ(run.Sent("userdata/setElements").size(), 1u);
    EXPECT_EQ(run.Sent("userdata/setElements")[0].field("elements"), "{}");
    EXPECT_EQ(run.store()->mChangedDataJson.ToString(), "null");
    // The whole upload falls due at 20 s together with the second part upload and waits for its
    // answer, hence the extra half second.
    run.RunHalves(10.5f);
    ASSERT_EQ(run.Sent("userdata/setAll").size(), 1u);
    EXPECT_EQ(PlayerDataRun::UserData(run.Sent("userdata/setAll")[0]),
              R"({"IntroSceneState":"Y","MapNumber":"Number_4"})");
}

// A reply without a status is logged to the server but is not fatal: saving goes on and no quit is
// scheduled.
TEST(csDataReadWriteManager, AnUnreadablePartUploadReplyIsReportedAndChangesNothing) {
    PlayerDataRun run;
    run.answers["userdata/setElements"] = R"({"result":{}})";
    run.Load();
    run.ZeroClocks();
    csPlayerSecure::GetInstance()->SetString("Key", "1");
    run.RunHalves(11);
    const auto logs = run.ClientLogs("SaveDataElement_Server");
    ASSERT_EQ(logs.size(), 1u);
    // rfind with a start position of 0 finds a match only at the very beginning, so this is a
    // prefix check. The rest of the text is left open.
    EXPECT_EQ(logs[0].rfind("null==>", 0), 0u) << logs[0];
    EXPECT_EQ(run.store()->mMachineState, Store::SaveMachineState_Ing);
    // Longer than the two seconds between a fatal status and the quit, so a scheduled end would
    // have shown itself.
    run.RunHalves(3);
    EXPECT_FALSE(run.engine->quitRequested());
}

// The same number can mean different things to different requests: 4 starts the new player path
// after userdata/getAll but is ignored after a part upload. The empty body is a network failure.
TEST(csDataReadWriteManager, PartUploadStatusesThatAreNotFatalAreIgnored) {
    for (const char* body : {R"({"status":"-1"})", R"({"status":"2"})", R"({"status":"4"})", ""}) {
        PlayerDataRun run;
        run.answers["userdata/setElements"] = body;
        run.Load();
        run.ZeroClocks();
        // The upload leaves at 10 s, and the four seconds after it cover the answer and the two
        // seconds a quit would take.
        run.RunHalves(14);
        EXPECT_EQ(run.store()->mMachineState, Store::SaveMachineState_Ing) << body;
        EXPECT_FALSE(run.engine->quitRequested()) << body;
        EXPECT_TRUE(run.ClientLogs("ErrorToMoveStartScene").empty()) << body;
    }
}

// ---- fatal statuses ----

struct FatalCase {
    const char* name;
    const char* reply;
    const char* textKey; // the localised text shown, or none when the message is given
    const char* message;
    // True where a last whole upload must go out before the run ends. It holds for 96 and 97 in a
    // scene that allows whole uploads.
    bool uploadsFirst;
};

class csDataReadWriteManagerFatalTest : public ::testing::TestWithParam<FatalCase> {};

TEST_P(csDataReadWriteManagerFatalTest, ShowsItsTextAndEndsTwoSecondsLater) {
    const FatalCase& c = GetParam();
    PlayerDataRun run;
    run.answers["userdata/setElements"] = c.reply;
    run.Load();
    run.ZeroClocks();
    csPlayerSecure::GetInstance()->SetString("PLAYER_GEM", "30");
    // Exactly one of textKey and message is set in each case, and textKey decides which is used.
    const std::string expected = c.textKey ? LO::String(c.textKey) : c.message;
    ASSERT_NE(expected, c.textKey ? c.textKey : "") << "the text row is missing";

    run.RunHalves(10);
    ASSERT_EQ(run.Sent("userdata/setElements").size(), 1u);
    // Steps frame by frame and leaves the loop in the frame in which the store stops, so that the
    // two seconds below are counted from that point. With a fixed wait, the frames a last upload
    // takes would blur the timing. Six frames are the limit if it does not stop.
    for (int i = 0; i < 6 && run.store()->mMachineState == Store::SaveMachineState_Ing; ++i)
        run.Step(1, 0.5f);
    ASSERT_EQ(run.store()->mMachineState, Store::SaveMachineState_Stop);

    const auto wholes = run.Sent("userdata/setAll");
    ASSERT_EQ(wholes.size(), c.uploadsFirst ? 1u : 0u);
    if (c.uploadsFirst) {
        // The last upload carries the newest write as well, so nothing from before the stop is
        // lost.
        EXPECT_EQ(PlayerDataRun::UserData(wholes[0]), R"({"IntroSceneState":"Y","PLAYER_GEM":"30"})");
    }
    EXPECT_EQ(run.Toast(), expected);
    EXPECT_EQ(run.LogLines("ErrorToMoveStartScene : " + expected), 1);
    EXPECT_EQ(run.ClientLogs("ErrorToMoveStartScene"), std::vector<std::string>{expected});

    run.RunHalves(1.5f);
    EXPECT_FALSE(run.engine->quitRequested());
    run.RunHalves(0.5f);
    EXPECT_TRUE(run.engine->quitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, csDataReadWriteManagerFatalTest,
    ::testing::Values(
        FatalCase{"ServerChecking", R"({"status":"96"})", "Text_1_1822", nullptr, true},
        FatalCase{"GameVersion", R"({"status":"97"})", "Text_1_1823", nullptr, true},
        FatalCase{"DataVersion", R"({"status":"98"})", "Text_1_1824", nullptr, false},
        FatalCase{"TokenExpired", R"({"status":"99"})", "Text_1_1826", nullptr, false},
        FatalCase{"Status10001", R"({"status":"10001"})", "Text_1_1821", nullptr, false},
        FatalCase{"BarredWithoutReason", R"({"status":"-66","result":{}})", "Text_1_1825", nullptr, false},
        FatalCase{"BarredWithReason", R"({"status":"-66","result":{"EXP":"\uc815\uc9c0 - cheat"}})", nullptr,
                  "\xec\xa0\x95\xec\xa7\x80 - cheat", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FatalSceneCase {
    const char* scene;
    const char* reply;
    bool uploadsFirst;
};

class csDataReadWriteManagerFatalSceneTest : public ::testing::TestWithParam<FatalSceneCase> {};

// In a scene without whole uploads, 96 and 97 still end the run (with no last upload); in every
// scene the player reads why.
TEST_P(csDataReadWriteManagerFatalSceneTest, EndsInEverySceneWithAToast) {
    const FatalSceneCase& c = GetParam();
    RunOptions options;
    options.scene = c.scene;
    PlayerDataRun run(options);
    run.answers["userdata/setElements"] = c.reply;
    run.Load();
    run.ZeroClocks();
    // The part upload at 10 s happens in these scenes too. One second more is enough for its
    // answer and, for 96 in SceneStory, for the last whole upload.
    run.RunHalves(11);

    EXPECT_EQ(run.store()->mMachineState, Store::SaveMachineState_Stop);
    EXPECT_EQ(run.Sent("userdata/setAll").size(), c.uploadsFirst ? 1u : 0u);
    EXPECT_FALSE(run.Toast().empty());
    EXPECT_EQ(run.ClientLogs("ErrorToMoveStartScene").size(), 1u);
    // The exact frame of the stop is not fixed here, so the wait is half a second longer than the
    // delay.
    run.RunHalves(2.5f);
    EXPECT_TRUE(run.engine->quitRequested());
}

// SceneStory and SceneCrack answer 96 differently: the first sends a last whole upload, the second
// does not, yet both end.
INSTANTIATE_TEST_SUITE_P(Scenes, csDataReadWriteManagerFatalSceneTest,
                         ::testing::Values(FatalSceneCase{"SceneHouse", R"({"status":"98"})", false},
                                           FatalSceneCase{"SceneBattle", R"({"status":"98"})", false},
                                           FatalSceneCase{"SceneStory", R"({"status":"98"})", false},
                                           FatalSceneCase{"SceneCrack", R"({"status":"98"})", false},
                                           FatalSceneCase{"SceneStory", R"({"status":"96"})", true},
                                           FatalSceneCase{"SceneCrack", R"({"status":"96"})", false},
                                           FatalSceneCase{"SceneCrack", R"({"status":"97"})", false},
                                           FatalSceneCase{"SceneIntro", R"({"status":"97"})", false}),
                         [](const auto& info) {
                             // Scene names repeat in the list and test names must be unique, so
                             // the status is added. In {"status":"98"} the digits start at index
                             // 11, which gives SceneHouse_98. This works for two-digit statuses
                             // only.
                             const std::string reply = info.param.reply;
                             return std::string(info.param.scene) + "_" + reply.substr(11, 2);
                         });

// The first fatal status decides the text and the time of the end. Later ones must neither show
// another toast nor restart the delay.
TEST(csDataReadWriteManager, ASecondFatalStatusWhileTheEndIsPendingOnlyStopsAgain) {
    PlayerDataRun run;
    run.Load();
    run.store()->ErrorFlushListener(98, "");
    // The 98 comes at 0 s and the other two at 0.5 s. After two more frames it is 1.5 s, still too
    // early, and the last half second reaches 2 s. Had the later calls restarted the delay, the
    // quit would come at 2.5 s.
    run.RunHalves(0.5f);
    run.store()->ErrorFlushListener(99, "");
    run.store()->ErrorFlushListener(96, "");
    run.Step(2, 0.5f);
    // The 96 still makes its whole upload; the end stays the first one's.
    EXPECT_EQ(run.Sent("userdata/setAll").size(), 1u);
    EXPECT_EQ(run.ClientLogs("ErrorToMoveStartScene").size(), 1u);
    EXPECT_EQ(run.LogLines("ErrorToMoveStartScene : "), 1);
    EXPECT_EQ(run.Toast(), LO::String("Text_1_1824"));
    EXPECT_FALSE(run.engine->quitRequested());
    run.RunHalves(0.5f);
    EXPECT_TRUE(run.engine->quitRequested());
}

// ---- the network watch ----

TEST(csDataReadWriteManager, TheEleventhFailedNetworkCheckToastsAndEndsFiveSecondsLater) {
    RunOptions options;
    options.scene = "SceneIntro";
    PlayerDataRun run(options);
    run.engine->device().internetReachability = eng::Reachability::NotReachable;
    run.store(); // checks from now on, every second, before any load
    run.RunHalves(10.5f);
    EXPECT_EQ(run.store()->mNotReachableCounter, 10);
    EXPECT_EQ(run.Toast(), "");

    run.RunHalves(0.5f);
    const std::string text = LO::String("Text_1_1827");
    EXPECT_NE(text, "Text_1_1827");
    EXPECT_EQ(run.Toast(), text);
    EXPECT_EQ(run.LogLines("인터넷 안됨 Check_Network 저장취소 "), 1);
    // The counter stays at its limit of 10 instead of going on to 11, so each further failed check
    // meets the same condition again.
    EXPECT_EQ(run.store()->mNotReachableCounter, 10);

    // The toast comes again every second, and the network coming back changes nothing now.
    run.RunHalves(3);
    EXPECT_EQ(run.Toast(), text);
    // The log has one line for each of the checks at 11, 12, 13 and 14 s.
    EXPECT_EQ(run.LogLines("인터넷 안됨 Check_Network 저장취소 "), 4);
    run.engine->device().internetReachability = eng::Reachability::ViaCarrier;
    // This reaches 15.5 s, with the network back for over a second. The end is already scheduled
    // and is not called off.
    run.RunHalves(1.5f);
    EXPECT_FALSE(run.engine->quitRequested());
    run.RunHalves(0.5f);
    EXPECT_TRUE(run.engine->quitRequested());
}

// Only failures in a row count. Ten failures, one success and ten more failures make 20 in total
// but still show no toast.
TEST(csDataReadWriteManager, AReachableCheckStartsTheCountAgain) {
    PlayerDataRun run;
    auto& device = run.engine->device();
    device.internetReachability = eng::Reachability::NotReachable;
    run.store();
    run.RunHalves(10.5f);
    device.internetReachability = eng::Reachability::ViaLocalArea;
    // One second holds exactly one check, and a single success is enough to set the counter back
    // to 0.
    run.RunHalves(1);
    EXPECT_EQ(run.store()->mNotReachableCounter, 0);
    device.internetReachability = eng::Reachability::NotReachable;
    run.RunHalves(10);
    EXPECT_EQ(run.store()->mNotReachableCounter, 10);
    EXPECT_EQ(run.Toast(), "");
    // The eleventh failure in a row comes within the first of these eight seconds and the quit
    // five seconds later, so the watch still works after a reset.
    run.RunHalves(8);
    EXPECT_TRUE(run.engine->quitRequested());
}

// ---- whole uploads and scenes ----

struct SceneCase {
    const char* scene;
    bool wholeUploads;
};

class csDataReadWriteManagerSceneTest : public ::testing::TestWithParam<SceneCase> {};

// Covers three ways to ask for a whole upload. A request in code and an application pause are
// bound to the scene, while the upload on quitting is not.
TEST_P(csDataReadWriteManagerSceneTest, WholeUploadsOnDemandAndOnPauseOnlyInTownStoryAndBattle) {
    RunOptions options;
    options.scene = GetParam().scene;
    PlayerDataRun run(options);
    run.Load();
    const std::size_t expected = GetParam().wholeUploads ? 1 : 0;

    int answered = 0;
    run.store()->SaveDataAll_Server(Store::FlushEventHandler([&] { ++answered; }));
    run.Step(2, 0.5f);
    EXPECT_EQ(run.Sent("userdata/setAll").size(), expected);
    // Where the scene forbids the upload, the handler is not called at all, so a caller must not
    // wait for it there.
    EXPECT_EQ(answered, static_cast<int>(expected));

    run.http->clearRequests();
    run.engine->sendApplicationPause(true);
    run.Step(2, 0.5f);
    // Resuming must not upload again: the count below covers the pause and the resume together.
    run.engine->sendApplicationPause(false);
    run.Step(2, 0.5f);
    EXPECT_EQ(run.Sent("userdata/setAll").size(), expected);
    // These counts run over the whole test, so they also show that the upload asked for in code
    // writes neither line. Only the one on pause does.
    EXPECT_EQ(run.LogLines("데이터 전체 저장시도."), static_cast<int>(expected));
    EXPECT_EQ(run.LogLines("데이터 전체 저장완료."), static_cast<int>(expected));

    // The quit upload goes in every scene.
    run.http->clearRequests();
    bool quitAnswered = false;
    run.store()->WaitForQuit([&] { quitAnswered = true; });
    run.Step(2, 0.5f);
    EXPECT_EQ(run.Sent("userdata/setAll").size(), 1u);
    EXPECT_TRUE(quitAnswered);
    EXPECT_EQ(run.LogLines("SETALL{\"status\":\"1\"}"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, csDataReadWriteManagerSceneTest,
                         ::testing::Values(SceneCase{"SceneHouse", true}, SceneCase{"SceneStory", true},
                                           SceneCase{"SceneBattle", true}, SceneCase{"SceneCrack", false},
                                           SceneCase{"SceneIntro", false}, SceneCase{"SceneLoading", false}),
                         [](const auto& info) { return std::string(info.param.scene); });

// While the load is still on its way the object is null, and uploading it would replace the
// player's save. Requests with and without a handler and the pause are all ignored.
TEST(csDataReadWriteManager, NoWholeUploadOfDataThatWasNeverLoaded) {
    PlayerDataRun run;
    run.held = {"userdata/getAll"};
    run.store()->TryToStartSaveManager({});
    run.Step(2, 0.5f);

    int answered = 0;
    run.store()->SaveDataAll_Server();
    run.store()->SaveDataAll_Server(Store::FlushEventHandler([&] { ++answered; }));
    run.engine->sendApplicationPause(true);
    run.Step(2, 0.5f);
    EXPECT_TRUE(run.Sent("userdata/setAll").empty());
    EXPECT_EQ(answered, 0);

    // The popups' quit: before the load there is nothing to upload, so it just quits.
    ASSERT_EQ(links::PlayerDataUpload::Get(), static_cast<links::PlayerDataUpload*>(run.store()));
    links::PlayerDataUpload::Get()->WaitForQuit([] { csPopupController::QuitApplication(); });
    // No frame is stepped in between: with nothing to upload, WaitForQuit calls back at once.
    EXPECT_TRUE(run.engine->quitRequested());
    EXPECT_TRUE(run.Sent("userdata/setAll").empty());
}

// A fatal status ends the timed uploads and later writes, but not the upload on quitting. Status
// 99 makes no last upload of its own, so the single one counted here belongs to WaitForQuit.
TEST(csDataReadWriteManager, TheQuitUploadAfterAFatalStatusStillCarriesEverything) {
    PlayerDataRun run;
    run.Load();
    csPlayerSecure::GetInstance()->SetString("PLAYER_GOLD", "77");
    run.store()->ErrorFlushListener(99, "");
    bool answered = false;
    run.store()->WaitForQuit([&] { answered = true; });
    run.Step(2, 0.5f);
    ASSERT_EQ(run.Sent("userdata/setAll").size(), 1u);
    EXPECT_EQ(PlayerDataRun::UserData(run.Sent("userdata/setAll")[0]),
              R"({"IntroSceneState":"Y","PLAYER_GOLD":"77"})");
    EXPECT_TRUE(answered);
}

// Goes the whole way from the back key through the dialog's button to the upload. The answer is
// held to show that the quit waits for the server, as quitting earlier could lose the last save.
TEST(csDataReadWriteManager, TheQuitDialogUploadsTheWholeObjectAndQuitsOnTheAnswer) {
    PlayerDataRun run;
    run.Load();
    run.held = {"userdata/setAll"};
    csPlayerSecure::GetInstance()->SetString("StageNumber", "Number_2");

    run.engine->input().queueBack();
    run.Step(2);
    auto* dialog = run.Popups()->mCurrentShowedObject.get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->find("Button_Yes")->getComponent<eng::Button>()->click());
    run.Step(2);

    const auto uploads = run.Sent("userdata/setAll");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(PlayerDataRun::UserData(uploads[0]), R"({"IntroSceneState":"Y","StageNumber":"Number_2"})");
    EXPECT_FALSE(run.engine->quitRequested());
    ASSERT_TRUE(run.http->answerHeld(eng::HttpAnswer::reply(200, R"({"status":"1"})")));
    run.Step(2);
    EXPECT_TRUE(run.engine->quitRequested());
}

// ---- failed saves ----

TEST(csDataReadWriteManager, AFailedPartUploadKeepsItsKeysForTheNextOne) {
    // Three kinds of failure, each with a fresh run: no reply, an error status and a reply without
    // a status. In all of them the keys that were sent must count as changed again.
    for (const char* failure : {"", R"({"status":"-2"})", R"({"result":{}})"}) {
        SCOPED_TRACE(failure);
        PlayerDataRun run;
        run.Load();
        run.ZeroClocks();
        auto* secure = csPlayerSecure::GetInstance();
        secure->SetString("PLAYER_GOLD", "10");
        secure->SetString("MapNumber", "Number_2");
        run.answers["userdata/setElements"] = failure;
        run.RunHalves(10);
        ASSERT_EQ(run.Sent("userdata/setElements").size(), 1u);

        // Written again after the failed upload: the newer value goes up with the kept ones.
        secure->SetString("PLAYER_GOLD", "11");
        secure->SetString("Wave", "Wave_2");
        run.answers["userdata/setElements"] = R"({"status":"1"})";
        run.RunHalves(10);
        auto parts = run.Sent("userdata/setElements");
        ASSERT_EQ(parts.size(), 2u);
        // MapNumber comes only from the failed upload, Wave only from the new writes, and
        // PLAYER_GOLD was in both. The newer 11 wins, since putting back the old 10 would undo a
        // later write.
        EXPECT_EQ(parts[1].field("elements"),
                  R"({"MapNumber":"Number_2","PLAYER_GOLD":"11","Wave":"Wave_2"})");

        // Taken: nothing is kept for the one after.
        run.RunHalves(10);
        parts = run.Sent("userdata/setElements");
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[2].field("elements"), "null");
    }
}

// A part upload still on its way when the next falls due: nothing more goes meanwhile, and when
// it fails its keys go up again with their newest values.
TEST(csDataReadWriteManager, AKeptKeyGoesUpAgainWithItsNewestValue) {
    PlayerDataRun run;
    run.Load();
    run.ZeroClocks();
    auto* secure = csPlayerSecure::GetInstance();
    run.held = {"userdata/setElements"};
    secure->SetString("PLAYER_GOLD", "10");
    run.RunHalves(10);
    secure->SetString("PLAYER_GOLD", "20");
    secure->SetString("Wave", "Wave_2");
    // The second period passes while the first upload is still unanswered, so a single request
    // must be waiting at 20 s.
    run.RunHalves(10);
    const auto waiting = run.http->waiting();
    ASSERT_EQ(waiting.size(), 1u) << "one upload at a time";
    // Cleared before the answer is given, so that the following part upload is answered normally
    // and not held as well.
    run.held.clear();
    ASSERT_TRUE(run.http->answer(waiting[0], eng::HttpAnswer::networkError()));
    run.RunHalves(10);
    const auto parts = run.Sent("userdata/setElements");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].field("elements"), R"({"PLAYER_GOLD":"10"})");
    EXPECT_EQ(parts[1].field("elements"), R"({"PLAYER_GOLD":"20","Wave":"Wave_2"})");
    // The retry gets a higher number than the failed attempt. It is not the same upload sent again
    // under its old number.
    EXPECT_LT(std::stoll(parts[0].field("uploadNo")), std::stoll(parts[1].field("uploadNo")));
}

// A failed upload on quitting must not call the quit callback, or the last changes would be lost
// without the player knowing. The player decides between another attempt and quitting without the
// save.
TEST(csDataReadWriteManager, AFailedQuitUploadSaysSoAndOffersToTryAgainOrQuitAnyway) {
    PlayerDataRun run;
    run.Load();
    csPlayerSecure::GetInstance()->SetString("StageNumber", "Number_2");
    int quits = 0;
    // Looks the popup up afresh at every call, because each failed attempt asks again and an
    // earlier pointer may be stale. It gives null when nothing is shown or when another kind of
    // popup is.
    auto choice = [&]() -> csPopup_Choice* {
        auto* shown = run.Popups()->mCurrentShowedObject.get();
        return shown ? shown->getComponent<csPopup_Choice>() : nullptr;
    };

    for (const char* failure : {"", R"({"status":"-2"})"}) {
        SCOPED_TRACE(failure);
        run.answers["userdata/setAll"] = failure;
        run.store()->WaitForQuit([&] { ++quits; });
        run.Step(2, 0.5f);
        EXPECT_EQ(quits, 0);
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(choice()->mMessageText->text, LO::String("Save_QuitFailed"));
        EXPECT_EQ(choice()->mPositiveText->text, LO::String("Save_TryAgain"));
        EXPECT_EQ(choice()->mNegativeText->text, LO::String("Save_QuitAnyway"));
        EXPECT_NE(choice()->mMessageText->text, "Save_QuitFailed");

        // Trying again while the server is still failing asks again.
        choice()->ButtonActionResult(true);
        run.Step(2, 0.5f);
        EXPECT_EQ(quits, 0);
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(run.Sent("userdata/setAll").size(), 2u);

        // Once the server takes it, the game quits.
        run.answers["userdata/setAll"] = R"({"status":"1"})";
        choice()->ButtonActionResult(true);
        run.Step(2, 0.5f);
        EXPECT_EQ(quits, 1);
        const auto uploads = run.Sent("userdata/setAll");
        ASSERT_EQ(uploads.size(), 3u);
        // Three uploads in each round: the first attempt, the failed retry and the one that is
        // taken. The last still holds the whole object, so the failures cost no data.
        EXPECT_EQ(PlayerDataRun::UserData(uploads[2]), R"({"IntroSceneState":"Y","StageNumber":"Number_2"})");
        // Both counts start again, so the second failure is checked with the same numbers, and the
        // part after the loop begins from zero too.
        quits = 0;
        run.http->clearRequests();
    }

    // Quitting anyway sends nothing more.
    run.answers["userdata/setAll"] = "";
    run.store()->WaitForQuit([&] { ++quits; });
    run.Step(2, 0.5f);
    ASSERT_NE(choice(), nullptr);
    choice()->ButtonActionResult(false);
    run.Step(2, 0.5f);
    EXPECT_EQ(quits, 1);
    // The one upload is the failed attempt itself. Declining the retry calls the callback without
    // another request.
    EXPECT_EQ(run.Sent("userdata/setAll").size(), 1u);
}
