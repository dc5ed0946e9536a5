/*
 * Checks the queue that hands work from other threads to the main thread. Each test builds an
 * engine, takes the loom from SceneLoom, queues actions that append to local variables, and calls
 * engine.step() to let them run. Nothing is expected to run before a step, so results are read
 * after one. The actions capture locals by reference, so those locals must outlive the step that
 * runs them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devtools/SceneLoom.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

int LinesWith(eng::Engine& engine, const std::string& text) {
    int n = 0;
    for (const auto& line : engine.console().lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(SceneLoom, ActionsFromTwoThreadsRunInTheNextFrameInTheOrderQueued) {
    eng::Engine engine;
    auto loom = SceneLoom::GetInstance()->Loom();
    std::vector<int> ran;
    // Joining each thread before the next one starts fixes the queuing order, so 1, 2, 3 is a
    // definite expectation and not a race.
    std::thread([&] { loom->QueueOnMainThread([&] { ran.push_back(1); }); }).join();
    std::thread([&] { loom->QueueOnMainThread([&] { ran.push_back(2); }); }).join();
    std::thread([&] { loom->QueueOnMainThread([&] { ran.push_back(3); }); }).join();
    EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
    engine.step(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    engine.step(0.016f);
    EXPECT_EQ(ran.size(), 3u) << "a frame with an empty queue runs nothing";
    ASSERT_NE(engine.find("MainThreadManager"), nullptr);
    engine.registerScene("Elsewhere", [](eng::Engine&) {});
    engine.load("Elsewhere");
    engine.step(0.016f);
    EXPECT_NE(engine.find("MainThreadManager"), nullptr) << "kept across scene loads";
}

TEST(SceneLoom, WorkQueuedByAnActionRunsInTheNextFrame) {
    eng::Engine engine;
    auto loom = SceneLoom::GetInstance()->Loom();
    std::vector<std::string> ran;
    // The inner action is queued while the batch is being run. It must wait for the second step,
    // or an action that queues itself again would keep one frame from ending.
    loom->QueueOnMainThread([&] {
        ran.push_back("first");
        loom->QueueOnMainThread([&] { ran.push_back("second"); });
    });
    engine.step(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    engine.step(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST(SceneLoom, AThrowingActionIsLoggedAndTheRestOfItsBatchStillRuns) {
    eng::Engine engine;
    auto loom = SceneLoom::GetInstance()->Loom();
    std::vector<int> ran;
    loom->QueueOnMainThread([&] { ran.push_back(1); });
    loom->QueueOnMainThread([] { throw std::runtime_error("loom action broke"); });
    // An int is not a std::exception, so this covers the catch of other types: two failures are
    // logged, but one has a message text.
    loom->QueueOnMainThread([] { throw 7; });
    loom->QueueOnMainThread([&] { ran.push_back(2); });
    engine.step(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(LinesWith(engine, "loom action broke"), 1);
    EXPECT_EQ(LinesWith(engine, "SceneLoom : an action failed"), 2);
    loom->QueueOnMainThread([&] { ran.push_back(3); });
    engine.step(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "the queue stays usable";
}

TEST(SceneLoom, BeforeItsInitTheQueueDropsActionsAndAGoneInstanceIsMadeAgain) {
    eng::Engine engine;
    // Added by hand instead of through GetInstance(), and its queue drops the action even after
    // two steps.
    auto* bare = engine.createObject("Bare")->addComponent<SceneLoom>();
    bool ran = false;
    bare->Loom()->QueueOnMainThread([&] { ran = true; });
    engine.step(0.016f);
    engine.step(0.016f);
    EXPECT_FALSE(ran);

    SceneLoom* first = SceneLoom::GetInstance();
    EXPECT_EQ(SceneLoom::GetInstance(), first);
    engine.destroy(first->gameObject());
    engine.step(0.016f);
    SceneLoom* again = SceneLoom::GetInstance();
    ASSERT_NE(again, nullptr);
    again->Loom()->QueueOnMainThread([&] { ran = true; });
    engine.step(0.016f);
    EXPECT_TRUE(ran);
}
