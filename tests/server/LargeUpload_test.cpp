// Player objects of megabytes: written a piece at a time and swapped in whole, refused whole
// when late, never half there after a crash, and no wait for the small writes of others.
#include "tests/server/ServerFixture.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace gs_test {
namespace {

/// An object of about `bytes` whose values are made of `filler`. Two- and three-byte characters
/// in it put the cuts between pieces inside them too.
std::string large_object(std::size_t bytes, const std::string& tag,
                         const std::string& filler = "\xc3\xa9\xed\x95\x9c-") {
    std::string out = "{";
    std::string value = tag;
    while (value.size() < 1000)
        value += filler;
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        if (i) out += ',';
        out += "\"Key" + std::to_string(i) + "\":\"" + value + "\"";
    }
    return out + "}";
}

/// Counts rows of the database file through a connection of its own, as another process would.
int64_t count(const std::string& db_path, const char* sql) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

/// The count once the pieces nothing points at any more are gone, which happens after the answer.
int64_t settled(const std::string& db_path, const char* sql, int64_t want) {
    int64_t n = count(db_path, sql);
    for (int i = 0; i < 1000 && n != want; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = count(db_path, sql);
    }
    return n;
}

// Pieces of a stage newer than the one the data points at: a large write under way.
constexpr const char* kNewPieces = "SELECT COUNT(*) FROM data_pieces WHERE stage_id > "
                                   "(SELECT COALESCE(MAX(stage_id), 0) FROM userdata)";
// Pieces no player's data points at yet (or any more): a large write under way, or left over.
constexpr const char* kLoosePieces = "SELECT COUNT(*) FROM data_pieces WHERE stage_id NOT IN "
                                     "(SELECT stage_id FROM userdata WHERE stage_id IS NOT NULL)";
constexpr const char* kLooseStages = "SELECT COUNT(*) FROM data_stages WHERE stage_id NOT IN "
                                     "(SELECT stage_id FROM userdata WHERE stage_id IS NOT NULL)";
constexpr const char* kHeldPieces = "SELECT COUNT(*) FROM data_pieces WHERE stage_id IN "
                                    "(SELECT stage_id FROM userdata WHERE stage_id IS NOT NULL)";

// Mostly one-byte text, so that a near-limit object still fits the body once escaped twice.
const std::string kPlain = std::string(200, 'v') + "\xc3\xa9";

class PiecedDataTest : public ServerTest {
protected:
    void configure(gs::Config& c) override { c.max_data_bytes = 16u << 20; }
    Answer numbered_all(const std::string& token, const std::string& text, const std::string& no) {
        return post("/drovel/userdata/setAll", {{"userdata", url_escape(text)}, {"uploadNo", no}}, token);
    }
};

TEST_F(PiecedDataTest, ALargeObjectIsStoredInPiecesAndReadBackWhole) {
    const std::string token = login("large");
    const std::string a = large_object(3u << 20, "a");
    ASSERT_EQ(set_all(token, a).status(), "1");
    EXPECT_EQ(data_text(get_all(token)), a);
    EXPECT_GE(count(db_path_, kHeldPieces), 3);
    EXPECT_EQ(count(db_path_, kLoosePieces), 0);

    // A merge over it is large too: a new set of pieces, the old ones gone.
    const int64_t pieces = count(db_path_, "SELECT COUNT(*) FROM data_pieces");
    ASSERT_EQ(set_elements(token, R"({"Gold":"5"})").status(), "1");
    const std::string merged = a.substr(0, a.size() - 1) + R"(,"Gold":"5"})";
    EXPECT_EQ(data_text(get_all(token)), merged);
    EXPECT_EQ(settled(db_path_, "SELECT COUNT(*) FROM data_pieces", pieces), pieces);
    EXPECT_EQ(settled(db_path_, "SELECT COUNT(*) FROM data_stages", 1), 1);

    // Stored pieces are the player's data across a restart, not something to clean away.
    shut_down();
    start();
    EXPECT_EQ(data_text(get_all(token)), merged);

    ASSERT_EQ(set_all(token, R"({"K":"1"})").status(), "1");
    EXPECT_EQ(data_text(get_all(token)), R"({"K":"1"})");
    EXPECT_EQ(settled(db_path_, "SELECT COUNT(*) FROM data_pieces", 0), 0);
    EXPECT_EQ(settled(db_path_, "SELECT COUNT(*) FROM data_stages", 0), 0);

    ASSERT_EQ(set_all(token, a).status(), "1");
    ASSERT_EQ(post("/drovel/userdata/clearDataAll", {}, token).status(), "1");
    EXPECT_EQ(get_all(token).status(), "4");
    EXPECT_EQ(settled(db_path_, "SELECT COUNT(*) FROM data_pieces", 0), 0);
}

TEST_F(PiecedDataTest, ALateLargeUploadIsRefusedAndLeavesNoStaging) {
    const std::string token = login("late-large");
    const std::string newer = large_object(3u << 20, "newer"), older = large_object(4u << 20, "older");
    ASSERT_EQ(numbered_all(token, newer, "7").status(), "1");
    const int64_t held = count(db_path_, kHeldPieces);
    EXPECT_EQ(numbered_all(token, older, "6").status(), "-3");
    EXPECT_EQ(post("/drovel/userdata/setElements", {{"elements", older}, {"uploadNo", "7"}}, token).status(),
              "-3")
        << "a resend of one applied";
    EXPECT_EQ(data_text(get_all(token)), newer);
    EXPECT_EQ(count(db_path_, kHeldPieces), held);
    EXPECT_EQ(count(db_path_, kLoosePieces), 0);
    EXPECT_EQ(count(db_path_, kLooseStages), 0);

    ASSERT_EQ(numbered_all(token, older, "8").status(), "1");
    EXPECT_EQ(data_text(get_all(token)), older);
    EXPECT_EQ(settled(db_path_, "SELECT COUNT(*) FROM data_stages", 1), 1);
}

