/*
 * Runs csMailController against queued HTTP answers instead of a server. Mails numbered C1, C2 and
 * so on live in the player data and are changed there, while other numbers are sent to the server;
 * a listing merges both kinds. A test queues an answer first, then starts the action and runs
 * frames so that the reply can arrive. Results are read from the callback's text, the listed mails
 * or the JSON left in the player data.
 */
#include "state/stores/csMailController.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/Device.h"
#include "tests/state/StoreTestSupport.h"

namespace {

using Raradivav::JSON::JSONObject;
using store_test::StoreTest;

class csMailControllerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Server mails are asked for with this token; one test empties it to see what is listed
        // without one.
        csZavikHttpManager::SetPlayerAccessToken("test-token");
    }
    // Minute and second are fixed single digits, so that stored times show whether they are padded
    // with zeros.
    void At(int year, int month, int day, int hour = 10) {
        eng::DateTime when;
        when.year = year, when.month = month, when.day = day, when.hour = hour, when.minute = 5,
        when.second = 7;
        engine->device().setLocalNow(when);
    }
    /// Loads the mailbox and returns the numbers in listed order, or "none" when nothing was listed.
    std::string Listed() {
        // Stays as it is if the callback never runs, which keeps a missing answer apart from an
        // empty list, reported as empty text.
        std::string numbers = "none";
        csMailController::LoadMailData([&](const std::vector<csRecord>& mails) {
            numbers.clear();
            for (const auto& mail : mails)
                numbers += (numbers.empty() ? "" : " ") + *mail.Find("mailNo");
        });
        Frames();
        return numbers;
    }
    /// Runs an action and counts its "DONE" reports.
    int Done(const std::function<void(csMailController::AsycActionDoneListener)>& action) {
        int done = 0;
        // A FAIL report adds nothing, so a result of 0 means either failure or silence. A test
        // that must tell these apart has to collect the texts itself.
        action([&](const std::string& text) { done += text == "DONE"; });
        Frames();
        return done;
    }
    // The list counts as delivered only with both status 1 and the message success; a test below
    // sends status 1 with another message and gets local mails only.
    static std::string ServerList(const std::string& entries) {
        return R"({"status":"1","message":"success","result":[)" + entries + "]}";
    }
    // The info argument is inserted as a nested JSON object, so it must be valid JSON. The default
    // has no item, which makes it a mail without a reward.
    static std::string Entry(const std::string& no, const std::string& read, const std::string& start,
                             const std::string& info = R"({"title":"Gift","message":"Hi","itemdesc":"C"})") {
        return R"({"MAIL_NO":")" + no + R"(","_READ":")" + read + R"(","_DELETE":"N","EXPIRE_START_DT":")" +
               start + R"(","EXPIRE_END_DT":"2030-01-01 00:00:00","MAIL_INFO":)" + info + "}";
    }
};

TEST_F(csMailControllerTest, LocalMailRecordAndNumbers) {
    At(2024, 3, 4, 9);
    EXPECT_EQ(csMailController::CreateLocalMail("Reward", "Well done", "Gem", "C", "50"), "C1");
    // In the start date the day and month are not padded but the time is: 2024-3-4 09:05:07. Code
    // that compares it with the server's padded dates has to allow for that.
    EXPECT_EQ(StoredText("GetLocalMailListJson"),
              R"({"C1":{"mailNo":"C1","title":"Reward","message":"Well done","item":"Gem","itemdesc":"C",)"
              R"("itemdesc2":"","readState":"N","itemCount":"50","startDate":"2024-3-4 09:05:07"}})");
    EXPECT_EQ(Done([](auto done) { csMailController::DeleteMail("C1", done); }), 1);
    // The number of a deleted mail is never given again.
    EXPECT_EQ(csMailController::CreateLocalMail("Again", "", "Gold", "C", "10"), "C2");
    EXPECT_EQ(StoredText("GetLocalMailListJson").find("\"C1\""), std::string::npos);
    // The mail is already gone, so a second deletion does not report DONE. Marking an unknown
    // local mail as read does, as a later test shows.
    EXPECT_EQ(Done([](auto done) { csMailController::DeleteMail("C1", done); }), 0);
}

TEST_F(csMailControllerTest, UnreadNewestFirstThenReadNewestFirst) {
    At(2020, 1, 5);
    csMailController::CreateLocalMail("a", "", "Gold", "C", "1"); // C1, unread
    At(2020, 1, 9);
    csMailController::CreateLocalMail("b", "", "Gold", "C", "1"); // C2
    // Needs no queued answer, because a local mail is marked in the player data.
    EXPECT_EQ(Done([](auto done) { csMailController::ChangMailStateRead("C2", done); }), 1);
    http->queue(eng::HttpAnswer::reply(
        200,
        ServerList(Entry("12", "N", "2020-01-07 08:00:00") + "," + Entry("13", "Y", "2020-01-02 08:00:00") +
                   "," + Entry("14", "N", "2020-01-08 08:00:00", R"({"message":"x"})"))));
    // Mail 14 has no title and is left out.
    EXPECT_EQ(Listed(), "12 C1 C2 13");
}

