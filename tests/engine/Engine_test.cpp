#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Records its hooks and timer calls into a shared list.
class Probe : public Component {
public:
    explicit Probe(std::vector<std::string>* log, std::string id = "p") : mLog(log), mId(std::move(id)) {
        bind("Tick", [this] { note("Tick"); });
        bind("Other", [this] { note("Other"); });
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { ++updates; }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void note(const std::string& s) { mLog->push_back(mId + ":" + s); }
    int updates = 0;

private:
    std::vector<std::string>* mLog;
    std::string mId;
};

class Derived : public Probe {
public:
    using Probe::Probe;
    explicit Derived(std::vector<std::string>* log) : Probe(log, "d") {
        bind("Tick", [this] { note("DerivedTick"); });
    }
};

int count(const std::vector<std::string>& log, const std::string& entry) {
    return int(std::count(log.begin(), log.end(), entry));
}

} // namespace

TEST(EngineTimers, ArmedTwiceRunsTwice) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    p->invoke("Tick", 0.1f);
    p->invoke("Tick", 0.1f);
    e.run(0.5f);
    EXPECT_EQ(count(log, "p:Tick"), 2);
}

TEST(EngineTimers, CancelByNameDropsEveryEntry) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    p->invoke("Tick", 0.1f);
    p->invoke("Tick", 0.2f);
    p->invokeRepeating("Tick", 0.1f, 0.1f);
    p->invoke("Other", 0.1f);
    EXPECT_TRUE(p->isInvoking("Tick"));
    p->cancelInvoke("Tick");
    EXPECT_FALSE(p->isInvoking("Tick"));
    e.run(1.0f);
    EXPECT_EQ(count(log, "p:Tick"), 0);
    EXPECT_EQ(count(log, "p:Other"), 1);
}

TEST(EngineTimers, RepeatingFiresAtMostOncePerFrameAndKeepsItsPeriod) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    p->invokeRepeating("Tick", 0.0f, 0.1f);
    e.step(0.35f); // would be due four times
    EXPECT_EQ(count(log, "p:Tick"), 1);
    e.step(0.0f);
    e.step(0.0f);
    e.step(0.0f);
    EXPECT_EQ(count(log, "p:Tick"), 4); // catches up one per frame, due times stay on the 0.1 grid
    e.step(0.0f);
    EXPECT_EQ(count(log, "p:Tick"), 4);
}

TEST(EngineTimers, TheMostDerivedBindingIsCalledByName) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Derived>(&log);
    p->invoke("Tick", 0);
    e.step(kFrame);
    EXPECT_EQ(log.back(), "d:DerivedTick");
    p->invoke("NoSuchMethod", 0);
    e.step(kFrame); // an unknown name does nothing
}

TEST(EngineTime, ScaleZeroFreezesTimersAndGameWaitsButNotRealWaits) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    bool gameWaitDone = false, realWaitDone = false;
    p->startRoutine([](bool* done) -> Routine {
        co_await waitSeconds(0.5f);
        *done = true;
    }(&gameWaitDone));
    p->startRoutine([](bool* done) -> Routine {
        co_await waitRealSeconds(0.5f);
        *done = true;
    }(&realWaitDone));
    p->invoke("Tick", 0.5f);
    e.time().timeScale = 0;
    e.run(1.0f);
    EXPECT_FALSE(gameWaitDone);
    EXPECT_TRUE(realWaitDone);
    EXPECT_EQ(count(log, "p:Tick"), 0);
    EXPECT_EQ(e.time().time, 0.0);
    e.time().timeScale = 1;
    e.run(0.6f);
    EXPECT_TRUE(gameWaitDone);
    EXPECT_EQ(count(log, "p:Tick"), 1);
}

TEST(EngineLifecycle, DestroyEndsEverythingAndHandlesReadEmpty) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* parent = e.createObject("parent");
    auto* child = e.createObject("child", parent);
    auto* p = parent->addComponent<Probe>(&log);
    auto* c = child->addComponent<Probe>(&log, "c");
    int routineSteps = 0;
    p->startRoutine([](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await nextFrame();
        }
    }(&routineSteps));
    p->invokeRepeating("Tick", 0, 0.1f);
    e.step(kFrame);
    Ref<SceneObject> parentRef = parent;
    Ref<Component> childRef = c;
    log.clear();
    e.destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(e.find("parent"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"p:onDisable", "p:onDestroy", "c:onDisable", "c:onDestroy"}));
    const int stepsAtDestroy = routineSteps;
    e.destroy(parent); // a second destroy does nothing
    e.run(0.5f);
    EXPECT_EQ(routineSteps, stepsAtDestroy);
    EXPECT_EQ(log.size(), 4u);
}

