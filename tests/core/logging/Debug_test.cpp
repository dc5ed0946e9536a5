/*
 * Drives the Debug logging front end through a short-lived engine and checks what reaches its
 * outputs: console lines, JSON and XML files, the overlay's viewer and the error popup. Typically
 * a test builds settings text, hands it to a LogRun (null means no settings), logs, and reads the
 * results back. The first log call loads the settings and moves Debug from NONE to READY, FIRST or
 * LOAD_ERROR, so tests log before they look at active loggers. That state follows the current
 * engine, so a LogRun has to live as long as its output is being read. Exceptions logged straight
 * to the engine's console enter the same records by a second path, also from other threads.
 */
#include "core/logging/Debug.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "core/logging/MLogCategoryData.h"
#include "core/logging/MLogData.h"
#include "core/logging/MLogOverlay.h"
#include "core/logging/MLogSettingData.h"
#include "core/logging/MLogger.h"
#include "core/logging/MWatchItem.h"
#include "engine/Resources.h"
#include "tests/core/LogTestSupport.h"

using logtest::LogRun;

namespace {

// Asks whichever engine is current at the call, so it is only usable while a LogRun or an engine
// of the test is alive. The lines include the engine's own entries as well as the logger's echoes.
std::vector<eng::Console::Line> consoleLines() {
    return eng::Engine::current().console().lines();
}

/// Records as the overlay sees them.
struct FakeViewer : MLogViewer {
    // Shared ownership keeps a record readable after the log call that made it has returned, which
    // the tests on lazily worked out frames depend on.
    std::vector<std::shared_ptr<const MLogData>> records;
    void addLogData(std::shared_ptr<const MLogData> r) override { records.push_back(std::move(r)); }
};
// Keeps what the popup was told to show, so a test can tell errors, which belong here, from plain
// records, which must not arrive.
struct FakePopup : MLogErrorPopup {
    std::vector<std::shared_ptr<const MLogData>> shown;
    void Show(std::shared_ptr<const MLogData> r) override { shown.push_back(std::move(r)); }
};

// The parser throws on malformed text, so a file that is not a complete document fails the test
// here even where no expectation follows.
nlohmann::json readJson(const std::filesystem::path& p) {
    return nlohmann::json::parse(logtest::readFile(p));
}

} // namespace

// With no settings text there is nothing to load: the first call leaves the state at FIRST, and
// neither it nor a later error reaches the console, a file or an active logger.
TEST(Debug, WithoutSettingNothingIsWritten) {
    LogRun run(nullptr);
    Debug::Log("first");
    EXPECT_EQ(Debug::state(), Debug::State::FIRST);
    Debug::LogError("second");
    EXPECT_TRUE(consoleLines().empty());
    // Either form of "no file" is accepted: an empty data folder, or one that holds other things
    // but not the log.
    EXPECT_TRUE(std::filesystem::is_empty(run.engine->device().persistentDataPath()) ||
                !std::filesystem::exists(run.logFile("json")));
    EXPECT_TRUE(Debug::activeLoggerList().empty());
}

// The tags are left open, so parsing fails on the first call. The second call and the engine's
// exception must not try again, or the console would hold more than one load error.
TEST(Debug, UnreadableSettingLogsOneLoadError) {
    const std::string broken = "<MLogSettingData><loggerList><MLogger>";
    LogRun run(&broken);
    Debug::Log("a");
    Debug::LogWarning("b");
    eng::Engine::current().console().log(eng::LogType::Exception, "engine failure");
    EXPECT_EQ(Debug::state(), Debug::State::LOAD_ERROR);
    auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 2u); // the load error, then the engine's own line
    EXPECT_EQ(lines[0].type, eng::LogType::Error);
    EXPECT_EQ(lines[0].text.rfind("LogSettingData load error : ", 0), 0u) << lines[0].text;
}

// Two ways for well-formed XML to fail: a writer type nobody knows, and a file type outside the
// accepted ones. Both refuse the settings as a whole instead of skipping the one writer.
TEST(Debug, UnknownWriterOrBadValueIsALoadError) {
    for (const std::string& writers :
         {std::string("<MLogWriter xsi:type=\"MLogNoSuchWriter\" />"), logtest::fileWriter("CSV")}) {
        // Settings and run are made anew in each pass, because a load error stays with its engine
        // and would hide the result of the second case.
        const auto settings = logtest::settingsWith(writers);
        LogRun run(&settings);
        Debug::Log("x");
        EXPECT_EQ(Debug::state(), Debug::State::LOAD_ERROR) << writers;
    }
}

