// Slow, stalled and crowding clients, a stop whatever they do, and the limits a request meets
// before it is read.
#include "tests/server/RawClient.h"
#include "tests/server/ServerFixture.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <thread>

namespace gs_test {
namespace {

using namespace std::chrono_literals;

// Because start() calls configure after filling in the fixture's own settings, the values here
// win: two workers replace the fixture's four, and any setting left alone keeps the fixture's
// value.
class SlowClientTest : public ServerTest {
protected:
    void configure(gs::Config& c) override {
        // Two seconds: the player's own requests must beat it on a machine loaded by other builds.
        c.request_timeout_seconds = 2;
        c.threads = 2;
    }
};

// The player's calls run on the test thread while a second thread trickles the slow heads, so both
// kinds of client compete for the same two workers. The test then requires that the slow ones were
// dropped and that none got a success reply.
TEST_F(SlowClientTest, SlowAndStalledClientsNeitherBlockOthersNorStay) {
    const std::string token = login("normal");
    // A head that never ends, sent a byte every 25 ms: whole, it would take 11 s.
    const std::string head =
        "POST /drovel/userdata/getAll HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(400, 'a');
    // One slow client leaves a worker free; eight are four times the number of workers, so they
    // would starve the player if each one held a worker while its head came in.
    for (int slow : {1, 8}) {
        // Client 0 connects and sends nothing; each comes from an address of its own.
        std::vector<RawClient> clients(slow + 1);
        // Separate source addresses keep the per-address limit out of this test, so a drop has to
        // come from the deadline.
        for (int i = 0; i <= slow; ++i)
            ASSERT_TRUE(clients[i].connect(port_, "127.0.0." + std::to_string(10 + i)));
        // Only the trickler writes these flags, and the test thread reads them after the join, so
        // they need no lock.
        std::vector<char> closed(clients.size(), 0);
        // The thread uses clients, closed and head by reference, so it must be joined before they
        // go out of scope. Until the join the checks are EXPECT and not ASSERT: an early return
        // would destroy a joinable thread and end the whole test program.
        std::thread trickler([&] {
            int open = slow + 1;
            // The loop stops as soon as no client is left open, so a pass normally lasts about as
            // long as the server's deadline and not the full 11 s.
            for (std::size_t b = 0; b < head.size() && open > 0; ++b) {
                for (int i = 0; i <= slow; ++i) {
                    if (closed[i]) continue;
                    // Client 0 skips the send, so its drop shows only through closed_within. A
                    // zero wait polls once without blocking, which keeps the pace of the other
                    // clients, and it also gathers any reply into `received` for the last check.
                    if ((i > 0 && !clients[i].send(head.substr(b, 1))) || clients[i].closed_within(0ms)) {
                        closed[i] = 1;
                        --open;
                    }
                }
                std::this_thread::sleep_for(25ms);
            }
        });
        // Two workers only, and the player is served while the slow ones hang on.
        for (int i = 0; i < 5; ++i) {
            // Each round writes and then reads, so the player's storage requests are exercised as
            // well as the connection itself.
            EXPECT_EQ(set_elements(token, "{\"N\":\"" + std::to_string(i) + "\"}").status(), "1");
            EXPECT_EQ(get_all(token).status(), "1");
        }
        trickler.join();
        for (int i = 0; i <= slow; ++i)
            EXPECT_TRUE(closed[i]) << "client " << i << " of " << slow + 1 << " was not dropped";
        // `received` holds whatever closed_within read before the drop. An error reply is allowed
        // here; a success status is not, since no head was ever completed.
        for (const RawClient& c : clients)
            EXPECT_EQ(c.received.find("\"status\":\"1\""), std::string::npos)
                << "a slow request was answered";
    }
}

// Twelve connections from one address exceed the per-address limit. The surplus must get a 503,
// and a client from another address must still be served meanwhile.
TEST_F(SlowClientTest, OneAddressGetsAFewConnectionsAndOthersStillGetIn) {
    std::vector<RawClient> same(12);
    // Even the surplus connections must connect: the refusal is an HTTP reply on an accepted
    // connection, not a failed connect.
    for (RawClient& c : same)
        ASSERT_TRUE(c.connect(port_, "127.0.0.20"));
    // The fixture's own client comes from the default loopback address, so it does not count
    // towards the crowded one.
    EXPECT_EQ(post("/drovel/auth/state", {}).status(), "1");
    int refused = 0;
    for (RawClient& c : same) {
        // The refused ones are answered at once; the others go at the keep-alive deadline.
        EXPECT_TRUE(c.closed_within(30s));
        // rfind with position 0 matches only at the very start, so a 503 later in the text would
        // not count.
        if (c.received.rfind("HTTP/1.1 503", 0) == 0) ++refused;
    }
    // SlowClientTest leaves max_per_address alone, so a default Config gives the limit the server
    // runs with. With a limit of 8, for example, 4 of the 12 would have to be refused.
    EXPECT_EQ(refused, 12 - gs::Config().max_per_address);
}

// One RawClient carries 21 requests after the login. If the server closed the connection in
// between, post would return a Reply with http 0 and the ASSERT would stop the loop at that
// request.
TEST_F(ServerTest, KeepAliveConnectionServesRequestAfterRequest) {
    const std::string token = login("keeper");
    RawClient c;
    ASSERT_TRUE(c.connect(port_));
    for (int i = 0; i < 20; ++i) {
        // RawClient sends the form text as it stands, so the value is escaped here; the fixture's
        // set_elements leaves that to httplib.
        RawClient::Reply r = c.post("/drovel/userdata/setElements",
                                    "elements=" + url_escape("{\"K\":" + std::to_string(i) + "}"), token);
        ASSERT_EQ(r.http, 200) << "request " << i;
        EXPECT_NE(r.body.find("\"status\":\"1\""), std::string::npos) << r.body;
    }
    // Each write replaces the value of K, so after i = 19 the stored object must hold 19.
    RawClient::Reply all = c.post("/drovel/userdata/getAll", "", token);
    EXPECT_NE(all.body.find("{\"K\":19}"), std::string::npos) << all.body;
}

// The fixture's limit of 64 KiB would refuse the 3 MiB object below, so it is raised to 4 MiB.
class LargeDataTest : public ServerTest {
protected:
    void configure(gs::Config& c) override { c.max_data_bytes = 4 << 20; }
};

TEST_F(LargeDataTest, LargeObjectsArriveWholeAlsoAfterAContinue) {
    const std::string token = login("large");
    // The letter b needs no escape, so escaping adds just 14 bytes for the seven punctuation
    // characters, and the body stays well under the limit.
    const std::string object = "{\"Big\":\"" + std::string(3 << 20, 'b') + "\"}";
    const std::string body = "elements=" + url_escape(object);
    RawClient c;
    ASSERT_TRUE(c.connect(port_));
    // As some clients send large posts: the head first, the body once the server says to go on.
    ASSERT_TRUE(c.send("POST /drovel/userdata/setElements HTTP/1.1\r\nHost: x\r\naccesstoken: " + token +
                       "\r\nContent-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                       "Content-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n"));
    // An interim reply without a Content-Length counts as having an empty body, so read_reply
    // takes just its head, and the next call starts at the final reply.
    EXPECT_EQ(c.read_reply(30s).http, 100);
    ASSERT_TRUE(c.send(body));
    RawClient::Reply stored = c.read_reply(20s);
    EXPECT_EQ(stored.http, 200);
    EXPECT_NE(stored.body.find("\"status\":\"1\""), std::string::npos) << stored.body;
    RawClient::Reply all = c.post("/drovel/userdata/getAll", "", token, 20s);
    EXPECT_NE(all.body.find(object), std::string::npos);
}

// Runs the built server program as a child process, because signal handling and the exit code
// belong to the whole process. It is plain TEST, so no fixture server runs beside it.
TEST(ServerProgram, StopsWithinFiveSecondsOfSigtermWhateverClientsDo) {
    const auto dir = FreshFolder("game_server_stop_" + std::to_string(::getpid()));
    const std::string db = (dir / "game.db").string();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child's standard output becomes the pipe, through which the parent learns the port. If
    // exec fails, _exit ends the child at once without running the test program's exit handlers a
    // second time.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // Deadlines long enough that only the stop can end the clients.
        ::execl(GAME_SERVER_PROGRAM, "game_server", "--port", "0", "--db", db.c_str(), "--request-timeout",
                "60", "--max-per-address", "100", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* text = ::fdopen(out[0], "r");
    char line[512] = {0};
    // fgets blocks until the program prints a line. The parent has closed its own write end, so a
    // child that dies first gives end of file and a failed ASSERT, not a hang.
    ASSERT_TRUE(std::fgets(line, sizeof line, text));
    int port = 0;
    const char* at = std::strstr(line, "http://127.0.0.1:");
    ASSERT_TRUE(at) << line;
    port = std::atoi(at + std::strlen("http://127.0.0.1:"));
    ASSERT_GT(port, 0);

    // The clients cover different states: 0 to 7 stop inside a head, 8 sends 11 of its 100000
    // promised body bytes, 9 idles after a served request and 10 stays silent. All share one
    // address, hence the raised --max-per-address.
    std::vector<RawClient> clients(11);
    for (RawClient& c : clients)
        ASSERT_TRUE(c.connect(port));
    for (int i = 0; i < 8; ++i)
        clients[i].send("POST /drovel/auth/state HTTP/1.1\r\nHost: x\r\nX-Slow: a");
    clients[8].send(
        "POST /drovel/log/setClient HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\ntype=t&exp=");
    ASSERT_EQ(clients[9].post("/drovel/auth/state", "").http, 200); // then idles, kept alive
    // clients[10] sends nothing.

    const auto start = std::chrono::steady_clock::now();
    ::kill(child, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // WNOHANG makes waitpid return 0 while the child still runs. Waiting up to 20 s, beyond the 5
    // s allowed, tells a late stop, reported with its time, from no stop at all.
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - start < 20s)
        std::this_thread::sleep_for(10ms);
    const auto took = std::chrono::steady_clock::now() - start;
    // A child that is still running is killed and reaped so that it does not outlive the test;
    // done stays 0, so the ASSERT below still fails.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // The read end stays open until the child has gone, so anything it prints while stopping does
    // not meet a broken pipe.
    std::fclose(text);
    ASSERT_EQ(done, child) << "still running after 20 s";
    EXPECT_LT(took, 5s);
    // A process ended by the signal itself fails WIFEXITED, so the server has to catch SIGTERM and
    // exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove_all(dir);
}

// The result has n + 2 fields, counting type and exp: 12 for n = 10 and 72 for n = 70.
std::string many_fields(int n) {
    std::string s = "type=t&exp=e";
    for (int i = 0; i < n; ++i)
        s += "&f" + std::to_string(i) + "=1";
    return s;
}

// The boundary XyZ is fixed and must match the one in the content type the test sends. Names and
// values go in unescaped, so they must not contain quotes or the boundary.
std::string multipart(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::string s;
    for (const auto& [name, value] : parts)
        s += "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return s + "--XyZ--\r\n";
}

TEST_F(ServerTest, RequestsMeetTheirLimitsBeforeTheyAreRead) {
    const std::string token = login("limits");
    const std::string form = "application/x-www-form-urlencoded";
    const std::string parts = "multipart/form-data; boundary=XyZ";
    std::vector<std::pair<std::string, std::string>> too_many_parts;
    for (int i = 0; i < 70; ++i)
        too_many_parts.emplace_back("p" + std::to_string(i), "1");
    struct Case {
        const char* what;
        std::string path, body, type, token;
        int http;
        std::string status;
    };
    // post_raw sends a body unchanged, so values are escaped here, twice for setAll, as the
    // fixture's set_all and httplib do between them. The bad bytes differ: ff occurs nowhere in
    // UTF-8, c3 needs a continuation byte but meets 28, and c0 af is a two-byte form of a slash.
    // Those cases expect HTTP 200 with status -1, while the size cases expect 413.
    const Case cases[] = {
        {"a few fields", "/drovel/log/setClient", many_fields(10), form, "", 200, "1"},
        {"too many fields", "/drovel/log/setClient", many_fields(70), form, "", 413, "-1"},
        {"too many fields with a token", "/drovel/user/setInfo", many_fields(70), form, token, 413, "-1"},
        {"too many parts", "/drovel/log/setClient", multipart(too_many_parts), parts, "", 413, "-1"},
        {"a log text over its field", "/drovel/log/setClient", "type=t&exp=" + std::string(65 * 1024, 'e'),
         form, "", 413, "-1"},
        {"a log part over its field", "/drovel/log/setClient",
         multipart({{"type", "t"}, {"exp", std::string(65 * 1024, 'e')}}), parts, "", 413, "-1"},
        {"a small request's body", "/drovel/log/setClient", "type=t&x=" + std::string(300 * 1024, 'e'), form,
         "", 413, "-1"},
        {"a data body without a token", "/drovel/userdata/setElements",
         "elements=" + std::string(300 * 1024, 'x'), form, "", 413, "-1"},
        {"an unknown path's body", "/drovel/none", std::string(300 * 1024, 'x'), form, token, 413, "-1"},
        {"a part without a name", "/drovel/log/setClient",
         "--XyZ\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XyZ--\r\n", parts, "", 400, "-1"},
        {"multipart data", "/drovel/userdata/setElements", multipart({{"elements", R"({"M":"1"})"}}), parts,
         token, 200, "1"},
        {"data that is not UTF-8", "/drovel/userdata/setElements",
         "elements=" + url_escape("{\"Bad\":\"\xff\"}"), form, token, 200, "-1"},
        {"a whole object that is not UTF-8", "/drovel/userdata/setAll",
         "userdata=" + url_escape(url_escape("{\"Bad\":\"\xc3\x28\"}")), form, token, 200, "-1"},
        {"an overlong encoding", "/drovel/userdata/setElements",
         "elements=" + url_escape("{\"Bad\":\"\xc0\xaf\"}"), form, token, 200, "-1"},
    };
    for (const Case& c : cases) {
        Answer a = post_raw(c.path, c.body, c.type, c.token);
        EXPECT_EQ(a.http, c.http) << c.what << ": " << a.body;
        EXPECT_EQ(a.status(), c.status) << c.what << ": " << a.body;
    }
    // Only the multipart case may change the user's data, so anything stored by the refused cases
    // around it would show here.
    EXPECT_EQ(data_text(get_all(token)), R"({"M":"1"})");
    EXPECT_EQ(store_->log_count(), 1) << "only the accepted log request is kept";
}

// 300 records of 64 KiB make about 18.75 MiB, more than the 16 MiB cap, so the store has to drop
// some. The lower bound of 15 MiB checks that it does not drop far more than needed.
TEST(StoreLog, KeepsTheNewestRecordsWithinTheirBytes) {
    const auto dir = FreshFolder("game_server_log_" + std::to_string(::getpid()));
    const std::string db = (dir / "game.db").string();
    const std::string text(64 * 1024, 'x');
    {
        gs::Store store(db);
        for (int i = 0; i < 300; ++i)
            store.add_log(std::nullopt, "t", text + std::to_string(i), i);
        EXPECT_LE(store.log_bytes(), 16 << 20);
        EXPECT_GT(store.log_bytes(), 15 << 20);
        EXPECT_LT(store.log_count(), 300);
    }
    // The first store is closed at the end of its block, so this one must find the size of the log
    // from the file. One more record of about the same size should push out one old one, which
    // leaves the count unchanged.
    gs::Store reopened(db);
    const int64_t kept = reopened.log_count();
    reopened.add_log(std::nullopt, "t", text, 300);
    EXPECT_EQ(reopened.log_count(), kept) << "the cap holds after a restart";
    EXPECT_LE(reopened.log_bytes(), 16 << 20);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace gs_test
