// Mail, the clock and its offset, events, and the smaller requests the client reads.
#include "tests/server/ServerFixture.h"

#include <fstream>
#include <thread>

#include "server/Admin.h"

namespace gs_test {
namespace {

// Follows personal and shared mails through two users: what each one lists, reads and deletes must
// leave the other's view as it was. The list sizes depend on the steps before them, so a mail
// added early changes the later counts.
TEST_F(ServerTest, MailsSeedListReadAndDelete) {
    const std::string me = login("mailer");
    const std::string other = login("other");
    // The personal mail goes in first, and the checks below rely on its place at index 0 of the
    // list. Its itemCount is sent as the number 500 and expected back as the text "500".
    Answer mine = admin(
        "mail",
        {{"authType", "guest"},
         {"authId", "mailer"},
         {"MAIL_INFO",
          {{"title", "Gift"}, {"message", "m"}, {"itemdesc", "C"}, {"item", "Gold"}, {"itemCount", 500}}}});
    ASSERT_EQ(mine.status(), "1") << mine.body;
    Answer all = admin("mail", {{"mails",
                                 {{{"user_id", "*"}, {"MAIL_INFO", {{"title", "To all"}}}},
                                  {{"user_id", "*"}, {"MAIL_INFO", {{"title", "Second"}}}}}}});
    // The reply holds a number for each mail of the batch, in the order sent; shared1 and shared2
    // are taken from it below.
    ASSERT_EQ(all.j["MAIL_NO"].size(), 2u);
    // A mail without a title is refused. Had it been stored, the next list would have four entries
    // instead of three.
    EXPECT_EQ(admin("mail", {{"user_id", "*"}, {"MAIL_INFO", {{"message", "no title"}}}}).status(), "-1");

    Answer list = post("/drovel/mail/getList", {{"RARADIVAV", "GOOD"}}, me);
    EXPECT_EQ(list.j["message"], "success");
    ASSERT_EQ(list.j["result"].size(), 3u);
    // This refers into list, so it must not be used once list is assigned again further down.
    const json& first = list.j["result"][0];
    EXPECT_EQ(first["MAIL_NO"], mine.j["MAIL_NO"][0]);
    EXPECT_EQ(first["_READ"], "N");
    EXPECT_EQ(first["_DELETE"], "N");
    const std::string start = first["EXPIRE_START_DT"];
    // Parsing the text and formatting it again gives the same text only if the server wrote the
    // clock's own format.
    EXPECT_EQ(clock_->date_time(*clock_->parse(start)), start) << "yyyy-MM-dd HH:mm:ss";
    EXPECT_EQ(first["MAIL_INFO"], json({{"title", "Gift"},
                                        {"message", "m"},
                                        {"itemdesc", "C"},
                                        {"item", "Gold"},
                                        {"itemCount", "500"}}));

    const std::string personal = mine.j["MAIL_NO"][0], shared1 = all.j["MAIL_NO"][0],
                      shared2 = all.j["MAIL_NO"][1];
    // Another user can neither read nor delete my mail; a shared mail's state is per user.
    post("/drovel/mail/delete", {{"mailNo", personal}}, other);
    // The other user reads shared1 first. If the read state were shared between users, my read of
    // the same mail below would not count and the total would be 1.
    post("/drovel/mail/readIndividual", {{"mailNoArr", "[\"" + shared1 + "\"]"}}, other);
    // The array mixes a number in quotes with a bare one, and the count of 2 shows that both forms
    // are accepted.
    EXPECT_EQ(
        post("/drovel/mail/readIndividual", {{"mailNoArr", "[\"" + personal + "\"," + shared1 + "]"}}, me)
            .j["result"]["count"],
        2);
    list = post("/drovel/mail/getList", {{"RARADIVAV", "GOOD"}}, me);
    ASSERT_EQ(list.j["result"].size(), 3u);
    EXPECT_EQ(list.j["result"][0]["_READ"], "Y");
    // Index 2 is shared2, which nobody has read, so reading two mails must not mark the third.
    EXPECT_EQ(list.j["result"][2]["_READ"], "N");

    EXPECT_EQ(post("/drovel/mail/delete", {{"mailNo", personal}}, me).status(), "1");
    EXPECT_EQ(post("/drovel/mail/deleteIndividual", {{"mailNoArr", "[\"" + shared2 + "\"]"}}, me).status(),
              "1");
    list = post("/drovel/mail/getList", {{"RARADIVAV", "GOOD"}}, me);
    ASSERT_EQ(list.j["result"].size(), 1u);
    EXPECT_EQ(list.j["result"][0]["MAIL_NO"], shared1);
    EXPECT_EQ(post("/drovel/mail/getList", {{"RARADIVAV", "GOOD"}}, other).j["result"].size(), 2u);

    // A seed file adds its mails once, however often it is applied.
    const std::string seed = (dir_ / "seed.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read. The event runs from 2000 to 2999, which keeps it active whatever the
    // present date.
    std::ofstream(seed) << R"({"mails":[{"user_id":"*","MAIL_INFO":{"title":"Seeded"}}],
                              "events":[{"EVENT_KEY":"GAME_EVENT_XMAS","EVENT_START":"2000-01-01",
                                         "EVENT_END":"2999-12-31"}]})";
    gs::admin::apply_seed_file(*store_, *clock_, seed);
    gs::admin::apply_seed_file(*store_, *clock_, seed);
    // Two shared mails and one seeded mail make 3; a second copy from the repeated seeding would
    // make 4.
    EXPECT_EQ(post("/drovel/mail/getList", {{"RARADIVAV", "GOOD"}}, other).j["result"].size(), 3u);
    Answer events = post("/drovel/event/getEventState", {{"default", "default"}, {"deviceType", "A"}});
    ASSERT_EQ(events.j["game_event"].size(), 1u);
    EXPECT_EQ(events.j["game_event"][0]["EVENT_KEY"], "GAME_EVENT_XMAS");
}

// Moves the server's clock through the admin request and checks that the timestamp, the date texts
// and the active events all follow it.
TEST_F(ServerTest, TimeFollowsTheOffsetATestSets) {
    Answer ts = post("/drovel/util/timestamp", {{"default", "default"}});
    ASSERT_EQ(ts.status(), "1");
    // The timestamp arrives as text and is converted to seconds; the checks allow 5 s for the time
    // the requests take.
    const long long t0 = std::stoll(ts.j["TIMESTAMP_STRING"].get<std::string>());
    EXPECT_NEAR(double(t0), double(std::time(nullptr)), 5.0);

    // The event starts one day after t0 and ends two days after it, so it exists now but is not
    // yet listed.
    ASSERT_EQ(admin("events", {{"game_event",
                                {{{"EVENT_KEY", "GAME_EVENT_NEWYEAR"},
                                  {"EVENT_START", clock_->date_time(t0 + 86400)},
                                  {"EVENT_END", clock_->date_time(t0 + 2 * 86400)}}}}})
                  .status(),
              "1");
    EXPECT_EQ(post("/drovel/event/getEventState", {{"default", "default"}}).j["game_event"].size(), 0u);

    // 86400 + 3600 = 90000 seconds puts the clock one hour past the event's start and 23 hours
    // before its end, so a few seconds of delay cannot change the result.
    Answer set = admin("time", {{"advance", 86400 + 3600}});
    ASSERT_EQ(set.status(), "1") << set.body;
    const long long t1 =
        std::stoll(post("/drovel/util/timestamp", {}).j["TIMESTAMP_STRING"].get<std::string>());
    EXPECT_NEAR(double(t1 - t0), 90000.0, 5.0);
    // The expected date is worked out from the timestamp in the same reply, so a second passing
    // between two requests cannot break the comparison.
    Answer time = post("/drovel/util/time", {{"default", "default"}});
    EXPECT_EQ(time.j["DATE_TIME"],
              clock_->date_time(std::stoll(time.j["TIMESTAMP_STRING"].get<std::string>())));
    EXPECT_EQ(time.j["DATE"], time.j["DATE_TIME"].get<std::string>().substr(0, 10));
    EXPECT_EQ(post("/drovel/event/getEventState", {}).j["game_event"].size(), 1u);

    // An offset of 0 takes back the advance; a key the request does not know gives -1.
    EXPECT_EQ(admin("time", {{"offset", 0}}).j["offset"], 0);
    EXPECT_EQ(admin("time", {{"sideways", 1}}).status(), "-1");
}

// Walks through the smaller requests in turn. The parts build on one another: the nick and leader
// set for the first user come back in the ranking, and the coupon check needs that user to have no
// mail yet.
TEST_F(ServerTest, ProfileRankCouponChatAndState) {
    Answer state = post("/drovel/auth/state", {{"Default", "Default"}});
    EXPECT_EQ(state.j["android"], "1");
    EXPECT_EQ(state.j["android_ver"], "1.0.0");
    ASSERT_EQ(admin("state", {{"android", "0"}, {"android_ver", "2.0.1"}}).status(), "1");
    EXPECT_EQ(post("/drovel/auth/state", {}).j["android"], "0");

    const std::string a = login("ranker-a");
    const std::string b = login("ranker-b");
    // A nick of one letter gives -3, while a nick another user already holds gives -4.
    EXPECT_EQ(post("/drovel/user/setNick", {{"nick", "x"}}, a).status(), "-3");
    EXPECT_EQ(post("/drovel/user/setNick", {{"nick", "Hero"}}, a).status(), "1");
    EXPECT_EQ(post("/drovel/user/setNick", {{"nick", "Hero"}}, b).status(), "-4");
    // These two leader fields come back as RESOURCE in the ranking below, without the extra
    // "default" field.
    EXPECT_EQ(post("/drovel/user/setInfo",
                   {{"default", "default"}, {"LeaderCharacter", "Hero_7"}, {"LeaderCharacterBg", "3CB3FF"}},
                   a)
                  .status(),
              "1");

    // The status is 2 while the user has no result of this kind.
    EXPECT_EQ(post("/drovel/rank/checkRank", {{"rankGb", "M"}}, a).status(), "2");
    post("/drovel/rank/userResult", {{"rankGb", "M"}, {"rankFloor", "12"}, {"rankTime", "300"}}, a);
    // A lower floor does not replace a higher one even with a better time, so this user keeps
    // floor 12 and time 300.
    post("/drovel/rank/userResult", {{"rankGb", "M"}, {"rankFloor", "10"}, {"rankTime", "100"}}, a); // worse
    // The floor is equal, so the shorter time decides: 200 beats 300 and puts this user first.
    post("/drovel/rank/userResult", {{"rankGb", "M"}, {"rankFloor", "12"}, {"rankTime", "200"}}, b);
    Answer mine = post("/drovel/rank/checkRank", {{"rankGb", "M"}}, a);
    // Second of two players is 2 / 2, hence "100.00". The values come as text, not as numbers.
    EXPECT_EQ(mine.j["data"],
              json({{"RANK", "2"}, {"RANK_FLOOR", "12"}, {"RANK_TIME", "300"}, {"PERSENTAGE", "100.00"}}));
    Answer total = post("/drovel/rank/totalCheck", {{"rankGb", "M"}}, a);
    ASSERT_EQ(total.j["data"].size(), 2u);
    // The list runs from first place to last, so index 1 is the same user who was told rank 2.
    EXPECT_EQ(total.j["data"][1]["NICK"], "Hero");
    EXPECT_EQ(total.j["data"][1]["RESOURCE"],
              json({{"LeaderCharacter", "Hero_7"}, {"LeaderCharacterBg", "3CB3FF"}}));
    Answer season = post("/drovel/rank/rankInfo", {{"userId", "1"}}, a);
    EXPECT_TRUE(season.j["data"]["NEXT_RANK_REMAINING_TIME"].is_number());
    // Results of the current season do not count as past ones, so this stays an empty object until
    // the admin request sets places.
    EXPECT_EQ(post("/drovel/rank/pastRank", {}, a).j["M"], json::object());
    // A past season's places set through the admin requests: the first of two in the devil dome.
    ASSERT_EQ(admin("pastRank", {{"authType", "guest"}, {"authId", "ranker-b"}, {"kind", "M"}, {"floor", 20}})
                  .status(),
              "1");
    ASSERT_EQ(admin("pastRank", {{"authType", "guest"}, {"authId", "ranker-a"}, {"kind", "M"}, {"floor", 8}})
                  .status(),
              "1");
    // Floor 20 beats floor 8, so this user is first of two: 1 / 2 gives "50.00". No place was set
    // for C, which stays empty.
    Answer past = post("/drovel/rank/pastRank", {}, b);
    EXPECT_EQ(past.j["M"], json({{"RANK", "1"}, {"PERSENTAGE", "50.00"}}));
    EXPECT_EQ(past.j["C"], json::object());
    // An unknown kind is refused, and so is a request without a floor.
    EXPECT_EQ(admin("pastRank", {{"authType", "guest"}, {"authId", "ranker-a"}, {"kind", "Q"}, {"floor", 8}})
                  .status(),
              "-1");
    EXPECT_EQ(admin("pastRank", {{"authType", "guest"}, {"authId", "ranker-a"}, {"kind", "M"}}).status(),
              "-1");

    ASSERT_EQ(admin("coupon", {{"couponId", "FREE"}, {"MAIL_INFO", {{"title", "Coupon"}}}}).status(), "1");
    EXPECT_EQ(post("/drovel/coupon/check", {{"couponId", "NONE"}}, a).status(), "-3");
    // Checking a coupon does not spend it, so the use that follows still succeeds. The second use
    // by the same user gives -4, whereas an unknown coupon gives -3.
    EXPECT_EQ(post("/drovel/coupon/check", {{"couponId", "FREE"}}, a).status(), "1");
    EXPECT_EQ(post("/drovel/coupon/use", {{"couponId", "FREE"}}, a).status(), "1");
    EXPECT_EQ(post("/drovel/coupon/use", {{"couponId", "FREE"}}, a).status(), "-4");
    // The reward arrives as a mail; this user had none before, so it is at index 0.
    EXPECT_EQ(post("/drovel/mail/getList", {}, a).j["result"][0]["MAIL_INFO"]["title"], "Coupon");

    ASSERT_EQ(admin("chat", {{"chat",
                              {{{"USER_ID", "u1"}, {"USER_NICK", "한"}, {"USER_MESSAGE", "hi"}},
                               {{"USER_ID", "u2"}, {"USER_NICK", "B"}, {"USER_MESSAGE", "yo"}}}}})
                  .status(),
              "1");
    Answer chat = post("/drovel/chatting/getRecentChatContainerGuild", {{"userId", "k"}, {"gulidId", "-1"}});
    ASSERT_EQ(chat.j["normalChat"].size(), 2u);
    EXPECT_EQ(chat.j["normalChat"][0]["USER_ID"], "u2"); // newest first
    // The doubled backslash means that the parsed text holds the six characters of the escape for
    // U+D55C and not the letter itself, so the server has to send the nick already escaped inside
    // the JSON string.
    EXPECT_EQ(chat.j["normalChat"][1]["USER_NICK"], "\\ud55c");
    EXPECT_EQ(chat.j["guildChat"], json::array());

    EXPECT_EQ(post("/drovel/log/setClient", {{"type", "SetStringData"}, {"exp", "k - v"}}).status(), "1");
    // One accepted request must leave one record in the store, which is read here directly and not
    // through a request.
    EXPECT_EQ(store_->log_count(), 1);
}

// Covers repeats of two kinds: the same coupon sent at the same moment from several connections,
// and the same mail named twice in one request or again in a later one.
TEST_F(ServerTest, ACouponAndAMailReadCountOnceHoweverOftenTheyArrive) {
    ASSERT_EQ(
        admin("coupon", {{"couponId", "ONCE"}, {"MAIL_INFO", {{"title", "Once"}, {"item", "Gem"}}}}).status(),
        "1");
    const std::string token = login("eager");
    // The same coupon sent eight times at once, each on its own connection.
    std::vector<std::string> statuses(8);
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // The index is captured by value because the loop variable changes while the threads run.
        // Each thread writes just its own slot and the vector keeps its size, so no lock is
        // needed.
        senders.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port_);
            c.set_read_timeout(60, 0); // the writes queue behind each other on a loaded machine
            auto r = c.Post("/drovel/coupon/use", httplib::Headers{{"accesstoken", token}},
                            httplib::Params{{"couponId", "ONCE"}});
            // A request that gets no reply leaves its slot empty, so it is in neither count below
            // and the test fails.
            if (r) statuses[i] = json::parse(r->body, nullptr, false).value("status", "");
        });
    }
    // The joins must come before the counts, since the threads are still filling in statuses until
    // then.
    for (std::thread& t : senders)
        t.join();
    // Exactly one use may succeed. 1 and 7 add up to all eight senders, so any other status would
    // make one of the two checks fail.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "1"), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "-4"), 7);
    EXPECT_EQ(post("/drovel/coupon/use", {{"couponId", "ONCE"}}, token).status(), "-4");

    Answer list = post("/drovel/mail/getList", {}, token);
    // The statuses alone would not show a reward paid twice; the number of mails does.
    ASSERT_EQ(list.j["result"].size(), 1u) << "one reward mail";
    const std::string no = list.j["result"][0]["MAIL_NO"];
    // The same mail appears once in quotes and once bare, as in ["5",5], and has to count as one
    // mail. Reading it again counts 0, so the count gives newly read mails and not the length of
    // the array.
    const std::string twice = "[\"" + no + "\"," + no + "]";
    EXPECT_EQ(post("/drovel/mail/readIndividual", {{"mailNoArr", twice}}, token).j["result"]["count"], 1);
    EXPECT_EQ(post("/drovel/mail/readIndividual", {{"mailNoArr", twice}}, token).j["result"]["count"], 0);
    // While deletions are refused the mail stays, whichever request asks.
    ASSERT_EQ(admin("mailDeletes", {{"refuse", true}}).status(), "1");
    EXPECT_EQ(post("/drovel/mail/delete", {{"mailNo", no}}, token).status(), "-3");
    EXPECT_EQ(post("/drovel/mail/deleteIndividual", {{"mailNoArr", "[\"" + no + "\"]"}}, token).status(),
              "-3");
    // The refusal must leave the mail in place and not merely report -3.
    EXPECT_EQ(post("/drovel/mail/getList", {}, token).j["result"].size(), 1u);
    // The switch takes a JSON boolean, so the text "yes" is refused.
    EXPECT_EQ(admin("mailDeletes", {{"refuse", "yes"}}).status(), "-1");
    ASSERT_EQ(admin("mailDeletes", {{"refuse", false}}).status(), "1");
    // Once deletions are allowed again, the first one counts 1 and a repeat counts 0, since
    // nothing is left to delete.
    EXPECT_EQ(post("/drovel/mail/delete", {{"mailNo", no}}, token).j["result"]["count"], 1);
    EXPECT_EQ(post("/drovel/mail/delete", {{"mailNo", no}}, token).j["result"]["count"], 0);
}

} // namespace
} // namespace gs_test