TEST(Debug, JsonFileAfterTwoRecordsHasTheDocumentedForm) {
    const auto settings = logtest::settingsWith(logtest::fileWriter("JSON"));
    LogRun run(&settings);
    // The expected line number is taken from the line directly above the call. Keep the two
    // adjacent: anything put between them, even a comment, makes the expected stack text wrong.
    const int line1 = __LINE__ + 1;
    Debug::Log("first");
    const int line2 = __LINE__ + 1;
    Debug::LogWarning(LogCategory::InGame, "second");
    // Each record's stack starts at its caller; the frames above it follow, one dash more each.
    const std::string stack1 = std::string(__FILE__) + " Line:" + std::to_string(line1) + " - TestBody()\\n-";
    const std::string stack2 = std::string(__FILE__) + " Line:" + std::to_string(line2) + " - TestBody()\\n-";
    const std::string text = logtest::readFile(run.logFile("json"));
    // The head is compared from position 0, so it fixes the opening of the root array, the order
    // of the fields and the spacing. It stops inside the stack text, since the frames above the
    // test body depend on the test runner.
    const std::string head1 = "{\"root\":[\n"
                              "{ \"index\":\"1\", \"level\":\"INFO\", \"time\":\"13:04:05.1234\", "
                              "\"category\":\"Default\", \"message\":\"first\", \"stack\":\"" +
                              stack1;
    EXPECT_EQ(text.substr(0, head1.size()), head1);
    // Starts with the end of the first record, so the search also proves that a comma and a
    // newline separate the two.
    const std::string head2 = "\" },\n{ \"index\":\"2\", \"level\":\"WARNING\", \"time\":\"13:04:05.1234\", "
                              "\"category\":\"InGame\", \"message\":\"second\", \"stack\":\"" +
                              stack2;
    EXPECT_NE(text.find(head2), std::string::npos);
    // Six characters: the quote, space and brace that end the last record, then a newline and the
    // two closers. They must stand at the very end after each write, with no comma before them.
    EXPECT_EQ(text.substr(text.size() - 6), "\" }\n]}");
    EXPECT_EQ(readJson(run.logFile("json"))["root"].size(), 2u);
    EXPECT_EQ(Debug::state(), Debug::State::READY);
}

// Messages that could break out of a string or an element: quotes, backslashes, markup, line
// breaks, control bytes, invalid UTF-8 and the documents' own closing marks.
TEST(Debug, LogFilesStayValidDocumentsWhateverTheMessageHolds) {
    const std::vector<std::string> messages = {
        "say \"hi\"",  "C:\\temp\\new",         "a < b && c > d",    "two\nlines\r\n", "tab\there",
        "ctl\x01\x1f", "bad utf8 \xff\xfe end", "</root>]} {\"x\":", "한글 ok",
    };
    const auto settings = logtest::settingsWith(logtest::fileWriter("JSON") + logtest::fileWriter("XML"));
    LogRun run(&settings);
    // Both files are parsed after each message, not just at the end, so the closing marks must be
    // in place after each record and give way to the next. The count i + 1 also shows that no
    // earlier record was lost.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Debug::Log(messages[i]);
        const auto json = readJson(run.logFile("json"));
        ASSERT_EQ(json["root"].size(), i + 1) << messages[i];
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(run.logFile("xml").c_str())) << messages[i];
        ASSERT_EQ(
            std::distance(doc.child("root").children("log").begin(), doc.child("root").children("log").end()),
            std::ptrdiff_t(i + 1));
    }
    const auto json = readJson(run.logFile("json"));
    pugi::xml_document doc;
    doc.load_file(run.logFile("xml").c_str());
    // A cursor over the XML records that has to keep step with the index list in the loop below,
    // which leaves out 5 and 6.
    auto log = doc.child("root").child("log");
    // Valid UTF-8 without control characters comes back exactly from both forms.
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 7u, 8u}) {
        EXPECT_EQ(json["root"][i]["message"], messages[i]);
        // The message runs on to the tab before the first stack element.
        EXPECT_EQ(std::string(log.first_child().value()), messages[i] + "\t") << i;
        EXPECT_EQ(log.attribute("index").as_int(), int(i) + 1);
        log = log.next_sibling("log");
        // After record 4 the ordinary step has already reached record 5; two more steps pass 5 and
        // 6 and land on 7, the next index in the list.
        if (i == 4) log = log.next_sibling("log").next_sibling("log");
    }
    // JSON can escape control characters, so they come back unchanged. Bytes that are not UTF-8
    // cannot be kept: 0xFF and 0xFE each become one U+FFFD, written here as its three bytes EF BF
    // BD.
    EXPECT_EQ(json["root"][5]["message"], "ctl\x01\x1f");
    EXPECT_EQ(json["root"][6]["message"], "bad utf8 \xEF\xBF\xBD\xEF\xBF\xBD end");
}