TEST_F(csMailControllerTest, LocalMailsListedWhenServerListDoesNotComeBack) {
    csMailController::CreateLocalMail("a", "", "Gold", "C", "1");
    // Each answer fails in its own way: a message other than success, no connection, then an error
    // status with a body that is not JSON. The local mail must be listed after each of them.
    http->queue(eng::HttpAnswer::reply(200, R"({"status":"1","message":"fail","result":[]})"));
    EXPECT_EQ(Listed(), "C1");
    http->queue(eng::HttpAnswer::networkError());
    EXPECT_EQ(Listed(), "C1");
    http->queue(eng::HttpAnswer::reply(500, "<html>"));
    EXPECT_EQ(Listed(), "C1");
    csZavikHttpManager::SetPlayerAccessToken("");
    // With an empty token the list still comes, although no answer is queued for this call.
    EXPECT_EQ(Listed(), "C1");
}

TEST_F(csMailControllerTest, ServerFieldsOnlyWhenSent) {
    http->queue(eng::HttpAnswer::reply(
        200,
        ServerList(
            Entry("5", "N", "2020-01-07 08:00:00",
                  R"({"title":"T","message":"M","itemdesc":"C","itemCount":"9"})") +
            "," +
            Entry(
                "6", "N", "2020-01-06 08:00:00",
                R"({"title":"T","message":"M","itemdesc":"S","item":"Hero","itemCount":"1","itemdesc2":"x"})"))));
    std::vector<csRecord> got;
    csMailController::LoadMailData([&](const std::vector<csRecord>& mails) { got = mails; });
    Frames();
    // Mail 5 starts a day later than mail 6 and so comes first. The indexes below rely on that.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].Contains("item"));
    EXPECT_FALSE(got[0].Contains("itemCount")); // a count without an item is dropped
    // Taken from the server's EXPIRE_END_DT, while the start date comes under its own field.
    EXPECT_EQ(*got[0].Find("expireDate"), "2030-01-01 00:00:00");
    EXPECT_EQ(*got[1].Find("item"), "Hero");
    EXPECT_EQ(*got[1].Find("itemCount"), "1");
    EXPECT_EQ(*got[1].Find("itemdesc2"), "x");
}

TEST_F(csMailControllerTest, HistoryKeepsTheFiftyOneNewest) {
    // Makes C1 to C60. The history holds 51, so the nine oldest go and C10 becomes its first key.
    for (int i = 0; i < 60; ++i)
        csMailController::CreateLocalMail("m", "", "Gold", "C", "1");
    const JSONObject history = JSONObject::Parse(StoredText("LocalMailListJson_History"));
    ASSERT_EQ(history.Count(), 51);
    EXPECT_EQ(history.KeyAt(0), "C10");
    EXPECT_EQ(history.KeyAt(50), "C60");
    // The history keeps no read state, and trimming it leaves the mailbox alone: all 60 mails are
    // still there.
    EXPECT_FALSE(history.GetField("C60")->HasField("readState"));
    EXPECT_EQ(JSONObject::Parse(StoredText("GetLocalMailListJson")).Count(), 60);
}

TEST_F(csMailControllerTest, HistoryTrimsAKeyHoldingAQuoteOrABackslash) {
    const std::string odd = "M\"7\\x";
    // Added first and therefore the oldest. With the 51 mails that follow there are 52 entries, so
    // exactly this key has to go. A removal that looked for its escaped form would miss it and
    // leave it at the front.
    csMailController::AddMailKeyHistory(odd, "t", "m", "Gold", "", "1", "2024-3-4", "");
    for (int i = 0; i < 51; ++i)
        csMailController::CreateLocalMail("m", "", "Gold", "C", "1");
    const JSONObject history = JSONObject::Parse(StoredText("LocalMailListJson_History"));
    ASSERT_EQ(history.Count(), 51);
    EXPECT_FALSE(history.HasField(odd));
    EXPECT_EQ(history.KeyAt(0), "C1");
}

