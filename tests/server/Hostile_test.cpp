// Late and empty uploads, clients that hold the server's memory or its connections, the admin
// secret, and the journal under a write loop.
#include "tests/server/RawClient.h"
#include "tests/server/ServerFixture.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace gs_test {
namespace {

using namespace std::chrono_literals;

TEST_F(ServerTest, AnUploadOlderThanOneAppliedIsRefusedAndTheNewerDataKept) {
    const std::string token = login("late");
    auto numbered_all = [&](const std::string& text, const std::string& no) {
        return post("/drovel/userdata/setAll", {{"userdata", url_escape(text)}, {"uploadNo", no}}, token);
    };
    auto numbered_part = [&](const std::string& text, const std::string& no) {
        return post("/drovel/userdata/setElements", {{"elements", text}, {"uploadNo", no}}, token);
    };
    ASSERT_EQ(numbered_all(R"({"PLAYER_GOLD":"90","K":"1"})", "5").status(), "1");
    // The quit's whole upload (7) is answered before the part upload (6) held on the way lands.
    ASSERT_EQ(numbered_all(R"({"PLAYER_GOLD":"160","K":"1"})", "7").status(), "1");
    EXPECT_EQ(numbered_part(R"({"PLAYER_GOLD":"140"})", "6").status(), "-3");
    EXPECT_EQ(numbered_all(R"({"PLAYER_GOLD":"140"})", "7").status(), "-3") << "a resend of one applied";
    EXPECT_EQ(data_text(get_all(token)), R"({"PLAYER_GOLD":"160","K":"1"})");

    EXPECT_EQ(numbered_part(R"({"PLAYER_GOLD":"170"})", "8").status(), "1");
    // A peer that does not number its uploads is applied in arrival order, as before.
    EXPECT_EQ(set_elements(token, R"({"K":"2"})").status(), "1");
    EXPECT_EQ(data_text(get_all(token)), R"({"PLAYER_GOLD":"170","K":"2"})");
    EXPECT_EQ(numbered_part(R"({"K":"3"})", "x").status(), "-1");

    // A new login is a new session whose numbers start again.
    const std::string next = login("late");
    EXPECT_EQ(post("/drovel/userdata/setElements", {{"elements", R"({"K":"4"})"}, {"uploadNo", "1"}}, next)
                  .status(),
              "1");
    EXPECT_EQ(data_text(get_all(next)), R"({"PLAYER_GOLD":"170","K":"4"})");
}

TEST_F(ServerTest, AWholeUploadOfAnEmptyObjectNeverReplacesHeldData) {
    const std::string fresh = login("empty-new");
    EXPECT_EQ(set_all(fresh, "{}").status(), "1") << "nothing held: nothing lost";
    EXPECT_EQ(set_all(fresh, "{}").status(), "1");

    const std::string token = login("empty-held");
    ASSERT_EQ(set_all(token, R"({"PLAYER_GOLD":"160"})").status(), "1");
    EXPECT_EQ(set_all(token, "{}").status(), "-3");
    EXPECT_EQ(set_all(token, " { } ").status(), "-3");
    EXPECT_EQ(data_text(get_all(token)), R"({"PLAYER_GOLD":"160"})");
}

TEST_F(ServerTest, AdminRequestsNeedTheSecretBesideLoopback) {
    for (const char* wrong : {"", "test-admin-secreT", "test-admin-secret-and-more"}) {
        Answer a = admin("time", {{"advance", 60}}, wrong);
        EXPECT_EQ(a.http, 403) << "[" << wrong << "] " << a.body;
    }
    EXPECT_EQ(admin("time", {{"advance", 60}}).http, 200);

    // Without the secret an admin body gets only the small limit.
    RawClient c;
    ASSERT_TRUE(c.connect(port_));
    ASSERT_TRUE(c.send("POST /admin/events HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                       "Content-Length: 34603008\r\n\r\n"));
    EXPECT_EQ(c.read_reply(30s).http, 413);
}

class NoSecretTest : public ServerTest {
protected:
    void configure(gs::Config& c) override { c.admin_secret.clear(); }
};

TEST_F(NoSecretTest, AServerWithoutASecretRefusesEveryAdminRequest) {
    EXPECT_EQ(admin("time", {{"advance", 60}}, "").http, 403);
    EXPECT_EQ(admin("time", {{"advance", 60}}).http, 403);
}

class GuestLimitTest : public ServerTest {
protected:
    void configure(gs::Config& c) override { c.guest_accounts_per_minute = 3; }
};

TEST_F(GuestLimitTest, OneAddressMakesOnlyItsShareOfNewGuestAccounts) {
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(login("guest-" + std::to_string(i)).empty());
    Answer refused = post("/drovel/auth/login", {{"authType", "guest"}, {"authId", "guest-3"}});
    EXPECT_EQ(refused.http, 429);
    EXPECT_EQ(refused.status(), "-4");
    EXPECT_FALSE(login("guest-0").empty()) << "a known player still logs in";
}

// The largest uploads the real server's settings allow, and a request deadline short enough
// for a test.
class HostileBodyTest : public ServerTest {
protected:
    void configure(gs::Config& c) override {
        c.max_data_bytes = 16u << 20;
        c.request_timeout_seconds = 2;
    }
};

TEST_F(HostileBodyTest, HeadsWithoutTheirBodiesLockNobodyOutAndHearTheirDeadline) {
    gs::Config largest;
    largest.max_data_bytes = 16u << 20;
    const std::string body_length = std::to_string(largest.max_body_bytes());
    auto head = [&](const std::string& token) {
        return "POST /drovel/userdata/setAll HTTP/1.1\r\nHost: x\r\naccesstoken: " + token +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + body_length +
               "\r\n\r\n";
    };
    // A made-up token is not allowed a large body at all.
    RawClient madeUp;
    ASSERT_TRUE(madeUp.connect(port_, "127.0.0.30"));
    ASSERT_TRUE(madeUp.send(head("0123456789abcdef")));
    EXPECT_EQ(madeUp.read_reply(30s).http, 413);

    // Real players' heads of the largest body, from addresses of their own, that send no more.
    std::vector<RawClient> stalled(4);
    for (int i = 0; i < 4; ++i) {
        const std::string token = login("stall-" + std::to_string(i));
        ASSERT_TRUE(stalled[i].connect(port_, "127.0.0." + std::to_string(40 + i)));
        ASSERT_TRUE(stalled[i].send(head(token)));
    }
    const std::string token = login("player");
    ASSERT_FALSE(token.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(set_all(token, R"({"N":")" + std::to_string(i) + "\"}").status(), "1");
    EXPECT_EQ(data_text(get_all(token)), R"({"N":"2"})");
    // The deadline is the server's 2 s; the wait is far longer, for a loaded machine.
    for (RawClient& c : stalled)
        EXPECT_EQ(c.read_reply(30s).http, 408) << c.received;
}

class CrowdTest : public ServerTest {
protected:
    void configure(gs::Config& c) override {
        c.max_connections = 6;
        c.max_per_address = 2;
    }
};

TEST_F(CrowdTest, AtTheCapTheConnectionsThatSentLeastMakeRoom) {
    const std::string token = login("crowded");
    // Slow clients from addresses of their own fill every place, each a byte into a request.
    std::vector<RawClient> slow(6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(slow[i].connect(port_, "127.0.0." + std::to_string(60 + i)));
        ASSERT_TRUE(slow[i].send("P"));
    }
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 3; ++i) {
        RawClient player;
        ASSERT_TRUE(player.connect(port_, "127.0.0.70"));
        RawClient::Reply r =
            player.post("/drovel/userdata/setElements", "elements=" + url_escape(R"({"A":"1"})"), token, 30s);
        EXPECT_EQ(r.http, 200) << "round " << i;
    }
    int closed = 0;
    for (RawClient& c : slow)
        if (c.closed_within(0ms)) ++closed;
    EXPECT_GE(closed, 1);
}

class OneEachTest : public ServerTest {
protected:
    void configure(gs::Config& c) override { c.max_per_address = 1; }
};

TEST_F(OneEachTest, AConnectionItsClientClosedGivesItsPlaceBackAtOnce) {
    const std::string token = login("sequential");
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        RawClient c;
        ASSERT_TRUE(c.connect(port_, "127.0.0.80"));
        if (c.post("/drovel/userdata/setElements", "elements=" + url_escape(R"({"N":"1"})"), token, 30s)
                .http != 200)
            ++refused;
    }
    EXPECT_EQ(refused, 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The peak resident memory of this process since the call, in bytes.
struct PeakMemory {
    PeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
    static long long now() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
        return -1;
    }
};

TEST_F(HostileBodyTest, ABodyOfBracketsIsRefusedWithoutATreePerByte) {
    const std::string token = login("brackets");
    ASSERT_EQ(set_all(token, R"({"A":"1"})").status(), "1");
    const std::string body = "elementKeys=" + std::string(16u << 20, '[');
    const long long before = PeakMemory::now();
    PeakMemory reset;
    RawClient c;
    ASSERT_TRUE(c.connect(port_));
    RawClient::Reply r = c.post("/drovel/userdata/getElements", body, token, 20s);
    EXPECT_EQ(r.http, 200);
    EXPECT_NE(r.body.find("\"status\":\"-1\""), std::string::npos) << r.body;
    const long long peak = PeakMemory::now();
    ASSERT_GT(before, 0);
    // The body itself, as read and as decoded, and this test's own copy: no more. A sanitizer
    // keeps freed memory aside on purpose, so the figure means nothing there.
    if (!kSanitized) {
        EXPECT_LT(peak - before, 100ll << 20) << "peak " << peak << " before " << before;
    }

    for (const char* nested : {R"([["a"]])", R"(["a","b"])"}) {
        Answer a = post("/drovel/userdata/getElements", {{"elementKeys", nested}}, token);
        EXPECT_EQ(a.status(), nested[1] == '[' ? "-1" : "1") << nested << " " << a.body;
    }
    EXPECT_EQ(post("/drovel/mail/readIndividual", {{"mailNoArr", std::string(4000, '[')}}, token).status(),
              "-1");
    EXPECT_EQ(admin("events", json::parse(std::string(20, '[') + std::string(20, ']'))).http, 400);
}

TEST(StoreJournal, TheJournalStaysNearItsLimitWhileWritesAndReadsGoOn) {
    const auto dir = FreshFolder("game_server_wal_" + std::to_string(::getpid()));
    const std::string db = (dir / "game.db").string();
    constexpr int64_t kLimit = 2 << 20;
    std::uintmax_t largest = 0;
    {
        gs::Store store(db, kLimit);
        store.set_nick(store.login("guest", "reader", "d", gs::sha256_hex("t"), 0).user.id, "reader");
        std::atomic<bool> done{false};
        // Readers that never pause keep a passive copy from ever finishing.
        std::vector<std::thread> readers;
        for (int i = 0; i < 3; ++i)
            readers.emplace_back([&] {
                while (!done)
                    store.user_by_token(gs::sha256_hex("t"));
            });
        const std::string text(64 * 1024, 'x');
        for (int i = 0; i < 400; ++i) {
            store.add_log(std::nullopt, "spam", text, i);
            std::error_code ec;
            largest = std::max(largest, std::filesystem::file_size(db + "-wal", ec));
        }
        done = true;
        for (std::thread& t : readers)
            t.join();
    }
    std::filesystem::remove_all(dir);
    // 25 MiB went through the journal; it is cut back each time it passes its limit.
    EXPECT_GT(largest, 0u);
    EXPECT_LT(largest, std::uintmax_t(4 * kLimit)) << largest;
}

} // namespace
} // namespace gs_test
