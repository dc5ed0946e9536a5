/*
 * Checks a log writer that opens a spreadsheet with one GET and then posts a summary and the log
 * records to it as form fields. Each test builds a settings text around a script URL, starts a
 * LogRun on it, logs through Debug and steps the engine by hand, since requests, retries and
 * deadlines advance with those steps. Some tests talk to a real local HTTP server and wait in wall
 * time; the others script the answers, so that time-outs and held requests follow engine time
 * alone. Results are read from the peer's records, the writer's state and the engine console.
 */
#include "core/logging/MLogSpreadsheetWriter.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/logging/MLogger.h"
#include "core/logging/MSpreadsheetWriteItem.h"
#include "core/logging/MUtilVexo.h"
#include "engine/Http.h"
#include "engine/HttpScripted.h"
#include "tests/core/LogTestSupport.h"

using logtest::LogRun;

namespace {

// The URL is pasted into the XML as it is, so it must hold no "&" or "<". With the console writer
// added, the logger's own records also reach the engine console, where consoleCount can find them.
std::string sheetSettings(const std::string& url, bool withConsole = false) {
    return logtest::settingsWith(
        (withConsole ? logtest::kConsoleWriter : std::string()) +
        "<MLogWriter xsi:type=\"MLogSpreadsheetWriter\"><logPath>$PROJECT_NAME/$TIME</logPath>"
        "<scriptURL>" +
        url + "</scriptURL></MLogWriter>");
}

// Finds the writer by its dynamic type, so its position in the list does not matter when a console
// writer precedes it. The list keeps ownership: use the reference only while the LogRun lives.
MLogSpreadsheetWriter& sheetWriter() {
    for (auto& w : Debug::activeLoggerList().at(0)->writerList)
        if (auto* s = dynamic_cast<MLogSpreadsheetWriter*>(w.get())) return *s;
    throw std::logic_error("no spreadsheet writer");
}

std::vector<eng::HttpRequest> posts(eng::ScriptedHttp& http) {
    std::vector<eng::HttpRequest> out;
    for (auto& r : http.requests())
        if (r.method == "POST") out.push_back(r);
    return out;
}

// Counts lines that start with the prefix: rfind with position 0 can match nowhere else, and the
// comparison adds 1 or 0.
int consoleCount(eng::Engine& engine, const std::string& prefix) {
    int n = 0;
    for (auto& l : engine.console().lines())
        n += l.text.rfind(prefix, 0) == 0;
    return n;
}

/// Steps until the condition holds, for at most 30 s of wall time: far above a quiet machine's need.
template <class F> bool stepUntil(eng::Engine& engine, F condition, float dt = 0.02f) {
    // The limit uses the steady clock and not engine time, because a real server answers in wall
    // time however large dt is.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        engine.step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, so that a condition met by the final step still counts.
    return condition();
}

/// A spreadsheet service on 127.0.0.1 that answers the opening GET at once, slowly or with 500,
/// and records the posts.
struct SheetServer {
    enum class Mode { AtOnce, Slowly, Error500 };
    Mode mode = Mode::AtOnce;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Raised on the server's threads and read by the test thread, hence atomic; the two lists
    // below are guarded by the mutex instead.
    std::atomic<int> gets{0};
    std::mutex mutex;
    std::vector<std::string> paths;
    std::vector<httplib::Params> postForms;