// The new record goes inside the existing root element, before its closing tag, so the old one
// survives. Numbering belongs to the run and not to the file, which is why two records with index
// 1 are correct.
TEST(Debug, ExistingLogFileIsContinuedWithTheCounterFromOne) {
    const auto settings = logtest::settingsWith(logtest::fileWriter("XML"));
    LogRun run(&settings);
    logtest::writeFile(run.logFile("xml"), "<root>\n<log index=\"1\">old</log>\n</root>");
    Debug::Log("new");
    // Whatever mode the file had, the log is the user's alone.
    EXPECT_EQ(std::filesystem::status(run.logFile("xml")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(run.logFile("xml").c_str()));
    auto logs = doc.child("root").children("log");
    ASSERT_EQ(std::distance(logs.begin(), logs.end()), 2);
    EXPECT_STREQ(doc.child("root").last_child().attribute("index").value(), "1");
    EXPECT_STREQ(doc.child("root").last_child().first_child().value(), "new\t");
}

// Of four calls two pass: the warning is stopped by its level and the InGame record by its
// category. "Bogus" is not a known category and is dropped from the list without making the
// settings fail.
TEST(Debug, LevelAndCategoryFilters) {
    const auto settings =
        logtest::settingsWith(logtest::kConsoleWriter, "<isWarnningEnable>false</isWarnningEnable>",
                              "<string>Default</string><string>Bogus</string>");
    LogRun run(&settings);
    Debug::LogWarning("warn");
    Debug::LogError("err");
    Debug::Log(LogCategory::InGame, "in game");
    Debug::Log(LogCategory::Default, "info");
    ASSERT_EQ(Debug::activeLoggerList().size(), 1u);
    // The list is read from the active logger after loading, so it shows the filtered names and
    // not the two that were written in the settings.
    EXPECT_EQ(Debug::activeLoggerList()[0]->categoryStringList, std::vector<std::string>{"Default"});
    auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, eng::LogType::Error);
    EXPECT_EQ(lines[0].text, "[ZAzivav] err");
    EXPECT_EQ(lines[1].type, eng::LogType::Log);
    EXPECT_EQ(lines[1].text, "[ZAzivav] info");
}

// Either field keeps a logger from writing, but it is still parsed and listed: loggerList has one
// entry while the console stays empty.
TEST(Debug, InactiveAndEditOnlyLoggersWriteNothing) {
    for (const std::string fields : {"<isActive>false</isActive>", "<loggerType>EDIT_ONLY</loggerType>"}) {
        auto settings = logtest::settingsWith(logtest::kConsoleWriter, fields);
        // A later isActive wins over the one settingsWith writes first.
        LogRun run(&settings);
        Debug::Log("x");
        EXPECT_TRUE(consoleLines().empty()) << fields;
        EXPECT_EQ(Debug::loggerList().size(), 1u);
    }
}

// The logger echoes to the console and also listens to it, so without the prefix check its own
// lines would come back as new records. Of the four direct entries only the last is taken in: the
// first carries the prefix, and the warning and the error are not exceptions.
TEST(Debug, ConsoleLinesWithThePrefixAreNotTakenInAgain) {
    const auto settings = logtest::settingsWith(logtest::kConsoleWriter + logtest::fileWriter("JSON"));
    LogRun run(&settings);
    Debug::Log("hello");
    auto& console = eng::Engine::current().console();
    console.log(eng::LogType::Exception, "[ZAzivav] written by us elsewhere");
    console.log(eng::LogType::Warning, "engine warning");
    console.log(eng::LogType::Error, "engine error");
    console.log(eng::LogType::Exception, "NullReferenceException: boom");
    const auto json = readJson(run.logFile("json"));
    ASSERT_EQ(json["root"].size(), 2u);
    EXPECT_EQ(json["root"][0]["message"], "hello");
    EXPECT_EQ(json["root"][1]["message"], "NullReferenceException: boom");
    // Records have no exception level of their own for engine entries; they are filed as ERROR.
    EXPECT_EQ(json["root"][1]["level"], "ERROR");
    int echoes = 0;
    for (auto& l : consoleLines())
        echoes += l.text == "[ZAzivav] hello";
    // Exactly one echo: zero would mean the console writer failed, two that the line had been
    // taken in and written again.
    EXPECT_EQ(echoes, 1);
}

