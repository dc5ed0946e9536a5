/*
 * Drives the HTTP client against scripted answers and checks both directions: the URL, headers and
 * form that a call sends, and the node and status that its callback receives. Requests are
 * recorded while the builder runs, so tests of the sending side need no frames. Replies arrive
 * while frames run, so tests of the receiving side queue an answer, make the call, step frames and
 * then read a Reply. Token, user id and settings must be in place before the call that uses them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "core/logging/Debug.h"
#include "engine/Device.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/core/FakePlayerValues.h"
#include "tests/state/ClientTestSupport.h"

using client_test::ScriptedClientTest;
using Raradivav::JSON::JSONObject;
using Http = csZavikHttpManager;

namespace {

// Starts as a client error with zero calls, so a success has to be written by the callback. The
// counter tells a missing answer from a repeated one.
struct Reply {
    int calls = 0;
    std::string text;
    Http::ResponseStatus status = Http::ResponseStatus_Client_Error;
};

// The callback keeps a reference, so the Reply must outlive the frames that deliver the answer.
// Passing one Reply to several requests adds up their calls and leaves the text and status of the
// latest. The node is stored as text, which stays readable after the callback returns.
Http::HttpResponser Record(Reply& r) {
    return [&r](JSONObject& node, Http::ResponseStatus status) {
        ++r.calls;
        r.text = node.ToString();
        r.status = status;
    };
}

JSONObject Parse(const std::string& text) {
    return JSONObject::Parse(text);
}

} // namespace

class csZavikHttpManagerTest : public ScriptedClientTest {
protected:
    Http* client() { return Http::GetInstance(); }
    // Undoes one level of form encoding on the latest request. A value that was escaped before it
    // went into the form therefore still shows its own escapes here.
    eng::HttpFields SentForm() const { return eng::formDecode(http->last().body); }
};

TEST_F(csZavikHttpManagerTest, EveryRequestCarriesTheFiveHeadersInOrder) {
    // GetUserDataAll sends nothing without a token, which would leave one recorded request instead
    // of two.
    Http::SetPlayerAccessToken("token-abcdef");
    engine->device().appVersion = "1.2.3";
    client()->GetUserDataAll({});
    client()->ServerStateCheck({});
    ASSERT_EQ(http->requests().size(), 2u);
    // Without a data store attached the dataversion header is "0". The comparison covers the whole
    // table, so an extra, missing or moved header fails it.
    const eng::HttpFields expected{{"accesstoken", "token-abcdef"},
                                   {"device", "A"},
                                   {"dataversion", "0"},
                                   {"appversion", "1.2.3"},
                                   {"package", "DROVEL"}};
    for (auto& request : http->requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.headers, expected);
        EXPECT_GT(request.timeout, 0.0);
    }
    EXPECT_EQ(http->requests()[0].url, "http://test.example:8893/drovel/userdata/getAll");
    EXPECT_EQ(http->requests()[1].url, "http://test.example:8893/drovel/auth/state");

    // The store's version goes out once it holds one.
    FakeServerSession session;
    session.version = "17";
    // The link hands out a pointer to the local session, so the session has to stay alive for the
    // later requests of this test.
    links::ServiceLink<links::DataVersion>::Provide([&session] { return &session; });
    client()->GetUserDataAll({});
    EXPECT_EQ(http->last().header("dataversion"), "17");
}

TEST_F(csZavikHttpManagerTest, HeaderTableTakesTheNamesAskedAndAlwaysThePackage) {
    Http::SetPlayerAccessToken("token-abcdef");
    EXPECT_EQ(Http::CreateZavikHttpHeader({}), (eng::HttpFields{{"package", "DROVEL"}}));
    // The names come out in the order asked: the unknown one is dropped, the second "device" adds
    // nothing, and package follows at the end though nobody asked for it.
    EXPECT_EQ(Http::CreateZavikHttpHeader({"device", "unknown", "accesstoken", "device"}),
              (eng::HttpFields{{"device", "A"}, {"accesstoken", "token-abcdef"}, {"package", "DROVEL"}}));
}

TEST_F(csZavikHttpManagerTest, TheLiveBaseServesOutsideTestMode) {
    // With this flag off the URL starts with liveServerBase instead of the test base, while the
    // /drovel/ path stays the same.
    csStaticGameSetting::TestMode().m_isEnableLog = false;
    csStaticGameSetting::Settings().liveServerBase = "https://live.example";
    client()->GetTime({});
    EXPECT_EQ(http->last().url, "https://live.example/drovel/util/time");
}

TEST_F(csZavikHttpManagerTest, EachBuilderPostsItsPathAndFormFields) {
    Http::SetPlayerAccessToken("token-abcdef");
    Http::SetUId("42");
    engine->device().deviceId = "DEV-1";
    // The keys stand here in the opposite order to the expected form, which shows that the builder
    // sets the field order and not the node.
    JSONObject leader = Parse(R"({"LeaderCharacter":"Hero_3","LeaderCharacterBg":"Bg_2"})");
    JSONObject elements = Parse(R"({"Gold":"100"})");
    JSONObject logNode = Parse(R"({"a":"b c"})");

    // One builder call with the path expected after /drovel/ and the complete form it should post.
    struct Case {
        const char* path;
        std::function<void(Http&)> call;
        eng::HttpFields form;
    };
    const std::vector<Case> cases = {
        {"auth/state", [](Http& h) { h.ServerStateCheck({}); }, {{"Default", "Default"}}},
        {"auth/login",
         [](Http& h) { h.CheckPlayerLogin({}, "G", "acc-9"); },
         {{"deviceType", "A"}, {"deviceId", "DEV-1"}, {"authType", "G"}, {"authId", "acc-9"}}},
        {"util/timestamp", [](Http& h) { h.GetTimeStamp({}); }, {{"default", "default"}}},
        {"util/time", [](Http& h) { h.GetTime({}); }, {{"default", "default"}}},
        {"event/getEventState",
         [](Http& h) { h.CheckGameEventState({}); },
         {{"default", "default"}, {"deviceType", "A"}}},
        {"chatting/getRecentChatContainerGuild",
         [](Http& h) { h.GetRecent_ChatList({}); },
         {{"userId", "42"}, {"gulidId", "-1"}}},
        {"userdata/getAll", [](Http& h) { h.GetUserDataAll({}); }, {{"Func", "/drovel/userdata/getAll"}}},
        {"userdata/setElements",
         [&](Http& h) { h.SetUserDataElement({}, elements); },
         {{"elements", R"({"Gold":"100"})"}}},
        {"user/setNick", [](Http& h) { h.SetNickname({}, "Nick Name"); }, {{"nick", "Nick Name"}}},
        {"user/setInfo",
         [&](Http& h) { h.SetUserInfo({}, leader); },
         {{"default", "default"}, {"LeaderCharacterBg", "Bg_2"}, {"LeaderCharacter", "Hero_3"}}},
        {"rank/rankInfo", [](Http& h) { h.GetRankInfo({}); }, {{"userId", "42"}}},
        {"rank/pastRank", [](Http& h) { h.GetPastRankInfo({}); }, {{"userId", "42"}}},
        {"rank/checkRank", [](Http& h) { h.GetMyRankInfo({}, "C"); }, {{"userId", "42"}, {"rankGb", "C"}}},
        {"rank/totalCheck", [](Http& h) { h.GetTotalRankInfo({}, "M"); }, {{"rankGb", "M"}}},
        {"mail/getList", [](Http& h) { h.GetMailList({}); }, {{"RARADIVAV", "GOOD"}}},
        {"mail/readIndividual", [](Http& h) { h.ReadMail({}, "12"); }, {{"mailNoArr", R"(["12"])"}}},
        {"mail/readIndividual",
         [](Http& h) { h.ReadMail({}, std::vector<std::string>{"12"}); },
         {{"mailNoArr", R"(["12"])"}}},
        {"mail/readIndividual",
         [](Http& h) {
             // The vector type is spelled out because two bare literals in braces can also
             // initialise a std::string, through its constructor from a pair of iterators.
             h.ReadMail({}, std::vector<std::string>{"3", "4"});
         },
         {{"mailNoArr", R"(["3","4"])"}}},
        {"mail/delete", [](Http& h) { h.DeleteMail({}, "7"); }, {{"mailNo", "7"}}},
        {"mail/deleteIndividual",
         [](Http& h) {
             // The list goes out as a JSON array of strings under mailNoArr, whereas DeleteMail
             // posts a bare number under mailNo.
             h.DeleteMailList({}, {"7", "8"});
         },
         {{"mailNoArr", R"(["7","8"])"}}},
        {"log/setClient",
         [](Http& h) { h.SetClient_Log({}, "SetStringData", "k - v&x"); },
         {{"type", "SetStringData"}, {"exp", "k - v&x"}}},
        {"log/setClient",
         [&](Http& h) { h.SetClient_Log({}, "Node", logNode); },
         {{"type", "Node"}, {"exp", eng::urlEscape(R"({"a":"b c"})")}}},
        {"util/time", [](Http& h) { h.CheckVersionState({}); }, {{"defaultType", "A"}}},
        {"auth/connect",
         [](Http& h) { h.CheckPlayerLogin_Addition({}, "A", "gc-1"); },
         {{"default", "default"},
          {"deviceType", "A"},
          {"deviceId", "DEV-1"},
          {"authType", "A"},
          {"authId", "gc-1"}}},
        {"coupon/check", [](Http& h) { h.CheckCoupon({}, "HELLO"); }, {{"couponId", "HELLO"}}},
        {"coupon/use", [](Http& h) { h.UseCoupon({}, "HELLO"); }, {{"couponId", "HELLO"}}},
        {"user/getInfo", [](Http& h) { h.GetUserInfo({}); }, {{"default", "default"}}},
        {"userdata/getElements",
         [](Http& h) {
             // The keys travel as one JSON array in a single field and keep the order given.
             h.GetUserDataElement({}, {"Gold", "Gem"});
         },
         {{"elementKeys", R"(["Gold","Gem"])"}}},
        {"userdata/clearDataAll", [](Http& h) { h.SetClearDataAll({}); }, {{"userdata", "null"}}},
        {"rank/userResult",
         [](Http& h) { h.RegistRankInfo({}, "C", 12, 345); },
         {{"userId", "42"}, {"rankGb", "C"}, {"rankFloor", "12"}, {"rankTime", "345"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Clearing first makes the count of 1 and last() belong to this case alone.
        http->clearRequests();
        c.call(*client());
        ASSERT_EQ(http->requests().size(), 1u);
        EXPECT_EQ(http->last().url, std::string(client_test::kBase) + "/drovel/" + c.path);
        // Compares names, values and order together, so a field added to a builder needs its row
        // in the table changed too.
        EXPECT_EQ(SentForm(), c.form);
    }
}

TEST_F(csZavikHttpManagerTest, SetAllEscapesTheDataBeforeTheFormEncoding) {
    Http::SetPlayerAccessToken("token-abcdef");
    // The space, &, =, % and the non-ASCII letter would each be altered or split the form if a
    // level of escaping were missing.
    const std::string json = R"({"Nick":"a b&c=d%","Name":"한"})";
    client()->SetUserDataAll({}, Parse(json));
    const auto form = SentForm();
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form[0].first, "userdata");
    // One decode gives the escaped text, a second the JSON itself.
    EXPECT_EQ(form[0].second, eng::urlEscape(json));
    EXPECT_EQ(eng::urlUnescape(form[0].second), json);
    // On the wire the data is escaped twice: { becomes %7B and then %257B, and the quote becomes
    // %22 and then %2522.
    EXPECT_NE(http->last().body.find("%257B%2522Nick"), std::string::npos) << http->last().body;
}

TEST_F(csZavikHttpManagerTest, GuardedBuildersSendNothingAndNeverAnswerWithoutAToken) {
    // All guarded calls share this Reply, so a single answer from one of them makes the count
    // non-zero.
    Reply reply;
    JSONObject node = Parse(R"({"a":"1"})");
    const std::vector<std::function<void(Http&)>> guarded = {
        [&](Http& h) { h.GetUserDataAll(Record(reply)); },
        [&](Http& h) { h.SetUserDataElement(Record(reply), node); },
        [&](Http& h) { h.SetUserDataAll(Record(reply), node); },
        [&](Http& h) { h.SetNickname(Record(reply), "n"); },
        [&](Http& h) { h.SetUserInfo(Record(reply), node); },
        [&](Http& h) { h.GetRankInfo(Record(reply)); },
        [&](Http& h) { h.GetPastRankInfo(Record(reply)); },
        [&](Http& h) { h.GetMyRankInfo(Record(reply), "C"); },
        [&](Http& h) { h.GetTotalRankInfo(Record(reply), "C"); },
        [&](Http& h) { h.GetMailList(Record(reply)); },
        [&](Http& h) { h.ReadMail(Record(reply), "1"); },
        [&](Http& h) { h.DeleteMail(Record(reply), "1"); },
        [&](Http& h) { h.DeleteMailList(Record(reply), {"1"}); },
        [&](Http& h) { h.CheckCoupon(Record(reply), "c"); },
        [&](Http& h) { h.UseCoupon(Record(reply), "c"); },
        [&](Http& h) { h.GetUserInfo(Record(reply)); },
        [&](Http& h) { h.GetUserDataElement(Record(reply), {"k"}); },
        [&](Http& h) { h.SetClearDataAll(Record(reply)); },
        [&](Http& h) { h.RegistRankInfo(Record(reply), "C", 1, 2); },
    };
    // A success is ready for any request, so the silence below comes from the token guard and not
    // from a lack of answers.
    http->setFallback(eng::HttpAnswer::reply(200, R"({"status":"1"})"));
    for (auto& call : guarded)
        call(*client());
    // Gives a late answer the chance to arrive before the count is checked.
    Frames(5);
    EXPECT_TRUE(http->requests().empty());
    EXPECT_EQ(reply.calls, 0);

    // The start-up requests need none.
    client()->ServerStateCheck(Record(reply));
    // The shared Reply goes on counting: four calls without a token give four requests and four
    // answers.
    client()->CheckPlayerLogin(Record(reply), "guest", "DEV");
    client()->GetTimeStamp(Record(reply));
    client()->GetRecent_ChatList(Record(reply));
    Frames(5);
    EXPECT_EQ(http->requests().size(), 4u);
    EXPECT_EQ(reply.calls, 4);
    EXPECT_EQ(http->requests()[0].header("accesstoken"), "");
}

TEST_F(csZavikHttpManagerTest, AReplyIsHandedOnWithSuccessAndItsOwnStatus) {
    struct Case {
        const char* name;
        eng::HttpAnswer answer;
        const char* text;
        Http::ResponseStatus status;
    };
    // The callback status tells whether a JSON body arrived, not whether the server agreed. A 400
    // with a JSON body is a Success whose refusal sits in the node's own status field, while a 200
    // with an empty body is a client error with a null node.
    const std::vector<Case> cases = {
        {"ok", eng::HttpAnswer::reply(200, R"({"status":"1","result":{"A":"x"}})"),
         R"({"status":"1","result":{"A":"x"}})", Http::ResponseStatus_Success},
        {"refused with a JSON error body", eng::HttpAnswer::reply(400, R"({"status":"-1","message":"bad"})"),
         R"({"status":"-1","message":"bad"})", Http::ResponseStatus_Success},
        {"offline", eng::HttpAnswer::networkError(), "null", Http::ResponseStatus_Client_Error},
        {"timed out", eng::HttpAnswer::timedOut(), "null", Http::ResponseStatus_Client_Error},
        {"error page", eng::HttpAnswer::reply(502, "<html><body>Bad gateway</body></html>"), "null",
         Http::ResponseStatus_Client_Error},
        {"empty body", eng::HttpAnswer::reply(200, ""), "null", Http::ResponseStatus_Client_Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply;
        http->queue(c.answer);
        client()->ServerStateCheck(Record(reply));
        // Callers may rely on the answer coming in a later frame, even when it is already queued.
        EXPECT_EQ(reply.calls, 0) << "never inside the call";
        Frames(3);
        EXPECT_EQ(reply.calls, 1);
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.status, c.status);
    }
}

TEST_F(csZavikHttpManagerTest, AServerThatNeverAnswersEndsInAClientError) {
    // The limit has to lie between the two frame counts below. At 1/60 second a frame, 60 frames
    // are 1 second and the total of 130 is about 2.17 seconds.
    csStaticGameSetting::Settings().requestTimeoutSeconds = 2;
    Reply reply;
    http->queue(eng::HttpAnswer::hold());
    client()->GetTime(Record(reply));
    Frames(60);
    EXPECT_EQ(reply.calls, 0);
    Frames(70);
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.status, Http::ResponseStatus_Client_Error);
}

TEST_F(csZavikHttpManagerTest, ACallbackThatThrowsEndsOnlyItsOwnReply) {
    http->setFallback(eng::HttpAnswer::reply(200, R"({"status":"1"})"));
    Reply second;
    // This request goes first, so its exception is thrown while another request is still waiting
    // for its answer.
    client()->GetTime([](JSONObject&, Http::ResponseStatus) { throw std::runtime_error("no field"); });
    client()->GetTimeStamp(Record(second));
    Frames(3);
    EXPECT_EQ(second.calls, 1);
    // A further request after the exception shows that the client still sends and delivers,
    // bringing the count to 2.
    client()->GetTime(Record(second));
    Frames(3);
    EXPECT_EQ(second.calls, 2);
}

TEST_F(csZavikHttpManagerTest, TheTokenIsRedactedFromEveryLogLine) {
    // Storing the token is enough to have Debug hide it; the next check makes no other
    // registration.
    Http::SetPlayerAccessToken("secret-token-0042");
    EXPECT_EQ(Debug::Redact("header secret-token-0042 sent"), "header *** sent");
    // A failing request is used so that whatever the error path logs is searched for the token as
    // well.
    http->setFallback(eng::HttpAnswer::networkError("refused"));
    Reply reply;
    client()->GetUserDataAll(Record(reply));
    Frames(3);
    ASSERT_EQ(reply.calls, 1);
    for (auto& line : engine->console().lines())
        EXPECT_EQ(line.text.find("secret-token-0042"), std::string::npos);

    // A fresh token in a login reply is hidden before the caller even stores it.
    http->queue(eng::HttpAnswer::reply(200, R"({"status":"1","result":{"ACCESSTOKEN":"fresh-token-0099"}})"));
    // Record merely copies the reply and nothing here stores the new token, so its redaction comes
    // from the client's handling of the reply.
    client()->CheckPlayerLogin(Record(reply), "guest", "DEV");
    Frames(3);
    ASSERT_EQ(reply.calls, 2);
    EXPECT_EQ(Debug::Redact(reply.text).find("fresh-token-0099"), std::string::npos);
}

class csZavikHttpManagerLogGate : public ScriptedClientTest {
protected:
    // Left empty so that no client starts before the test body; each case starts its own with a
    // different option table.
    void SetUp() override {}
};

TEST_F(csZavikHttpManagerLogGate, TheTextLogIsSentOnlyWhenSendErrorIsY) {
    struct Case {
        const char* name;
        const char* table;
        bool sent;
    };
    // Sending needs the exact value "Y": a lower-case "y" or a missing row counts as off.
    const std::vector<Case> cases = {
        {"Y", R"([{"Key":"Send_Error","Value":"Y"}])", true},
        {"N", R"([{"Key":"Send_Error","Value":"N"}])", false},
        {"missing row", R"([{"Key":"Save_Time","Value":"10"}])", false},
        {"lower case", R"([{"Key":"Send_Error","Value":"y"}])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithOptions(c.table);
        http->setFallback(eng::HttpAnswer::reply(200, R"({"status":"1"})"));
        Reply reply;
        Http::GetInstance()->SetClient_Log(Record(reply), "type", "text");
        if (c.sent) {
            // A log that is really sent answers later, like other requests; a skipped one has
            // already answered at this point.
            EXPECT_EQ(reply.calls, 0);
            Frames(3);
            EXPECT_EQ(http->requests().size(), 1u);
            EXPECT_EQ(reply.calls, 1);
            EXPECT_EQ(reply.text, R"({"status":"1"})");
        } else {
            // Answered before the call returns, with an empty node.
            EXPECT_EQ(reply.calls, 1);
            EXPECT_EQ(reply.text, "null");
            // A skipped log also reports Success, so the status alone does not tell it from a sent
            // one; the null node does.
            EXPECT_EQ(reply.status, Http::ResponseStatus_Success);
            Frames(3);
            EXPECT_TRUE(http->requests().empty());
            // The frames must not bring a second answer after the immediate one.
            EXPECT_EQ(reply.calls, 1);
        }
        // The node form goes out whatever the row says.
        http->clearRequests();
        Http::GetInstance()->SetClient_Log({}, "type", JSONObject::Parse(R"({"k":"v"})"));
        EXPECT_EQ(http->requests().size(), 1u);
        // The engine is destroyed before its directory is removed, and the path is cleared so that
        // the next case does not start from a deleted one.
        engine.reset();
        client_test::fs::remove_all(ownRoot);
        ownRoot.clear();
    }
}

// Needs no engine or fixture, since the decoder is static and works on the text alone.
TEST(csZavikHttpManagerDecode, EscapedTextBecomesCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"plain text", "plain text"},
        {"\\ud55c\\uae00", "한글"},
        {"\\\\ud55c", "한"},                                // a doubled backslash decodes the same
        {"reason: \\uC0AC\\uC6A9 end", "reason: 사용 end"}, // upper-case hex
        {"\\u0041\\u00e9", "Aé"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, // a surrogate pair is one character
        {"\\ud83d!", "\xEF\xBF\xBD!"},          // a lone half is the replacement character
        {"\\uZZZZ stays", "\\uZZZZ stays"},     // letters that are not hex are kept
        {"\\u12", "\\u12"},                     // too short
        {"\\u12G4x", "\\u12G4x"},
        {"\\\\\\u0041", "\\A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csZavikHttpManager::DecodeEncodedNonAsciiCharacters(c.in), c.out) << c.in;
}