TEST(EngineLifecycle, DeactivatingStopsRoutinesDisablingDoesNot) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* a = e.createObject("a")->addComponent<Probe>(&log, "a");
    auto* b = e.createObject("b")->addComponent<Probe>(&log, "b");
    int aSteps = 0, bSteps = 0;
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await nextFrame();
        }
    };
    a->startRoutine(counter(&aSteps));
    b->startRoutine(counter(&bSteps));
    a->gameObject()->setActive(false);
    b->setEnabled(false);
    e.run(0.1f);
    EXPECT_EQ(aSteps, 1);
    EXPECT_GT(bSteps, 3);
    a->gameObject()->setActive(true); // a stopped routine stays stopped
    e.run(0.1f);
    EXPECT_EQ(aSteps, 1);
}

TEST(EngineLifecycle, HookOrderAndStartInTheNextFrame) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* o = e.createObject("o");
    auto* p = o->addComponent<Probe>(&log);
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:onEnable"}));
    EXPECT_EQ(p->updates, 0);
    e.step(kFrame);
    EXPECT_EQ(log.back(), "p:start");
    EXPECT_EQ(p->updates, 1);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(count(log, "p:onEnable"), 2);
    EXPECT_EQ(count(log, "p:awake"), 1);
    EXPECT_EQ(count(log, "p:start"), 1);
}

TEST(EngineLifecycle, AwakeWaitsForFirstActivation) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* o = e.createObject("o");
    o->setActive(false);
    o->addComponent<Probe>(&log);
    EXPECT_TRUE(log.empty());
    o->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:onEnable"}));
}

TEST(EngineScenes, LoadSwitchesAtEndOfFrameAndCodeAfterItRuns) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    e.registerScene("A", [&](Engine& en) { en.createObject("inA"); });
    e.registerScene("B", [&](Engine& en) { en.createObject("inB"); });
    e.load("A");
    e.step(kFrame);
    ASSERT_NE(e.find("inA"), nullptr);

    class Loader : public Component {
    public:
        std::string* after;
        explicit Loader(std::string* a) : after(a) {}
        void update() override {
            engine().load("B");
            *after = engine().activeScene(); // still the old scene here
        }
    };
    std::string seenAfter;
    auto* loader = e.find("inA")->addComponent<Loader>(&seenAfter);
    (void)loader;
    e.step(kFrame); // start
    e.step(kFrame); // update loads
    EXPECT_EQ(seenAfter, "A");
    EXPECT_EQ(e.activeScene(), "B");
    EXPECT_EQ(e.find("inA"), nullptr);
    EXPECT_NE(e.find("inB"), nullptr);

    e.load("NoSuchScene"); // logged, changes nothing
    e.step(kFrame);
    EXPECT_EQ(e.activeScene(), "B");
}

TEST(EngineScenes, KeptObjectsKeepTheirTimers) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    e.registerScene("A", [](Engine&) {});
    e.registerScene("B", [](Engine&) {});
    e.load("A");
    e.step(kFrame);
    auto* kept = e.createObject("kept");
    kept->keepAcrossLoads();
    auto* p = kept->addComponent<Probe>(&log);
    auto* gone = e.createObject("gone")->addComponent<Probe>(&log, "g");
    p->invoke("Tick", 0.2f);
    gone->invoke("Tick", 0.2f);
    e.load("B");
    e.run(0.5f);
    EXPECT_EQ(count(log, "p:Tick"), 1);
    EXPECT_EQ(count(log, "g:Tick"), 0);
    EXPECT_NE(e.find("kept"), nullptr);
}