    explicit SheetServer(Mode m) : mode(m) {
        server.Get("/exec", [this](const httplib::Request& req, httplib::Response& res) {
            ++gets;
            {
                std::lock_guard lock(mutex);
                paths.push_back(req.get_param_value("path"));
            }
            if (mode == Mode::Slowly) std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (mode == Mode::Error500) {
                res.status = 500;
                res.set_content("boom", "text/plain");
                return;
            }
            res.set_content("{\"status\":200,\"id\":\"sheet-42\"}", "application/json");
        });
        server.Post("/exec", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            postForms.push_back(req.params);
            res.set_content("ok", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        // The port is bound before the thread starts, so url() is already right when the
        // constructor returns.
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the accept loop to run. A stop() that came before it would have no loop to
        // end, and join() in the destructor could then wait for ever.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: stop() makes listen_after_bind() return, which lets join() finish. A
    // std::thread destroyed while still joinable would terminate the program.
    ~SheetServer() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/exec"; }
    std::size_t postCount() {
        std::lock_guard lock(mutex);
        return postForms.size();
    }
};

// A missing field reads as empty, so the comparison in the test fails instead of the end iterator
// being dereferenced.
std::string value(const httplib::Params& p, const std::string& key) {
    auto it = p.find(key);
    return it == p.end() ? std::string() : it->second;
}

} // namespace

TEST(MLogSpreadsheetWriter, OpensTheSheetThenPostsTheSummaryAndEveryRecord) {
    // Declared before the run, so it is destroyed after it and the server still answers while the
    // engine shuts down.
    SheetServer peer(SheetServer::Mode::AtOnce);
    const auto settings = sheetSettings(peer.url());
    LogRun run(&settings);
    Debug::Log("one");
    Debug::LogWarning("two \"quoted\" & <b>");
    Debug::LogError("three");
    // Four posts are the summary and the three records.
    ASSERT_TRUE(stepUntil(*run.engine, [&] { return peer.postCount() == 4; }));
    EXPECT_EQ(sheetWriter().state(), LogWriterState::READY);
    EXPECT_EQ(peer.gets, 1);
    // The path arrives whole although it holds "/", ":" and "+".
    EXPECT_EQ(peer.paths.at(0), MUtilVexo::GetProjectName() + "/2024-05-01T13:04:05.1234567+09:00");
    EXPECT_EQ(MLogSpreadsheetWriter::spreadsheetID(), "sheet-42");
    // The mutex is not recursive: calling postCount() from here on would deadlock.
    std::lock_guard lock(peer.mutex);
    // Posts run side by side, so they may arrive in any order.
    std::map<std::string, std::string> byIndex;
    int additions = 0;
    for (const auto& form : peer.postForms) {
        EXPECT_EQ(value(form, "id"), "sheet-42");
        const auto data = nlohmann::json::parse(value(form, "logData"));
        if (value(form, "type") == "ADDITION") {
            ++additions;
            EXPECT_EQ(data["title"], "SystemInfo");
        } else {
            EXPECT_EQ(value(form, "type"), "LOG");
            // The index is sent as a JSON string; a number would make this conversion throw. As
            // one of the four posts is the summary, a record sent twice would leave another index
            // missing from the map.
            byIndex[data["index"]] = data["message"];
        }
    }
    EXPECT_EQ(additions, 1);
    EXPECT_EQ(byIndex, (std::map<std::string, std::string>{
                           {"1", "one"}, {"2", "two \"quoted\" & <b>"}, {"3", "three"}}));
}

TEST(MLogSpreadsheetWriter, ASlowOpeningStillOpens) {
    SheetServer peer(SheetServer::Mode::Slowly);
    const auto settings = sheetSettings(peer.url());
    LogRun run(&settings);
    Debug::Log("patient");
    // Every step sleeps at least 1 ms, so the 300 ms answer takes about 300 steps at most. At
    // 0.005 s each that is 1.5 s of engine time, well below the 10 s a request may take.
    ASSERT_TRUE(stepUntil(
        *run.engine, [&] { return peer.postCount() == 2; }, 0.005f));
    EXPECT_EQ(peer.gets, 1);
    EXPECT_EQ(consoleCount(*run.engine, "[MLogSpreadsheetWriter] initSpreadsheet() retry"), 0);
}

TEST(MLogSpreadsheetWriter, AnOpeningThatIsRefusedStopsForGoodWithABoundedQueue) {
    SheetServer peer(SheetServer::Mode::Error500);
    const auto settings = sheetSettings(peer.url(), true);
    LogRun run(&settings);
    Debug::Log("first");
    ASSERT_TRUE(stepUntil(*run.engine, [&] { return sheetWriter().state() == LogWriterState::ERROR; }));
    EXPECT_EQ(consoleCount(*run.engine, "[ZAzivav] HTTP/1.1 500"), 1);
    // More records than the queue may hold, so the last check can ask for exactly kMaxQueued.
    for (int i = 0; i < 1100; ++i)
        Debug::Log("r" + std::to_string(i));
    // Another 5 s of engine time, in which a second GET or a stray post would show in the counts.
    for (int i = 0; i < 50; ++i)
        run.engine->step(0.1f);
    EXPECT_EQ(peer.gets, 1);
    EXPECT_EQ(peer.postCount(), 0u);
    EXPECT_EQ(sheetWriter().queuedCount(), MLogSpreadsheetWriter::kMaxQueued);
}

// Each attempt ends at the request's own 10 s deadline.
TEST(MLogSpreadsheetWriter, AnUnansweredOpeningIsTriedFiveTimesThenLeft) {
    const auto settings = sheetSettings("http://sheet.test/exec");
    LogRun run(&settings);
    // Scripted before the first record and the first step, so the handler sees every request, the
    // opening GET included.
    auto& http = run.engine->http().useScripted();
    int gets = 0;
    http.setHandler([&](const eng::HttpRequest& r) -> std::optional<eng::HttpAnswer> {
        if (r.method == "GET") ++gets;
        EXPECT_EQ(r.timeout, 10.0);
        return eng::HttpAnswer::hold();
    });
    Debug::Log("nobody home");
    // Five attempts of 10 s need about 50 s; 80 s leaves room for a sixth, which must not come.
    for (int i = 0; i < 80; ++i)
        run.engine->step(1.0f);
    EXPECT_EQ(gets, 5);
    // Running out of attempts is not an ERROR: the writer just stays where it was.
    EXPECT_EQ(sheetWriter().state(), LogWriterState::INITIALIZING);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(consoleCount(*run.engine,
                               "[MLogSpreadsheetWriter] initSpreadsheet() retry : " + std::to_string(n)),
                  1);
    EXPECT_EQ(consoleCount(*run.engine, "[MLogSpreadsheetWriter] initSpreadsheet() retry : 5"), 0);
    EXPECT_TRUE(posts(http).empty());
}

TEST(MLogSpreadsheetWriter, AtMostFiftyPostsInFlight) {
    const auto settings = sheetSettings("http://sheet.test/exec");
    LogRun run(&settings);
    auto& http = run.engine->http().useScripted();
    http.setHandler([](const eng::HttpRequest& r) -> std::optional<eng::HttpAnswer> {
        if (r.method == "GET") return eng::HttpAnswer::reply(200, "{\"status\":200,\"id\":\"s\"}");
        return eng::HttpAnswer::hold();
    });
    for (int i = 0; i < 60; ++i)
        Debug::Log("record " + std::to_string(i));
    for (int i = 0; i < 100; ++i)
        run.engine->step(0.016f);
    EXPECT_EQ(posts(http).size(), 50u); // the summary and 49 records
    EXPECT_EQ(MSpreadsheetWriteItem::writingItemNum(), 50);
    // Answering one held post frees one place, and the steps after it let the next record go out.
    ASSERT_TRUE(http.answerHeld(eng::HttpAnswer::reply(200, "ok")));
    for (int i = 0; i < 3; ++i)
        run.engine->step(0.016f);
    const auto sent = posts(http);
    ASSERT_EQ(sent.size(), 51u);
    // Records 1 to 49 went out beside the summary, so the freed place goes to record 50, and 60 -
    // 50 = 10 stay queued.
    EXPECT_EQ(nlohmann::json::parse(sent.back().field("logData"))["index"], "50");
    EXPECT_EQ(sheetWriter().queuedCount(), 10u);
}

TEST(MLogSpreadsheetWriter, PostsAreRetriedOnTimeOutsAndTheirOwnTimeLimit) {
    const auto settings = sheetSettings("http://sheet.test/exec");
    LogRun run(&settings);
    auto& http = run.engine->http().useScripted();
    int logAttempts = 0;
    http.setHandler([&](const eng::HttpRequest& r) -> std::optional<eng::HttpAnswer> {
        // The status is a string here and a number in the other tests; both open the sheet.
        if (r.method == "GET") return eng::HttpAnswer::reply(200, "{\"status\":\"200\",\"id\":\"s\"}");
        if (r.field("type") == "ADDITION") return eng::HttpAnswer::reply(200, "ok");
        ++logAttempts;
        if (logAttempts <= 2) return eng::HttpAnswer::timedOut();
        if (logAttempts == 3) return eng::HttpAnswer::hold(); // never answered: the 10 s request deadline
        return eng::HttpAnswer::reply(200, "ok");
    });
    Debug::Log("persistent");
    // 20 s of engine time, enough for two immediate time-outs, the 10 s deadline of the held third
    // attempt and the fourth, which succeeds. Four attempts make three retry lines.
    for (int i = 0; i < 40; ++i)
        run.engine->step(0.5f);
    EXPECT_EQ(logAttempts, 4);
    EXPECT_EQ(consoleCount(*run.engine, "[SpreadsheetWriteItem] sendLog() retry : "), 3);
    EXPECT_EQ(consoleCount(*run.engine,
                           "[SpreadsheetWriteItem] sendLog() retry : 3\n _logData : { \"index\":\"1\""),
              1);
    EXPECT_EQ(MSpreadsheetWriteItem::writingItemNum(), 0);
}

TEST(MLogSpreadsheetWriter, AStatusOtherThan200IsOneWarningAndNothingSent) {
    const auto settings = sheetSettings("http://sheet.test/exec", true);
    LogRun run(&settings);
    auto& http = run.engine->http().useScripted();
    http.setHandler([](const eng::HttpRequest&) -> std::optional<eng::HttpAnswer> {
        // The HTTP exchange itself succeeds; it is the status inside the body that refuses the
        // opening.
        return eng::HttpAnswer::reply(200, "{\"status\":500}");
    });
    Debug::Log("x");
    for (int i = 0; i < 30; ++i)
        run.engine->step(0.1f);
    EXPECT_EQ(sheetWriter().state(), LogWriterState::ERROR);
    EXPECT_EQ(
        consoleCount(*run.engine,
                     "[ZAzivav] [ZAzivav] initSpreadsheet() not inited : {\"status\":500}\n and retry."),
        1);
    // After 3 s the GET is still the sole request, so this refusal is as final as an HTTP 500.
    EXPECT_EQ(http.requests().size(), 1u);
}