TEST_F(csMailControllerTest, ServerActionsAreDoneOnlyWhenConfirmed) {
    struct Case {
        const char* name;
        eng::HttpAnswer answer;
        int done;
    };
    const Case cases[] = {
        {"success", eng::HttpAnswer::reply(200, R"({"status":"1","result":{"count":1}})"), 1},
        {"refused", eng::HttpAnswer::reply(200, R"({"status":"-1","message":"bad"})"), 0},
        {"network", eng::HttpAnswer::networkError(), 0},
    };
    for (const Case& c : cases) {
        // A request uses up one queued answer, so the same answer is queued again before the
        // second action.
        http->queue(c.answer);
        EXPECT_EQ(Done([](auto done) { csMailController::DeleteMail("12", done); }), c.done) << c.name;
        // Checked for the failing answers too: the request was really sent, and the missing DONE
        // comes from the reply.
        EXPECT_NE(http->last().url.find("mail/delete"), std::string::npos);
        http->queue(c.answer);
        EXPECT_EQ(Done([](auto done) { csMailController::ChangMailStateRead("12", done); }), c.done)
            << c.name;
        EXPECT_NE(http->last().url.find("mail/readIndividual"), std::string::npos);
    }
}

TEST_F(csMailControllerTest, ADeletionIsDoneOnlyWhenTheServerDeletedEveryMailAskedFor) {
    // Each row holds the reply, the number of server mails asked for and the DONE reports
    // expected. The count may come as a number or as text. A missing count, or 1 where 2 were
    // asked for, is not done.
    const std::tuple<const char*, int, int> cases[] = {
        {R"({"status":"1","result":{"count":1}})", 1, 1},   {R"({"status":"1","result":{"count":0}})", 1, 0},
        {R"({"status":"1","result":{"count":"1"}})", 1, 1}, {R"({"status":"1"})", 1, 0},
        {R"({"status":"1","result":{"count":2}})", 2, 1},   {R"({"status":"1","result":{"count":1}})", 2, 0},
    };
    for (const auto& [body, mails, done] : cases) {
        http->queue(eng::HttpAnswer::reply(200, body));
        const int reports =
            mails == 1 ? Done([](auto d) { csMailController::DeleteMail("12", d); }) : Done([](auto d) {
                // Three numbers but only two server mails: C9 is local and must not be included in
                // the count expected from the server. That it does not exist does not prevent DONE
                // either.
                csMailController::DeleteMail_List({"C9", "12", "13"}, d);
            });
        EXPECT_EQ(reports, done) << body << " for " << mails;
    }
}

TEST_F(csMailControllerTest, ARefusedOrUnansweredServerDeletionReportsFail) {
    for (auto answer : {eng::HttpAnswer::reply(200, R"({"status":"-3","message":"refused"})"),
                        eng::HttpAnswer::networkError()}) {
        // Collects the texts instead of using Done(), which could not tell a FAIL from no report
        // at all. Both actions are started before the frames run, and each must report exactly
        // once.
        std::vector<std::string> reports;
        http->queue(answer);
        csMailController::DeleteMail("12", [&](const std::string& text) { reports.push_back(text); });
        http->queue(answer);
        csMailController::DeleteMail_List({"12", "13"},
                                          [&](const std::string& text) { reports.push_back(text); });
        Frames();
        EXPECT_EQ(reports, (std::vector<std::string>{"FAIL", "FAIL"}));
    }
}

TEST_F(csMailControllerTest, DeletingOnlyLocalMailsIsDoneAtOnce) {
    csMailController::CreateLocalMail("a", "", "Gold", "C", "1");
    csMailController::CreateLocalMail("b", "", "Gold", "C", "1");
    int done = 0;
    // No frames run before the check, so the callback has to be called before DeleteMail_List
    // returns. With local numbers only, there is no server reply to wait for.
    csMailController::DeleteMail_List({"C1", "C2"}, [&](const std::string&) { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(http->requests().empty());
    // The emptied mailbox is stored as an empty object, not removed.
    EXPECT_EQ(StoredText("GetLocalMailListJson"), "{}");
}

TEST_F(csMailControllerTest, ReadingALocalMailMarksIt) {
    const std::string no = csMailController::CreateLocalMail("a", "", "Gold", "C", "1");
    auto before = csMailController::GetLocalMailContainer();
    ASSERT_TRUE(before);
    // An unread mail can still give its reward, and the same call refuses once the mail is marked
    // as read.
    EXPECT_TRUE(csMailController::TryGetRewardMail(before->front()));
    EXPECT_EQ(Done([&](auto done) { csMailController::ChangMailStateRead(no, done); }), 1);
    // Fetched again after the change, so that the check sees the stored state and not the list
    // taken before it.
    auto after = csMailController::GetLocalMailContainer();
    EXPECT_EQ(*after->front().Find("readState"), "Y");
    EXPECT_FALSE(csMailController::TryGetRewardMail(after->front()));
    // An unknown local mail still reports done.
    EXPECT_EQ(Done([](auto done) { csMailController::ChangMailStateRead("C77", done); }), 1);
}

} // namespace