// Four threads with 50 entries each, 50 from the main thread and the opening one make 251 records.
// None may be lost or interleaved with another.
TEST(Debug, EngineEntriesFromOtherThreadsAndMainThreadRecordsShareOneFile) {
    const auto settings = logtest::settingsWith(logtest::fileWriter("JSON") + logtest::fileWriter("XML"));
    LogRun run(&settings);
    // Loads the settings on the main thread before the other threads start, so they find the
    // writers ready.
    Debug::Log("start");
    auto& console = eng::Engine::current().console();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&console, t] {
            for (int i = 0; i < 50; ++i)
                console.log(eng::LogType::Exception,
                            "thread " + std::to_string(t) + " #" + std::to_string(i));
        });
    for (int i = 0; i < 50; ++i)
        Debug::Log("main #" + std::to_string(i));
    for (auto& t : threads)
        t.join();
    const auto json = readJson(run.logFile("json"));
    ASSERT_EQ(json["root"].size(), 251u);
    // Position and number must agree for each record: numbering and writing have to happen in one
    // order, or two threads could take 7 and 8 and write them the other way round.
    for (std::size_t i = 0; i < 251; ++i)
        EXPECT_EQ(json["root"][i]["index"], std::to_string(i + 1));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(run.logFile("xml").c_str()));
}

TEST(Debug, FormatExceptionAndContextRecords) {
    const auto settings = logtest::settingsWith("<MLogWriter xsi:type=\"MLogGUIWriter\" />");
    LogRun run(&settings);
    auto viewer = std::make_shared<FakeViewer>();
    MLogOverlay::SetViewerProvider([viewer] { return viewer; });
    // Shows the format rules at once: {1,4} pads "abc" on the left to four characters, {2,-3}
    // leaves "True" alone because it is already longer than three, doubled braces give single
    // ones, and {5}, having no argument, stays as written.
    Debug::LogFormat("gold {0} of {1,4}|{2,-3}|{{x}} {5}", 10, "abc", true);
    Debug::LogException(LogCategory::Debug, std::out_of_range("index 9"));
    auto* object = eng::Engine::current().createObject("Thing");
    Debug::LogWarning("with context", object);
    ASSERT_EQ(viewer->records.size(), 3u);
    EXPECT_EQ(viewer->records[0]->message, "gold 10 of  abc|True|{x} {5}");
    EXPECT_EQ(viewer->records[0]->level, MLogLevel::INFO);
    EXPECT_EQ(viewer->records[0]->category, LogCategory::Default);
    EXPECT_EQ(viewer->records[0]->frames().at(0).filePath, std::string(__FILE__));
    const auto& ex = *viewer->records[1];
    EXPECT_EQ(ex.level, MLogLevel::ERROR);
    EXPECT_EQ(ex.category, LogCategory::Debug);
    // An exception's text goes into the exception field with its type name, and the message stays
    // empty, so a reader of records has to look at both.
    EXPECT_EQ(ex.message, "");
    ASSERT_TRUE(ex.exception.has_value());
    EXPECT_EQ(ex.exception->type, "std::out_of_range");
    EXPECT_EQ(ex.exception->message, "index 9");
    // The object passed along is kept as the instance, together with its type, while the separate
    // context field stays null.
    EXPECT_EQ(viewer->records[2]->instance.object, object);
    EXPECT_TRUE(viewer->records[2]->instance.type == typeid(eng::SceneObject));
    EXPECT_EQ(viewer->records[2]->context, nullptr);
    // The short form for display: minutes and seconds, a line break, then the fraction. The run's
    // clock stands at 13:04:05.1234, so the hour is left out.
    EXPECT_EQ(viewer->records[2]->dateStr, "04:05\n1234");
}

