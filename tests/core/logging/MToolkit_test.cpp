/*
 * Exercises the small helpers around logging: routines that advance with engine frames, a sequence
 * of them, a real-time wait, a CSV reader, a float comparison and the project path. The routine
 * tests create an Engine first, because the helpers take none as an argument, and then step it by
 * hand. Coroutines write their id to a trace on each frame they run, so order, count and stopping
 * can be read from one list.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/logging/MAssert.h"
#include "core/logging/MCSVReader.h"
#include "core/logging/MRoutineRealtime.h"
#include "core/logging/MRoutineSequence.h"
#include "core/logging/MRoutiner.h"
#include "core/logging/MUtilNumber.h"
#include "core/logging/MUtilVexo.h"
#include "engine/Engine.h"

namespace {
// Keeps a reference to the trace across suspensions, so the vector must outlive the routine. With
// frames = 3 it writes its id three times and needs one more resume to end.
eng::Routine steps(std::vector<int>& trace, int id, int frames) {
    for (int i = 0; i < frames; ++i) {
        trace.push_back(id);
        co_await eng::nextFrame();
    }
}
} // namespace

TEST(MRoutiner, NullStepsWarnOnceWithTheCallersFileAndLine) {
    eng::Engine engine;
    // Must stay directly above the call, as the warning is expected to name the line after this
    // one.
    const int line = __LINE__ + 1;
    auto routine = MRoutiner::StartRoutine(eng::Routine());
    EXPECT_EQ(routine, nullptr);
    auto lines = engine.console().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, eng::LogType::Warning);
    const std::string tail = std::string(__FILE__) + " (" + std::to_string(line) + ")";
    EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - tail.size()), tail);
    EXPECT_EQ(lines[0].text.rfind("[MRoutiner_NullStepsWarnOnceWithTheCallersFileAndLine_Test] TestBody() : "
                                  "enumerator is null\nFile -> ",
                                  0),
              0u)
        << lines[0].text;
}

TEST(MRoutiner, RunsEachFrameAcrossScenesAndCallsDoneOnce) {
    eng::Engine engine;
    engine.registerScene("Other", [](eng::Engine&) {});
    std::vector<int> trace;
    int done = 0;
    auto r = MRoutiner::StartRoutine(steps(trace, 1, 3), [&](MRoutine& m) {
        ++done;
        EXPECT_EQ(m.state(), ROUTINE_STATE::DONE);
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->state(), ROUTINE_STATE::PROCESSING);
    engine.load("Other");
    // More steps than the routine needs, so a second done call or a fourth entry would be seen.
    for (int i = 0; i < 5; ++i)
        engine.step(0.016f);
    EXPECT_EQ(trace, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r->state(), ROUTINE_STATE::DONE);
    EXPECT_FALSE(r->isRegisted());
}

TEST(MRoutiner, StopEndsTheStepsAndTheirWaitWithoutDone) {
    eng::Engine engine;
    std::vector<int> trace;
    int done = 0;
    // The outer routine waits on an inner one, so Stop() has to end both. The lambda captures
    // nothing and takes the trace as a parameter, since a coroutine does not keep its lambda's
    // captures alive.
    auto body = [](std::vector<int>& t) -> eng::Routine { co_await steps(t, 7, 100); };
    auto r = MRoutiner::StartRoutine(body(trace), [&](MRoutine&) { ++done; });
    engine.step(0.016f);
    r->Stop();
    // Taken after the stop, so the test does not depend on how many entries came before it.
    const auto seen = trace.size();
    for (int i = 0; i < 5; ++i)
        engine.step(0.016f);
    EXPECT_EQ(trace.size(), seen);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(r->state(), ROUTINE_STATE::STOP);
}

TEST(MRoutineRealtime, CompletesOnTheFirstFrameAfterItsRealTimeWhateverTheTimeScale) {
    eng::Engine engine;
    // Scaled time stands still, so only real time can end the wait.
    engine.time().timeScale = 0;
    auto wait = MRoutineRealtime::Create(0.1f);
    int doneFrame = -1;
    wait->DoneHandler = [&](MRoutine&) { doneFrame = engine.time().frameCount; };
    for (int i = 0; i < 10; ++i)
        engine.step(0.03f); // 0.03, 0.06, 0.09, 0.12 ...
    // Three steps reach 0.09 s, short of 0.1; the fourth reaches 0.12.
    EXPECT_EQ(doneFrame, 4);
    EXPECT_EQ(wait->state(), ROUTINE_STATE::DONE);
}

TEST(MRoutineSequence, RunsInOrderAndRefusesChangesWhileRunning) {
    eng::Engine engine;
    std::vector<int> trace;
    auto seq = std::make_shared<MRoutineSequence>();
    // A list is added as single entries, which makes three in all.
    seq->AddRoutine(std::make_shared<MRoutiner>(steps(trace, 1, 2)))
        .AddRoutine({std::make_shared<MRoutiner>(steps(trace, 2, 1)),
                     std::make_shared<MRoutiner>(steps(trace, 3, 2))});
    int done = 0;
    seq->DoneHandler = [&](MRoutine&) { ++done; };
    seq->Start();
    // Ignored without an exception, as the sequence has started.
    seq->RemoveRoutineAt(0);
    EXPECT_EQ(seq->sequencceList.size(), 3u);
    for (int i = 0; i < 30; ++i)
        engine.step(0.016f);
    // Routine 1 finishes both its frames before routine 2 begins.
    EXPECT_EQ(trace, (std::vector<int>{1, 1, 2, 3, 3}));
    EXPECT_EQ(done, 1);
    auto extra = std::make_shared<MRoutiner>(steps(trace, 4, 1));
    // Once finished, the sequence accepts changes again. The same routine is added twice and
    // removed in one call, so the count goes from 5 back to 3.
    seq->AddRoutine(extra).AddRoutine(extra).RemoveRoutineAll(extra);
    EXPECT_EQ(seq->sequencceList.size(), 3u);
}

TEST(MCSVReader, ReadsFieldsRowsAndQuotes) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> rows;
    };
    // A line end after the last row adds no empty row, a doubled quote inside quotes is one quote,
    // a quoted line end stays in its field, and two commas in a row enclose an empty field.
    const std::vector<Case> cases = {
        {"a,b\r\nc", {{"a", "b"}, {"c"}}},
        {"\"x,y\",z\r\n", {{"x,y", "z"}}},
        {"\"say \"\"hi\"\"\",2", {{"say \"hi\"", "2"}}},
        {"\"two\r\nlines\"\r\nnext", {{"two\r\nlines"}, {"next"}}},
        {"a,,b", {{"a", "", "b"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MCSVReader::Parse(c.text).resultData, c.rows) << c.text;
    EXPECT_THROW(MCSVReader::Parse(""), std::invalid_argument);
}

TEST(MUtilNumber, FloatsEqualWithinEpsilon) {
    // The differences are 0.05 and 0.2 against an epsilon of 0.1, clear of the limit on both
    // sides, so float rounding cannot decide.
    EXPECT_TRUE(MUtilNumber::FloatsEqual(1.0f, 1.05f, 0.1f));
    EXPECT_FALSE(MUtilNumber::FloatsEqual(1.0f, 1.2f, 0.1f));
}

TEST(MUtilVexo, ProjectNameIsTheFolderHoldingTheDataFolder) {
    eng::EngineConfig config;
    // The last folder is dropped: the one above it gives the name, and the project folder keeps
    // its closing slash.
    config.resourceRoot = "/home/dev/IdleGame/data";
    eng::Engine engine(config);
    EXPECT_EQ(MUtilVexo::GetProjectName(), "IdleGame");
    EXPECT_EQ(MUtilVexo::GetProjectFolder(), "/home/dev/IdleGame/");
}
