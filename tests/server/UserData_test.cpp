// Login, the player data requests, barred users and a restart over the same database.
#include "tests/server/ServerFixture.h"

namespace gs_test {
namespace {

TEST_F(ServerTest, LoginGivesAFreshTokenAndGetAllSaysNoData) {
    const std::string first = login("device-1");
    const std::string second = login("device-1");
    ASSERT_EQ(second.size(), 64u);
    EXPECT_NE(first, second);
    EXPECT_EQ(get_all(first).status(), "99") << "an older token of the same user is no longer valid";

    Answer login_reply =
        post("/drovel/auth/login",
             {{"deviceType", "A"}, {"deviceId", "d"}, {"authType", "guest"}, {"authId", "device-1"}});
    EXPECT_EQ(login_reply.j["result"]["DATA_VERSION"], "1");
    EXPECT_FALSE(login_reply.j["result"]["USER_ID"].get<std::string>().empty());
    const std::string token = login_reply.j["result"]["ACCESSTOKEN"];

    EXPECT_EQ(get_all(token).status(), "4");
    // The first upload of a new player is the JSON text null: accepted, nothing stored.
    EXPECT_EQ(set_all(token, "null").status(), "1");
    EXPECT_EQ(get_all(token).status(), "4");
}

TEST_F(ServerTest, SetElementsMergesAndSetAllReplaces) {
    const std::string token = login("merge");
    EXPECT_EQ(set_elements(token, R"({"A":"1","B":"2"})").status(), "1");
    EXPECT_EQ(set_elements(token, R"({"B":"3","C":{"x":["y"]}})").status(), "1");
    EXPECT_EQ(set_elements(token, "null").status(), "1");
    EXPECT_EQ(set_elements(token, "{}").status(), "1");
    Answer a = get_all(token);
    ASSERT_EQ(a.status(), "1");
    EXPECT_EQ(a.j["result"]["VERSION"], "1");
    EXPECT_EQ(data_text(a), R"({"A":"1","B":"3","C":{"x":["y"]}})");

    // setAll replaces the object; string escapes and non-ASCII text come back byte for byte.
    const std::string whole = "{\"Z\":\"9\",\"Nick\":\"\\ud55c\",\"Raw\":\"\xed\x95\x9c a+b&c=d%\"}";
    EXPECT_EQ(set_all(token, whole).status(), "1");
    EXPECT_EQ(data_text(get_all(token)), whole);

    // null over held data is refused and changes nothing; so is anything but an object.
    EXPECT_EQ(set_all(token, "null").status(), "-3");
    EXPECT_EQ(set_all(token, "[1,2]").status(), "-1");
    EXPECT_EQ(data_text(get_all(token)), whole);

    Answer some = post("/drovel/userdata/getElements", {{"elementKeys", R"(["Z","none"])"}}, token);
    EXPECT_EQ(some.j["result"]["DATA"], json({{"Z", "9"}}));

    EXPECT_EQ(post("/drovel/userdata/clearDataAll", {{"userdata", "null"}}, token).status(), "1");
    EXPECT_EQ(get_all(token).status(), "4");
}

TEST_F(ServerTest, TheTokenDecidesWhoseDataIsTouched) {
    const std::string alice = login("alice");
    const std::string bob = login("bob");
    ASSERT_EQ(set_all(alice, R"({"Who":"alice"})").status(), "1");
    // A form field naming another user changes nothing: the token decides.
    Answer other =
        post("/drovel/userdata/setElements", {{"elements", R"({"Who":"bob"})"}, {"userId", "1"}}, bob);
    EXPECT_EQ(other.status(), "1");
    EXPECT_EQ(data_text(get_all(alice)), R"({"Who":"alice"})");
    EXPECT_EQ(data_text(get_all(bob)), R"({"Who":"bob"})");
}

TEST_F(ServerTest, BarredUserGetsMinus66) {
    Answer bar = admin("bar", {{"authType", "guest"}, {"authId", "cheater"}, {"reason", "치트"}});
    ASSERT_EQ(bar.status(), "1") << bar.body;
    Answer a = post("/drovel/auth/login",
                    {{"deviceType", "A"}, {"deviceId", "x"}, {"authType", "guest"}, {"authId", "cheater"}});
    EXPECT_EQ(a.status(), "-66");
    EXPECT_EQ(a.j["result"]["USER_ID"], bar.j["USER_ID"]);
    EXPECT_EQ(a.j["result"]["EXP"], "\\uce58\\ud2b8"); // escaped, for DecodeEncodedNonAsciiCharacters
    EXPECT_FALSE(a.j["result"].contains("ACCESSTOKEN"));

    // A user barred while logged in gets -66 on the guarded requests, and nothing is written.
    const std::string token = login("later");
    ASSERT_EQ(set_all(token, R"({"K":"1"})").status(), "1");
    ASSERT_EQ(admin("bar", {{"authType", "guest"}, {"authId", "later"}}).status(), "1");
    EXPECT_EQ(set_elements(token, R"({"K":"2"})").status(), "-66");
    ASSERT_EQ(admin("bar", {{"authType", "guest"}, {"authId", "later"}, {"barred", false}}).status(), "1");
    EXPECT_EQ(data_text(get_all(token)), R"({"K":"1"})");
}

TEST_F(ServerTest, APlayerComingBackFindsOneGemPerTwoMinutesAwayPendingOnce) {
    const std::string token = login("away");
    ASSERT_EQ(admin("time", {{"now", 2000000000}}).status(), "1");
    ASSERT_EQ(set_all(token, R"({"QuitServerTime":"Time_1999996300","Gold":"5"})").status(), "1");
    auto data = [&] { return get_all(token).j["result"]["DATA"]; };
    json first = data();
    EXPECT_EQ(first["QuitRewardState"], "Y");
    EXPECT_EQ(first["QuitRewardCount"], "Count_30") << "3700 s away";
    EXPECT_EQ(first["Gold"], "5");
    // Still pending: a later load counts nothing more.
    ASSERT_EQ(admin("time", {{"advance", 3600}}).status(), "1");
    EXPECT_EQ(data()["QuitRewardCount"], "Count_30");

    // Handed over at once and stopped again: under two minutes away is no reward; a week is capped.
    const auto stopped = [&](const std::string& at) {
        return set_elements(token, R"({"QuitRewardState":"N","QuitServerTime":")" + at + R"("})");
    };
    ASSERT_EQ(stopped("Time_2000003550").status(), "1");
    EXPECT_EQ(data()["QuitRewardState"], "N");
    ASSERT_EQ(stopped("Time_1999400000").status(), "1");
    EXPECT_EQ(data()["QuitRewardCount"], "Count_240");
    for (const char* broken : {"Time_", "Time_12x", "1999000000", ""}) {
        ASSERT_EQ(stopped(broken).status(), "1");
        EXPECT_EQ(data()["QuitRewardState"], "N") << broken;
    }
}

TEST_F(ServerTest, RestartOverTheSameFileLosesNothing) {
    const std::string token = login("keeper");
    ASSERT_EQ(set_all(token, R"({"Gold":"100","List":[{"a":"b"}]})").status(), "1");
    ASSERT_EQ(set_elements(token, R"({"Gold":"250"})").status(), "1");
    Answer mail =
        admin("mail", {{"authType", "guest"}, {"authId", "keeper"}, {"MAIL_INFO", {{"title", "t"}}}});
    ASSERT_EQ(mail.status(), "1");
    const std::string no = mail.j["MAIL_NO"][0];
    ASSERT_EQ(post("/drovel/mail/readIndividual", {{"mailNoArr", "[\"" + no + "\"]"}}, token).status(), "1");

    shut_down();
    start();

    Answer a = get_all(token); // the token survives the restart too
    ASSERT_EQ(a.status(), "1");
    EXPECT_EQ(data_text(a), R"({"Gold":"250","List":[{"a":"b"}]})");
    Answer list = post("/drovel/mail/getList", {{"RARADIVAV", "GOOD"}}, token);
    ASSERT_EQ(list.j["result"].size(), 1u);
    EXPECT_EQ(list.j["result"][0]["_READ"], "Y");
}

} // namespace
} // namespace gs_test