// Records made while no viewer is installed are not kept for later. The writer looks for the
// viewer at each record and not just when it starts, or "after" would be missing too.
TEST(Debug, AnOverlayInstalledAfterTheWriterStartedGetsTheLaterRecords) {
    const auto settings = logtest::settingsWith("<MLogWriter xsi:type=\"MLogGUIWriter\" />");
    LogRun run(&settings);
    Debug::Log("before any overlay");
    auto viewer = std::make_shared<FakeViewer>();
    MLogOverlay::SetViewerProvider([viewer] { return viewer; });
    Debug::Log("after");
    ASSERT_EQ(viewer->records.size(), 1u);
    EXPECT_EQ(viewer->records[0]->message, "after");
}

// On the main thread records reach the overlay within the log call. One from another thread waits
// for the next engine step, so the count stays at two after the join and becomes three only when a
// frame has run.
TEST(Debug, OverlayGetsRecordsFromOtherThreadsOnTheMainThreadAndPopupOnlyErrors) {
    const auto settings = logtest::settingsWith("<MLogWriter xsi:type=\"MLogGUIWriter\" />"
                                                "<MLogWriter xsi:type=\"MLogPopupWriter\" />");
    LogRun run(&settings);
    auto viewer = std::make_shared<FakeViewer>();
    auto popup = std::make_shared<FakePopup>();
    MLogOverlay::SetViewerProvider([viewer] { return viewer; });
    MLogOverlay::SetErrorPopup(popup);
    Debug::Log("info");
    Debug::LogError("error");
    EXPECT_EQ(viewer->records.size(), 2u);
    ASSERT_EQ(popup->shown.size(), 1u);
    EXPECT_EQ(popup->shown[0]->message, "error");
    std::thread([] {
        eng::Engine::current().console().log(eng::LogType::Exception, "from a thread");
    }).join();
    EXPECT_EQ(viewer->records.size(), 2u);
    run.engine->step(0.016f);
    ASSERT_EQ(viewer->records.size(), 3u);
    EXPECT_EQ(viewer->records[2]->message, "from a thread");
    EXPECT_EQ(popup->shown.size(), 2u);
}

// Registered texts are replaced by *** on each way in: plain, formatted and exception messages,
// and entries taken from the engine's console. File and echoes are both searched, because each
// writer has its own output.
TEST(Debug, RegisteredSecretsNeverReachARecord) {
    const auto settings = logtest::settingsWith(logtest::kConsoleWriter + logtest::fileWriter("JSON"));
    LogRun run(&settings);
    const std::string token = "tok-8f1c2e9a";
    const std::string key = "0123456789abcdef";
    Debug::RegisterSecret(token);
    Debug::RegisterSecret(key);
    Debug::RegisterSecret("Y"); // too short to be a secret; must not blank out words
    Debug::Log("login ok, accesstoken=" + token);
    Debug::LogFormat("cipher {0}", key);
    Debug::LogException(std::runtime_error("bad token " + token));
    eng::Engine::current().console().log(eng::LogType::Exception, "engine saw " + key);
    const std::string file = logtest::readFile(run.logFile("json"));
    // Searches the raw file text, so the exception record, whose fields are not compared one by
    // one below, is covered as well.
    EXPECT_EQ(file.find(token), std::string::npos);
    EXPECT_EQ(file.find(key), std::string::npos);
    const auto json = nlohmann::json::parse(file);
    EXPECT_EQ(json["root"][0]["message"], "login ok, accesstoken=***");
    EXPECT_EQ(json["root"][1]["message"], "cipher ***");
    EXPECT_EQ(json["root"][3]["message"], "engine saw ***");
    std::vector<std::string> echoed;
    for (auto& l : consoleLines())
        if (l.text.rfind("[ZAzivav] ", 0) == 0) echoed.push_back(l.text);
    // One echo for each of the three Debug calls and one for the engine entry that was taken in.
    ASSERT_EQ(echoed.size(), 4u);
    EXPECT_EQ(echoed[0], "[ZAzivav] login ok, accesstoken=***");
    for (auto& e : echoed)
        EXPECT_TRUE(e.find(token) == std::string::npos && e.find(key) == std::string::npos) << e;
    // "Yes" keeps its first letter, which shows that the one-letter registration above had no
    // effect.
    EXPECT_EQ(Debug::Redact("Yes " + token), "Yes ***");
    Debug::UnregisterSecret(token);
    EXPECT_EQ(Debug::Redact(token), token);
}

