// Amounts and results from outside held to what they may be: mail counts, mail deletions, rank
// results, new guest accounts and the texts the server keeps.
#include "tests/server/ServerFixture.h"

namespace gs_test {
namespace {

TEST_F(ServerTest, AdminMailTakesOnlyWholeCountsInRange) {
    login("counted");
    struct Case {
        json count;
        const char* stored; // nullptr: refused
    };
    // The upper bound is the largest signed 32-bit value, and one more is refused instead of
    // wrapping round. A count may come as a JSON number or as its digits. Signs, blanks,
    // fractions, exponents and hex are refused, even where a lenient parser would still read a
    // number out of them.
    const Case cases[] = {
        {500, "500"},
        {"2147483647", "2147483647"},
        {"0", "0"},
        {"", ""},
        {-1000000, nullptr},
        {"-5", nullptr},
        {"+5", nullptr},
        {" 5", nullptr},
        {"2147483648", nullptr},
        {"99999999999999999999999999999999", nullptr},
        {"NaN", nullptr},
        {1e308, nullptr},
        {2.5, nullptr},
        {"1e3", nullptr},
        {"0x10", nullptr},
        {true, nullptr},
        {json::array({1}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.dump());
        Answer a =
            admin("mail", {{"authType", "guest"},
                           {"authId", "counted"},
                           {"MAIL_INFO", {{"title", "Gift"}, {"item", "Gold"}, {"itemCount", c.count}}}});
        // A refusal shows both in the HTTP code and in the body's status, and the loop goes on so
        // that every row is tried.
        if (!c.stored) {
            EXPECT_EQ(a.http, 400);
            EXPECT_EQ(a.status(), "-1");
            continue;
        }
        ASSERT_EQ(a.status(), "1") << a.body;
    }
    // Only the accepted mails were stored, with their counts as plain digits.
    Answer list = post("/drovel/mail/getList", {}, login("counted"));
    std::vector<std::string> counts;
    for (const json& m : list.j["result"])
        counts.push_back(m["MAIL_INFO"]["itemCount"]);
    // The number 500 comes back as the text "500", so both accepted forms are stored alike.
    EXPECT_EQ(counts, (std::vector<std::string>{"500", "2147483647", "0", ""}));
}

TEST_F(ServerTest, MailDeleteCountsOnlyThePlayersOwnMailThatWasThere) {
    const std::string me = login("deleter");
    const std::string other = login("bystander");
    const std::string mine =
        admin("mail", {{"authType", "guest"}, {"authId", "deleter"}, {"MAIL_INFO", {{"title", "a"}}}})
            .j["MAIL_NO"][0];
    // The status is "1" even when nothing was deleted, so only the count tells whether the mail
    // was there and belonged to the caller.
    auto count = [&](const std::string& no, const std::string& token) {
        Answer a = post("/drovel/mail/delete", {{"mailNo", no}}, token);
        EXPECT_EQ(a.status(), "1") << a.body;
        return a.j["result"]["count"].get<int>();
    };
    // The bystander tries first: the count of 1 further down then shows that this attempt left the
    // mail in place.
    EXPECT_EQ(count(mine, other), 0) << "another player's mail";
    EXPECT_EQ(count("999999", me), 0) << "a mail that does not exist";
    EXPECT_EQ(count(mine, me), 1);
    EXPECT_EQ(count(mine, me), 0) << "already deleted";
}

// The highest floor accepted grows by 25 with a cleared stage: 25 with none, 50 once the first is
// cleared. A floor above that is refused whatever time is given.
TEST_F(ServerTest, ARankResultThePlayersStoredProgressContradictsIsRefused) {
    const std::string token = login("climber");
    auto result = [&](const std::string& kind, const std::string& floor, const std::string& time) {
        return post("/drovel/rank/userResult", {{"rankGb", kind}, {"rankFloor", floor}, {"rankTime", time}},
                    token)
            .status();
    };
    EXPECT_EQ(result("M", "1000000000", "0"), "-3");
    EXPECT_EQ(result("M", "10", "0"), "-3") << "a result takes time";
    EXPECT_EQ(result("M", "26", "100"), "-3") << "the second stage is not open";
    EXPECT_EQ(post("/drovel/rank/checkRank", {{"rankGb", "M"}}, token).status(), "2") << "nothing was kept";
    EXPECT_EQ(result("M", "25", "100"), "1");

    // The cleared stage raises the limit for M only; C still stops at 25, so its 26 is refused.
    ASSERT_EQ(set_all(token, R"({"DevilDomStage_1_Claer":"Y","HeavenStage_1_Claer":"N"})").status(), "1");
    EXPECT_EQ(result("M", "50", "300"), "1");
    EXPECT_EQ(result("M", "51", "300"), "-3");
    EXPECT_EQ(result("C", "26", "300"), "-3");
    // The refused 51 did not replace the 50 kept before it.
    EXPECT_EQ(post("/drovel/rank/checkRank", {{"rankGb", "M"}}, token).j["data"]["RANK_FLOOR"], "50");
}

TEST_F(ServerTest, TextsThatAreNotUtf8AreNotStored) {
    const std::string token = login("painter");
    // The bytes FF and FE never occur in UTF-8.
    Answer bad = post("/drovel/user/setInfo", {{"LeaderCharacter", "Hero_\xff\xfe"}}, token);
    EXPECT_EQ(bad.status(), "-1");
    // C3 starts a two-byte character whose second byte is missing here. With A9 behind it, as
    // below, it is valid and comes back unchanged.
    EXPECT_EQ(post("/drovel/auth/login", {{"authType", "guest"}, {"authId", "dev\xc3"}}).status(), "-1");
    EXPECT_EQ(post("/drovel/user/setInfo", {{"LeaderCharacter", "Hero_\xc3\xa9"}}, token).status(), "1");
    EXPECT_EQ(post("/drovel/user/getInfo", {}, token).j["result"]["LeaderCharacter"], "Hero_\xc3\xa9");
}

// Shrinks the guest limits so that a few logins reach each of them: one new account per address,
// four in all, two addresses remembered.
class GuestTotalTest : public ServerTest {
protected:
    void configure(gs::Config& c) override {
        c.guest_accounts_per_minute = 1;
        c.guest_accounts_per_minute_in_all = 4;
        c.guest_addresses_kept = 2;
    }
    // Gives the HTTP code, or -1 if no connection was made, which no expected code can be mistaken
    // for.
    int login_from(const std::string& address, const std::string& id) {
        RawClient c;
        if (!c.connect(port_, address)) return -1;
        return c.post("/drovel/auth/login", "authType=guest&deviceId=" + id + "&authId=" + id).http;
    }
};

// The accounts g1, g2, g4 and g6 use up the four. The refused g3 and g5 do not count towards the
// total, or g6 would already be turned away.
TEST_F(GuestTotalTest, GuestAccountsAreBoundedInAllAndTheAddressTableForgetsItsOldest) {
    EXPECT_EQ(login_from("127.0.0.41", "g1"), 200);
    EXPECT_EQ(login_from("127.0.0.42", "g2"), 200);
    EXPECT_EQ(login_from("127.0.0.42", "g3"), 429) << "the address's share is used";
    // A third address pushes out the first, seen least recently; the second is still held.
    EXPECT_EQ(login_from("127.0.0.43", "g4"), 200);
    EXPECT_EQ(login_from("127.0.0.42", "g5"), 429);
    EXPECT_EQ(login_from("127.0.0.41", "g6"), 200) << "forgotten, so allowed again";
    // Four new accounts a minute from all addresses together, however many addresses ask.
    for (int a = 50; a < 60; ++a)
        EXPECT_EQ(login_from("127.0.0." + std::to_string(a), "h" + std::to_string(a)), 429);
    // An existing id creates no account, so the used-up total does not apply to it, even from a
    // new address.
    EXPECT_EQ(login_from("127.0.0.60", "g1"), 200) << "a known player still logs in";
}

} // namespace
} // namespace gs_test