TEST(EngineScenes, LoadAsyncRisesThenSwitches) {
    Engine e;
    e.registerScene("A", [](Engine& en) { en.createObject("inA"); });
    auto op = e.loadAsync("A");
    std::vector<float> progress;
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        e.step(kFrame);
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GT(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(e.activeScene(), "A");
}

TEST(EngineScenes, TemplatesBuildWholeBeforeAwake) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    class Finder : public Component {
    public:
        bool sawChild = false;
        void awake() override { sawChild = gameObject()->find("child") != nullptr; }
    };
    e.registerTemplate("Prefabs/thing", [](Engine& en, SceneObject* parent) {
        auto* root = en.createObject("thing", parent);
        root->addComponent<Finder>();
        en.createObject("child", root);
        return root;
    });
    auto* made = e.instantiate("Prefabs/thing");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->getComponent<Finder>()->sawChild);
    EXPECT_EQ(e.instantiate("Prefabs/none"), nullptr);
}

TEST(EngineRoutines, WaitKindsAndChildRoutines) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    std::vector<std::string> order;
    bool flag = false;
    auto child = [](std::vector<std::string>* o) -> Routine {
        o->push_back("child-begin");
        co_await nextFrame();
        o->push_back("child-end");
    };
    p->startRoutine([](std::vector<std::string>* o, bool* f, decltype(child) ch) -> Routine {
        o->push_back("begin"); // runs at once
        co_await ch(o);
        o->push_back("after-child");
        co_await waitUntil([f] { return *f; });
        o->push_back("after-flag");
        co_await endOfFrame();
        o->push_back("end-of-frame");
    }(&order, &flag, child), "main");
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "child-begin"}));
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_EQ(order.back(), "after-child");
    flag = true;
    e.step(kFrame);
    EXPECT_EQ(order.back(), "end-of-frame");
}

TEST(EngineRoutines, StopByName) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    int n = 0;
    p->startRoutine([](int* c) -> Routine {
        for (;;) {
            ++*c;
            co_await nextFrame();
        }
    }(&n), "loop");
    e.step(kFrame);
    p->stopRoutine("loop");
    e.run(0.1f);
    EXPECT_EQ(n, 2);
}

namespace {
struct RunCounter {
    int value = 0;
};
} // namespace

TEST(EngineRun, TwoEnginesShareNoState) {
    {
        Engine a;
        a.runScoped<RunCounter>().value = 7;
        a.prefs().setInt("k", 1);
        a.createObject("left-behind");
        EXPECT_EQ(&Engine::current(), &a);
    }
    Engine b;
    EXPECT_EQ(b.runScoped<RunCounter>().value, 0);
    EXPECT_FALSE(b.prefs().hasKey("k"));
    EXPECT_EQ(b.find("left-behind"), nullptr);
    EXPECT_EQ(&Engine::current(), &b);
}

TEST(EngineResources, PathsThatLeaveTheRootAreRefused) {
    Engine e;
    for (const char* bad : {"../CMakeLists.txt", "TableData/../../README.md", "/etc/passwd", ""}) {
        EXPECT_FALSE(e.resources().resolve(bad).has_value()) << bad;
        EXPECT_EQ(e.resources().loadText(bad), "") << bad;
    }
}

TEST(EngineRandom, RangesAndScriptedDraws) {
    Random r(1);
    bool sawLow = false;
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        float f = r.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(r.range(5, 5), 5);
    r.scriptInts({2, 99});
    EXPECT_EQ(r.range(0, 10), 2);
    EXPECT_EQ(r.range(0, 10), 9); // clamped below the excluded upper bound
    r.scriptFloats({1.0f});
    EXPECT_EQ(r.range(0.0f, 1.0f), 1.0f); // the upper bound is included
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
    EXPECT_EQ(Random::strongBytes(16).size(), 16u);
    EXPECT_NE(Random::strongHex(16), Random::strongHex(16));
}

TEST(EngineTimers, ARepeatingTimerSeesAndCancelsItselfWhileItRuns) {
    Engine e;
    class SelfStopping : public Component {
    public:
        int runs = 0;
        bool sawItself = false;
        SelfStopping() {
            bind("Tick", [this] {
                ++runs;
                sawItself = isInvoking("Tick");
                if (runs == 2) cancelInvoke("Tick");
            });
        }
    };
    auto* p = e.createObject("o")->addComponent<SelfStopping>();
    p->invokeRepeating("Tick", 0, 0.1f);
    e.run(1.0f);
    EXPECT_EQ(p->runs, 2);
    EXPECT_TRUE(p->sawItself);
    EXPECT_FALSE(p->isInvoking("Tick"));
}