// Settings state and registered secrets must not leak from one engine to the next. The inner
// braces end the first run before the second begins; the state is then NONE until something is
// logged.
TEST(Debug, EachEngineStartsAfresh) {
    const auto settings = logtest::settingsWith(logtest::kConsoleWriter);
    {
        LogRun run(&settings);
        Debug::RegisterSecret("secret-one");
        Debug::Log("x");
        EXPECT_EQ(Debug::state(), Debug::State::READY);
    }
    LogRun run(nullptr);
    EXPECT_EQ(Debug::state(), Debug::State::NONE);
    EXPECT_EQ(Debug::Redact("secret-one"), "secret-one");
    Debug::Log("y");
    EXPECT_EQ(Debug::state(), Debug::State::FIRST);
}

// Five calls leave three items. The second "gold" replaces the value of the first, and "mp" is not
// added, because &hp is already watched continuously; the first reader stays, as "7" instead of
// "0" shows. The instance watch on the same address counts separately.
TEST(Debug, WatchesAndCommands) {
    LogRun run(nullptr);
    Debug::WatchOnce("gold", "10");
    Debug::WatchOnce("gold", "20");
    int hp = 5;
    Debug::WatchContinue(
        "hp", &hp, [&hp] { return std::to_string(hp); }, "Hero HP");
    Debug::WatchContinue("mp", &hp, [] { return std::string("0"); });
    Debug::WatchInstance(&hp, "hero");
    auto& list = Debug::watchItemList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->watchType, MWatchItem::WatchType::ONCE);
    EXPECT_EQ(list[0]->watchValue, "20");
    EXPECT_EQ(list[1]->watchType, MWatchItem::WatchType::CONTINUE);
    // Changed after registration: a continuing watch holds a reader to call and not a stored text,
    // so it must give the new value.
    hp = 7;
    EXPECT_EQ(list[1]->reader(), "7");
    EXPECT_EQ(list[2]->watchType, MWatchItem::WatchType::INSTANCE);
    EXPECT_EQ(list[2]->alias, "hero");
}

// Only prepares the lists: no logger becomes active and the state stays NONE, as it does before
// settings have been loaded.
TEST(Debug, SetDefaultGivesOneOverlayLoggerAndThreeCategories) {
    LogRun run(nullptr);
    Debug::SetDefault();
    ASSERT_EQ(Debug::loggerList().size(), 1u);
    const auto& logger = *Debug::loggerList()[0];
    EXPECT_EQ(logger.name, "Default Logger");
    EXPECT_EQ(logger.categoryStringList, (std::vector<std::string>{"Default", "Debug", "InGame"}));
    ASSERT_EQ(logger.writerList.size(), 1u);
    EXPECT_EQ(logger.writerList[0]->typeName(), "MLogGUIWriter");
    EXPECT_TRUE(Debug::activeLoggerList().empty());
    EXPECT_EQ(Debug::state(), Debug::State::NONE);
    auto table = Debug::logCategory();
    ASSERT_EQ(table->categoryItemList.size(), 3u);
    EXPECT_TRUE(table->categoryItemList[0].isDefault);
    EXPECT_EQ(table->GetCategoryColor("Debug"), MLogOverlay::warnColor);
    EXPECT_EQ(table->GetCategoryColor("InGame"), MLogOverlay::SelectedGreenColor);
    EXPECT_EQ(table->GetCategoryColor("Default"), MLogOverlay::darkWhiteColor);
}

// Reads the real settings resource, so a mistake in that file fails here. Writing the parsed data
// and parsing it again must give the same text, and the writers' fields are compared too, in case
// the text form dropped something both times.
TEST(Debug, TheAuthoredSettingParsesAndRoundTrips) {
    eng::Engine engine;
    const std::string text = engine.resources().loadText(Debug::settingDataResourcePath());
    ASSERT_FALSE(text.empty());
    const auto data = MLogSettingData::FromXML(text);
    ASSERT_FALSE(data.loggerList.empty());
    EXPECT_TRUE(data.loggerList[0]->isActive);
    ASSERT_TRUE(data.logCategory);
    EXPECT_EQ(data.logCategory->categoryItemList.size(), 3u);
    const auto again = MLogSettingData::FromXML(data.ToXML());
    EXPECT_EQ(again.ToXML(), data.ToXML());
    ASSERT_EQ(again.loggerList.size(), data.loggerList.size());
    for (std::size_t i = 0; i < data.loggerList.size(); ++i) {
        ASSERT_EQ(again.loggerList[i]->writerList.size(), data.loggerList[i]->writerList.size());
        for (std::size_t w = 0; w < data.loggerList[i]->writerList.size(); ++w)
            EXPECT_EQ(again.loggerList[i]->writerList[w]->settingFields(),
                      data.loggerList[i]->writerList[w]->settingFields());
    }
}