TEST_F(PiecedDataTest, SmallWritesAreAnsweredBetweenThePiecesOfALargeOne) {
    const std::string uploader = login("uploader"), player = login("player");
    std::atomic<bool> uploading{true};
    std::atomic<int> stored{0};
    std::thread upload([&] {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        httplib::Headers headers{{"accesstoken", uploader}};
        for (int i = 0; i < 3; ++i) {
            const std::string text = large_object(15u << 20, std::to_string(i), kPlain);
            auto r =
                c.Post("/drovel/userdata/setAll", headers, httplib::Params{{"userdata", url_escape(text)}});
            if (r && r->status == 200) ++stored;
        }
        uploading = false;
    });
    // A small write is answered while one large object stands half written, before and after it.
    int between = 0, answered = 0;
    while (uploading) {
        const int64_t before = count(db_path_, kNewPieces);
        const bool ok = set_elements(player, R"({"N":")" + std::to_string(answered) + "\"}").status() == "1";
        const int64_t after = count(db_path_, kNewPieces);
        answered += ok ? 1 : 0;
        if (ok && before > 0 && after > 0) ++between;
    }
    upload.join();
    EXPECT_EQ(stored, 3);
    EXPECT_GE(between, 2) << answered << " small writes answered";
    EXPECT_EQ(data_text(get_all(player)), R"({"N":")" + std::to_string(answered - 1) + "\"}");
    EXPECT_EQ(settled(db_path_, kLoosePieces, 0), 0);
}

TEST(KilledServer, ACrashBetweenThePiecesOfALargeUploadLeavesTheOldData) {
    const auto dir = FreshFolder("game_server_kill_large_" + std::to_string(::getpid()));
    const std::string db = (dir / "game.db").string();
    const ForkedServer forked = ForkServer(db);
    ASSERT_GT(forked.pid, 0);
    ASSERT_GT(forked.port, 0);
    const pid_t child = forked.pid;
    const int port = forked.port;

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    auto login = client.Post("/drovel/auth/login", httplib::Params{{"authType", "guest"}, {"authId", "k"}});
    ASSERT_TRUE(login);
    const std::string token = nlohmann::json::parse(login->body)["result"]["ACCESSTOKEN"];
    httplib::Headers headers{{"accesstoken", token}};
    const std::string old_data = large_object(2u << 20, "old");
    auto stored =
        client.Post("/drovel/userdata/setAll", headers, httplib::Params{{"userdata", url_escape(old_data)}});
    ASSERT_TRUE(stored);
    ASSERT_EQ(nlohmann::json::parse(stored->body)["status"], "1");

    std::atomic<bool> answered{false};
    bool caught = false;
    std::thread upload([&] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(60, 0);
        auto r = c.Post("/drovel/userdata/setAll", headers,
                        httplib::Params{{"userdata", url_escape(large_object(15u << 20, "new", kPlain))}});
        answered = r && r->status == 200;
    });
    // Killed once some pieces of the new object are written and it is not yet swapped in.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answered && std::chrono::steady_clock::now() < give_up) {
        if (count(db, kNewPieces) >= 2) {
            caught = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    upload.join();
    ASSERT_TRUE(caught) << "the upload ended before any piece was seen";
    ASSERT_TRUE(WIFSIGNALED(status));

    gs::Store reopened(db);
    auto user = reopened.user_by_auth("guest", "k");
    ASSERT_TRUE(user);
    EXPECT_EQ(reopened.data(user->id).value_or(""), old_data);
    EXPECT_EQ(count(db, kLoosePieces), 0) << "what the crash left is cleaned at start";
    EXPECT_EQ(count(db, kLooseStages), 0);
    EXPECT_GE(count(db, kHeldPieces), 2);
    std::filesystem::remove_all(dir);
}

// A large save whose pieces and swap go in one transaction is on disk when it is answered.
TEST(KilledServer, KeepsALargeSaveAnsweredJustBeforeTheKill) {
    const auto dir = FreshFolder("game_server_kill_answered_large_" + std::to_string(::getpid()));
    const std::string db = (dir / "game.db").string();
    const ForkedServer forked = ForkServer(db);
    ASSERT_GT(forked.pid, 0);
    ASSERT_GT(forked.port, 0);

    httplib::Client client("127.0.0.1", forked.port);
    client.set_read_timeout(60, 0);
    auto login = client.Post("/drovel/auth/login", httplib::Params{{"authType", "guest"}, {"authId", "k"}});
    ASSERT_TRUE(login);
    const std::string token = nlohmann::json::parse(login->body)["result"]["ACCESSTOKEN"];
    httplib::Headers headers{{"accesstoken", token}};
    std::string last;
    for (const char* tag : {"first", "second", "third"}) {
        last = large_object(2u << 20, tag);
        auto r =
            client.Post("/drovel/userdata/setAll", headers, httplib::Params{{"userdata", url_escape(last)}});
        ASSERT_TRUE(r);
        ASSERT_EQ(nlohmann::json::parse(r->body)["status"], "1") << tag;
    }
    ::kill(forked.pid, SIGKILL);
    int status = 0;
    ::waitpid(forked.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    gs::Store reopened(db);
    auto user = reopened.user_by_auth("guest", "k");
    ASSERT_TRUE(user);
    EXPECT_EQ(reopened.data(user->id).value_or(""), last);
    EXPECT_GE(count(db, kHeldPieces), 8);
    EXPECT_EQ(count(db, kLoosePieces), 0)
        << "the older saves' pieces go, whether or not they had gone already";
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace gs_test