// Needs every earlier test to have let go of its engine, which the first assertion checks. Log
// calls must then return quietly, as code may log before an engine exists or after it has gone.
TEST(Debug, LoggingWithoutAnEngineDoesNothing) {
    ASSERT_EQ(eng::Engine::currentOrNull(), nullptr);
    EXPECT_NO_THROW(Debug::Log("nobody listens"));
    EXPECT_NO_THROW(Debug::LogErrorFormat("{0}", 1));
    EXPECT_EQ(Debug::state(), Debug::State::NONE);
}

TEST(Debug, RecordsCarryTheDevicesLocalTime) {
    const auto settings = logtest::settingsWith(logtest::fileWriter("JSON"));
    LogRun run(&settings);
    // Takes away the run's fixed clock, so that times come from the device instead.
    Debug::SetClock(nullptr);
    auto& device = run.engine->device();
    device.setLocalNow(eng::DateTime{2025, 2, 3, 22, 15, 30, 9876543});
    Debug::Log("at night");
    // From another thread the last time the main thread saw is used.
    device.setLocalNow(eng::DateTime{2025, 2, 3, 23, 0, 0, 0});
    std::thread([] { eng::Engine::current().console().log(eng::LogType::Exception, "late"); }).join();
    Debug::Flush();
    const auto json =
        readJson(std::filesystem::path(device.persistentDataPath()) / "2025_02_03 22_15_30.json");
    EXPECT_EQ(json["root"][0]["time"], "22:15:30.9876");
    EXPECT_EQ(json["root"][1]["time"], "22:15:30.9876");
}

// The path climbs one level, so the file would land beside the data folder. Only the file writer
// is refused, with a message on the console; the console writer in the same logger goes on
// working.
TEST(Debug, ALogPathLeavingTheDataFolderIsRefused) {
    const auto settings = logtest::settingsWith(
        "<MLogWriter xsi:type=\"MLogFileWriter\"><logPath>../escaped</logPath><logFileType>JSON</logFileType>"
        "</MLogWriter>" +
        logtest::kConsoleWriter);
    LogRun run(&settings);
    Debug::Log("still logs to the console");
    const auto outside =
        std::filesystem::path(run.engine->device().persistentDataPath()).parent_path() / "escaped.json";
    EXPECT_FALSE(std::filesystem::exists(outside));
    const auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.rfind("[ZAzivav] MLogFileWriter : log path leaves the data folder", 0), 0u)
        << lines[0].text;
    EXPECT_EQ(lines[1].text, "[ZAzivav] still logs to the console");
}

// The category table can be read without starting the loggers: the state stays NONE and no logger
// is listed. A text that cannot be parsed still ends in LOAD_ERROR, with a message that names this
// call.
TEST(Debug, LoadCategoryDataReadsOnlyTheTable) {
    const auto settings = logtest::settingsWith(logtest::kConsoleWriter);
    {
        LogRun run(&settings);
        Debug::LoadCategoryData();
        EXPECT_EQ(Debug::state(), Debug::State::NONE);
        EXPECT_TRUE(Debug::loggerList().empty());
    }
    const std::string broken = "not xml";
    LogRun run(&broken);
    Debug::LoadCategoryData();
    EXPECT_EQ(Debug::state(), Debug::State::LOAD_ERROR);
    ASSERT_EQ(consoleLines().size(), 1u);
    EXPECT_EQ(consoleLines()[0].text.rfind("LoadCategoryData load error : ", 0), 0u);
}

namespace {

// Volatile, so the increments after the calls below cannot be removed or moved away as unused.
volatile int gDepth = 0;

// Volatile, so the loop count is unknown when compiling; a known count of two could be unrolled
// into two call sites with different return addresses.
volatile int gTwice = 2;

// Kept out of line so that it has a frame of its own; the tests below look for this function and
// its caller by name at fixed positions.
[[gnu::noinline]] void LogFromInner() {
    Debug::Log("deep");
    gDepth = gDepth + 1; // no tail call: this frame stays on the stack
}

[[gnu::noinline]] void LogFromOuter() {
    LogFromInner();
    gDepth = gDepth + 1;
}

} // namespace

TEST(Debug, ARecordCarriesTheCallStackWithoutTheLoggingsOwnFrames) {
    const auto settings = logtest::settingsWith("<MLogWriter xsi:type=\"MLogGUIWriter\" />");
    LogRun run(&settings);
    auto viewer = std::make_shared<FakeViewer>();
    MLogOverlay::SetViewerProvider([viewer] { return viewer; });
    LogFromOuter();
    ASSERT_EQ(viewer->records.size(), 1u);
    const auto& frames = viewer->records[0]->frames();
    ASSERT_GE(frames.size(), 3u);
    // Innermost first: the caller where it called, then its callers, each with its own excerpt.
    EXPECT_EQ(frames[0].shortMethodName, "LogFromInner");
    EXPECT_EQ(frames[0].fullMethodName, "LogFromInner()");
    EXPECT_EQ(frames[0].filePath, std::string(__FILE__));
    EXPECT_EQ(frames[1].shortMethodName, "LogFromOuter");
    EXPECT_EQ(frames[1].filePath, std::string(__FILE__));
    // The excerpts come from the source files where the build named them readable.
    if (std::filesystem::exists(__FILE__)) {
        // The excerpt marks the calling line with larger white text, so finding the markup right
        // before the call proves that the correct line was picked.
        EXPECT_NE(
            frames[0].sourceCode.value_or("").find("<b><size=13><color=white>    Debug::Log(\"deep\");"),
            std::string::npos);
        EXPECT_TRUE(frames[1].isEnableSourceCode);
    }
    EXPECT_EQ(frames[2].filePath, std::string(__FILE__));
    // The stack is taken inside the logging code, so its own frames have to be cut off; none of
    // its source files may show up at any depth.
    for (const auto& frame : frames) {
        const std::string path = frame.filePath.value_or("");
        for (const char* own :
             {"core/logging/Debug.cpp", "core/logging/MLogStackData.cpp", "core/logging/MLogData.cpp"})
            EXPECT_EQ(path.find(own), std::string::npos) << frame.fullMethodName;
    }
    EXPECT_LE(frames.size(), MLogStackData::kMaxFrames);

    // One dash more before each following frame.
    const std::string json = viewer->records[0]->ToJSONString(1);
    // Each search starts just behind the last hit, so the order of the three frames is checked
    // along with their dashes.
    const auto first = json.find(std::string(__FILE__) + " Line:");
    const auto second = json.find("-" + std::string(__FILE__) + " Line:", first + 1);
    const auto third = json.find("--" + std::string(__FILE__) + " Line:", second + 1);
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(third, std::string::npos);
}

// Logging only captures the stack; names, lines and excerpts are worked out at the first call of
// frames(). One record is read on another thread and the other here, and since both come from the
// same call site the results must match field by field.
TEST(Debug, ARecordsFramesAreWorkedOutWhenReadTheSameOnAnyThread) {
    const auto settings = logtest::settingsWith("<MLogWriter xsi:type=\"MLogGUIWriter\" />");
    LogRun run(&settings);
    auto viewer = std::make_shared<FakeViewer>();
    MLogOverlay::SetViewerProvider([viewer] { return viewer; });
    for (int i = 0; i < gTwice; ++i) // one call site for both records
        LogFromOuter();
    ASSERT_EQ(viewer->records.size(), 2u);
    const MLogData& first = *viewer->records[0];
    const MLogData& second = *viewer->records[1];
    ASSERT_TRUE(first.callStack);
    EXPECT_FALSE(first.callStack->Resolved()); // taking the record worked nothing out
    std::vector<MLogStackData> elsewhere;
    // Copies the frames out on the other thread and joins before anything is compared, so
    // elsewhere is never touched by two threads at once.
    std::thread([&] { elsewhere = first.frames(); }).join();
    EXPECT_TRUE(first.callStack->Resolved());
    const auto& here = second.frames();
    ASSERT_GE(here.size(), 3u);
    ASSERT_EQ(elsewhere.size(), here.size());
    for (std::size_t i = 0; i < here.size(); ++i) {
        EXPECT_EQ(elsewhere[i].filePath, here[i].filePath) << i;
        EXPECT_EQ(elsewhere[i].shortMethodName, here[i].shortMethodName) << i;
        EXPECT_EQ(elsewhere[i].fullMethodName, here[i].fullMethodName) << i;
        EXPECT_EQ(elsewhere[i].line, here[i].line) << i;
        EXPECT_EQ(elsewhere[i].sourceCode, here[i].sourceCode) << i;
    }
    EXPECT_EQ(here[0].shortMethodName, "LogFromInner");
    EXPECT_EQ(here[1].shortMethodName, "LogFromOuter");
}
