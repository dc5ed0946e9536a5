#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"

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

TEST(EngineScenes, ATemplateMadeWhileAnotherWakesIsBuiltWholeBeforeItsAwakeToo) {
    Engine e;
    class Finder : public Component {
    public:
        bool sawChild = false;
        std::string inner; // a template to make on waking
        SceneObject* made = nullptr;
        void awake() override {
            sawChild = gameObject()->find("child") != nullptr;
            if (!inner.empty()) made = engine().instantiate(inner);
        }
    };
    const auto shape = [](std::string name, std::string inner) {
        return [name, inner](Engine& en, SceneObject* parent) {
            auto* root = en.createObject(name, parent);
            root->addComponent<Finder>()->inner = inner;
            en.createObject("child", root);
            en.createObject("other", root);
            return root;
        };
    };
    e.registerTemplate("Prefabs/outer", shape("outer", "Prefabs/inner"));
    e.registerTemplate("Prefabs/inner", shape("inner", ""));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto* outer = e.instantiate("Prefabs/outer");
        ASSERT_NE(outer, nullptr);
        auto* finder = outer->getComponent<Finder>();
        EXPECT_TRUE(finder->sawChild);
        ASSERT_NE(finder->made, nullptr);
        EXPECT_EQ(finder->made->name(), "inner");
        EXPECT_TRUE(finder->made->getComponent<Finder>()->sawChild);
    }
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
    p->startRoutine(
        [](std::vector<std::string>* o, bool* f, decltype(child) ch) -> Routine {
            o->push_back("begin"); // runs at once
            co_await ch(o);
            o->push_back("after-child");
            co_await waitUntil([f] { return *f; });
            o->push_back("after-flag");
            co_await endOfFrame();
            o->push_back("end-of-frame");
        }(&order, &flag, child),
        "main");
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
    p->startRoutine(
        [](int* c) -> Routine {
            for (;;) {
                ++*c;
                co_await nextFrame();
            }
        }(&n),
        "loop");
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
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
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

// Timers against a plain list of what is pending: random arming, cancelling and destroying
// across components that share names must fire the same calls in the same order.
TEST(EngineTimers, MatchTheSimpleRuleUnderRandomArmingAndCancelling) {
    struct Pending {
        double due;
        int seq, owner, name;
        double period;
    };
    std::vector<std::string> log;
    Engine e;
    Random random(3);
    const std::vector<std::string> names = {"A", "B", "C"};
    class Caller : public Component {
    public:
        Caller(std::vector<std::string>* log, int id) {
            for (std::string n : {"A", "B", "C"})
                bind(n, [log, id, n] { log->push_back(std::to_string(id) + n); });
        }
    };
    std::vector<Caller*> callers;
    for (int i = 0; i < 4; ++i)
        callers.push_back(e.createObject("o")->addComponent<Caller>(&log, i));
    std::vector<Pending> pending;
    std::vector<std::string> expected;
    std::vector<bool> alive(callers.size(), true);
    int seq = 0;
    double now = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (int op = 0; op < 3; ++op) {
            const int who = random.range(0, int(callers.size()));
            if (!alive[std::size_t(who)]) continue;
            const int name = random.range(0, 3);
            Caller& c = *callers[std::size_t(who)];
            switch (random.range(0, 10)) {
            case 0: {
                c.cancelInvoke(names[std::size_t(name)]);
                std::erase_if(pending, [&](const Pending& p) { return p.owner == who && p.name == name; });
                break;
            }
            case 1:
                if (random.range(0, 20) == 0) {
                    c.cancelInvoke();
                    std::erase_if(pending, [&](const Pending& p) { return p.owner == who; });
                }
                break;
            case 2: {
                const double period = 0.05 * random.range(1, 4);
                const double delay = 0.05 * random.range(0, 6);
                c.invokeRepeating(names[std::size_t(name)], float(delay), float(period));
                pending.push_back(
                    {e.time().time + double(float(delay)), seq++, who, name, double(float(period))});
                break;
            }
            default: {
                const double delay = 0.05 * random.range(0, 10);
                c.invoke(names[std::size_t(name)], float(delay));
                pending.push_back({e.time().time + double(float(delay)), seq++, who, name, -1});
            }
            }
            for (int n = 0; n < 3; ++n) {
                const bool any = std::any_of(pending.begin(), pending.end(),
                                             [&](const Pending& p) { return p.owner == who && p.name == n; });
                ASSERT_EQ(c.isInvoking(names[std::size_t(n)]), any) << "frame " << frame;
            }
        }
        if (frame == 150) { // destroying a component ends its timers
            e.destroy(callers[1]);
            alive[1] = false;
            std::erase_if(pending, [](const Pending& p) { return p.owner == 1; });
        }
        e.step(0.05f);
        now = e.time().time;
        std::vector<Pending*> due;
        for (auto& p : pending)
            if (p.due <= now) due.push_back(&p);
        std::sort(due.begin(), due.end(), [](const Pending* a, const Pending* b) {
            return a->due < b->due || (a->due == b->due && a->seq < b->seq);
        });
        for (auto* p : due) {
            expected.push_back(std::to_string(p->owner) + names[std::size_t(p->name)]);
            if (p->period >= 0)
                p->due += p->period;
            else
                p->seq = -1;
        }
        std::erase_if(pending, [](const Pending& p) { return p.seq < 0; });
        ASSERT_EQ(log, expected) << "frame " << frame;
    }
    EXPECT_GT(expected.size(), 200u);
}

TEST(EngineTimers, CallsByIdReachTheMethodBoundLater) {
    std::vector<std::string> log;
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    const MethodId late = methodId("Late");
    EXPECT_EQ(late, methodId(std::string("Late")));
    EXPECT_NE(late, methodId("Tick"));
    p->invoke(late, 0.1f);
    EXPECT_TRUE(p->isInvoking("Late"));
    p->bind("Late", [&] { log.push_back("late"); });
    p->bind("Late", [&] { log.push_back("late again"); }); // bound again: the later one answers
    e.run(0.2f);
    EXPECT_EQ(count(log, "late again"), 1);
    EXPECT_EQ(count(log, "late"), 0);
    p->invoke("Unknown", 0);
    e.step(kFrame); // an unknown name does nothing
    EXPECT_FALSE(p->isInvoking());
}

TEST(EngineTime, AFrameLongerThanTheCapRunsCappedFixedStepsOnceWarned) {
    std::vector<std::string> log;
    Engine e;
    class Counter : public Component {
    public:
        void fixedUpdate() override { ++steps; }
        int steps = 0;
    };
    auto* c = e.createObject("o")->addComponent<Counter>();
    auto* timer = e.createObject("t")->addComponent<Probe>(&log);
    e.step(0.02f);
    c->steps = 0;
    e.step(0.02f);
    EXPECT_EQ(c->steps, 1);
    auto warnings = [&] {
        int n = 0;
        for (auto& l : e.console().lines())
            n += l.type == LogType::Warning && l.text.find("Fixed steps capped") == 0;
        return n;
    };
    EXPECT_EQ(warnings(), 0);

    timer->invoke("Tick", 500);
    c->steps = 0;
    e.step(600);
    const int cap = int(e.time().maximumFixedStepTime / e.time().fixedDeltaTime);
    EXPECT_EQ(c->steps, cap);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(count(log, "p:Tick"), 1) << "timers still see the whole frame";

    // The dropped steps are not owed later: the next frames run one step each again.
    c->steps = 0;
    e.step(0.02f);
    EXPECT_EQ(c->steps, 1);
    e.step(600);
    EXPECT_EQ(warnings(), 1) << "warned once per run";

    // Up to the cap nothing is dropped.
    c->steps = 0;
    e.step(0.02f * float(cap));
    EXPECT_EQ(c->steps, cap);
}

TEST(EngineObjects, WorldPlacementFollowsEveryChangeUpTheChain) {
    Engine e;
    auto* root = e.createObject("root");
    auto* mid = e.createObject("mid", root);
    auto* leaf = e.createObject("leaf", mid);
    leaf->setLocalPosition({1, 0, 0});
    EXPECT_EQ(leaf->position(), (Vec3{1, 0, 0}));
    root->setLocalPosition({10, 0, 0});
    EXPECT_EQ(leaf->position(), (Vec3{11, 0, 0}));
    mid->setLocalScale({2, 3, 1});
    EXPECT_EQ(leaf->position(), (Vec3{12, 0, 0}));
    EXPECT_EQ(leaf->lossyScale(), (Vec3{2, 3, 1}));
    mid->setLocalPosition({0, 5, 0});
    EXPECT_EQ(leaf->position(), (Vec3{12, 5, 0}));
    root->setLocalEulerAngles({0, 0, 90});
    const Vec3 turned = leaf->position();
    EXPECT_NEAR(turned.x, 10 - 5, 1e-5);
    EXPECT_NEAR(turned.y, 2, 1e-5);
    EXPECT_FLOAT_EQ(leaf->worldAngle(), 90);
    root->setLocalEulerAngles({});
    auto* other = e.createObject("other");
    other->setLocalPosition({-100, 0, 0});
    leaf->setParent(other);
    EXPECT_EQ(leaf->position(), (Vec3{-99, 0, 0}));
    leaf->setPosition({3, 4, 0});
    EXPECT_EQ(leaf->localPosition(), (Vec3{103, 4, 0}));
    leaf->setParent(mid, true); // keeps the world place
    EXPECT_EQ(leaf->position(), (Vec3{3, 4, 0}));
    leaf->setParent(nullptr); // keeps the local values: a root stands at them
    EXPECT_EQ(leaf->position(), leaf->localPosition());
    leaf->setLocalPosition({3, 4, 0});
    auto* child = e.createObject("child", leaf);
    child->setLocalPosition({1, 1, 0});
    leaf->setParent(other, true);
    EXPECT_EQ(leaf->position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(child->position(), (Vec3{4, 5, 0})) << "a child moves with a parent put elsewhere";
    other->setLocalPosition({-90, 0, 0});
    EXPECT_EQ(child->position(), (Vec3{14, 5, 0}));
}

namespace {

bool sameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// A chain of objects, each under the one before, with the given locals.
struct Chain {
    struct Level {
        Vec3 position, scale, angles;
    };
    Chain(Engine& e, const std::vector<Level>& levels) {
        SceneObject* up = nullptr;
        for (const Level& l : levels) {
            up = e.createObject("level", up);
            up->setLocalPosition(l.position);
            up->setLocalScale(l.scale);
            up->setLocalEulerAngles(l.angles);
            objects.push_back(up);
        }
    }
    std::vector<Level> locals() const {
        std::vector<Level> out;
        for (auto* o : objects)
            out.push_back({o->localPosition(), o->localScale(), o->localEulerAngles()});
        return out;
    }
    std::vector<SceneObject*> objects;
};

} // namespace

// Whatever level of a deep chain moves, and whether or not the chain was read in between, every
// level stands bit for bit where a chain built afresh with the same locals stands.
TEST(EngineObjects, ADeepChainStandsWhereAFreshOneWould) {
    Engine e;
    std::vector<Chain::Level> start;
    for (int i = 0; i < 8; ++i)
        start.push_back({{0.3f * float(i), -0.7f, 0}, {1.1f, 0.9f, 1}, {0, 0, 7.5f * float(i)}});
    Chain chain(e, start);
    auto* side = e.createObject("side", chain.objects[3]); // a branch off the middle
    side->setLocalPosition({0.25f, 0.5f, 0});
    struct Move {
        int level;
        Vec3 position, scale;
        float angle;
        bool readBetween;
    };
    const Move moves[] = {
        {0, {4, -2, 0}, {1.1f, 0.9f, 1}, 0, true},        // the top
        {4, {0.1f, 0.2f, 0}, {2, 0.5f, 1}, 33, true},     // the middle
        {7, {-3, 1, 0}, {1, 1, 1}, -12, true},            // the leaf
        {2, {1, 1, 0}, {0.5f, 0.5f, 1}, 90, false},       // a middle, then the top, unread between
        {0, {-1, 0.5f, 0}, {1.5f, 1.5f, 1}, 180, true},   //
        {6, {0.5f, 0, 0}, {1, 1, 1}, 45, false},          // below, then above, unread between
        {1, {0.1f, 0.1f, 0}, {0.75f, 1.25f, 1}, 5, true}, //
    };
    for (const Move& m : moves) {
        SceneObject* o = chain.objects[std::size_t(m.level)];
        o->setLocalPosition(m.position);
        o->setLocalScale(m.scale);
        o->setLocalEulerAngles({0, 0, m.angle});
        if (!m.readBetween) continue;
        // Read the leaf first, so that the levels above are worked out on its way up.
        (void)chain.objects.back()->position();
        Chain twin(e, chain.locals()); // built and read afresh

        for (std::size_t i = chain.objects.size(); i-- > 0;) {
            const SceneObject::Placement got = chain.objects[i]->placement(),
                                         want = twin.objects[i]->placement();
            EXPECT_TRUE(sameBits(got.position, want.position))
                << "level " << i << " after moving " << m.level;
            EXPECT_TRUE(sameBits(got.scale, want.scale)) << "level " << i;
            EXPECT_EQ(got.angle, want.angle) << "level " << i;
        }
        auto* twinSide = e.createObject("side", twin.objects[3]);
        twinSide->setLocalPosition(side->localPosition());
        EXPECT_TRUE(sameBits(side->position(), twinSide->position())) << "after moving " << m.level;
    }
}

// The stamp moves exactly when the placement is worked out from something else: a value changed
// bit for bit (-0 over 0 and NaN among them), a parent moved or another parent. A write of the
// same bits, or one put back before the next read, leaves it where it is.
TEST(EngineObjects, TheWorldStampMovesExactlyWhenThePlacementIsWorkedOutAgain) {
    Engine e;
    auto* root = e.createObject("root");
    auto* mid = e.createObject("mid", root);
    auto* leaf = e.createObject("leaf", mid);
    auto* sibling = e.createObject("sibling", root);
    leaf->setLocalPosition({1, 2, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void()> write;
        bool rootMoves, midMoves, leafMoves;
    };
    const Case cases[] = {
        {"nothing written", [] {}, false, false, false},
        {"the same position",
         [&] {
             leaf->setLocalPosition({1, 2, 0});
         },
         false, false, false},
        {"the same scale",
         [&] {
             mid->setLocalScale({1, 1, 1});
         },
         false, false, false},
        {"the same turn", [&] { root->setLocalEulerAngles({}); }, false, false, false},
        {"the leaf moved",
         [&] {
             leaf->setLocalPosition({1, 3, 0});
         },
         false, false, true},
        {"-0 over 0",
         [&] {
             leaf->setLocalPosition({1, 3, -0.0f});
         },
         false, false, true},
        {"0 over -0",
         [&] {
             leaf->setLocalPosition({1, 3, 0});
         },
         false, false, true},
        {"the middle scaled",
         [&] {
             mid->setLocalScale({2, 2, 1});
         },
         false, true, true},
        {"NaN",
         [&] {
             mid->setLocalScale({nan, 2, 1});
         },
         false, true, true},
        {"the same NaN",
         [&] {
             mid->setLocalScale({nan, 2, 1});
         },
         false, false, false},
        {"a number over NaN",
         [&] {
             mid->setLocalScale({2, 2, 1});
         },
         false, true, true},
        {"the root turned",
         [&] {
             root->setLocalEulerAngles({0, 0, 30});
         },
         true, true, true},
        {"a turn about y alone, which places nothing",
         [&] {
             root->setLocalEulerAngles({0, 180, 30});
         },
         false, false, false},
        {"written and put back",
         [&] {
             root->setLocalPosition({5, 5, 0});
             root->setLocalPosition({});
         },
         false, false, false},
        {"the leaf put under another parent", [&] { leaf->setParent(sibling); }, false, false, true},
        {"put back under its parent before a read",
         [&] {
             leaf->setParent(root);
             leaf->setParent(mid);
         },
         false, false, true},
        {"the root moved",
         [&] {
             root->setLocalPosition({0, -1, 0});
         },
         true, true, true},
    };
    std::uint64_t was[3] = {root->worldStamp(), mid->worldStamp(), leaf->worldStamp()};
    for (const Case& c : cases) {
        const std::uint64_t siblingWas = sibling->worldStamp();
        c.write();
        // The leaf read first, then each level again: a level's stamp is the same however it is read.
        const std::uint64_t leafNow = leaf->worldStamp();
        const std::uint64_t now[3] = {root->worldStamp(), mid->worldStamp(), leafNow};
        EXPECT_EQ(leaf->worldStamp(), leafNow) << c.what;
        EXPECT_EQ(now[0] != was[0], c.rootMoves) << c.what;
        EXPECT_EQ(now[1] != was[1], c.midMoves) << c.what;
        EXPECT_EQ(now[2] != was[2], c.leafMoves) << c.what;
        EXPECT_EQ(sibling->worldStamp() != siblingWas, c.rootMoves) << c.what;
        for (int i = 0; i < 3; ++i)
            was[i] = now[i];
    }
}

// What a reader of a subtree keeps holds while the subtree's stamp stands: every change of what is
// in it moves the stamp of each object above the change, and nothing else does.
TEST(EngineObjects, ATreeStampMovesWithEveryChangeBelowItAndOnlyThen) {
    Engine e;
    auto* root = e.createObject("root");
    auto* mid = e.createObject("mid", root);
    auto* leaf = e.createObject("leaf", mid);
    auto* sibling = e.createObject("sibling", root);
    auto* elsewhere = e.createObject("elsewhere");
    auto* label = leaf->addComponent<Label>("5");
    auto* image = leaf->addComponent<Image>("Icon_Gold");
    SceneObject* made = nullptr;
    Label* added = nullptr;
    struct Case {
        const char* what;
        std::function<void()> write;
        bool rootMoves, midMoves, leafMoves, siblingMoves;
    };
    const std::vector<Case> cases = {
        {"an object made under the leaf", [&] { made = e.createObject("made", leaf); }, true, true, true,
         false},
        {"that object destroyed", [&] { e.destroy(made); }, true, true, true, false},
        {"the leaf switched off", [&] { leaf->setActive(false); }, true, true, true, false},
        {"the leaf switched on", [&] { leaf->setActive(true); }, true, true, true, false},
        {"the mid switched off, hiding the leaf", [&] { mid->setActive(false); }, true, true, true, false},
        {"the leaf switched while hidden", [&] { leaf->setActive(false); }, true, true, true, false},
        {"both on again",
         [&] {
             leaf->setActive(true);
             mid->setActive(true);
         },
         true, true, true, false},
        {"the leaf renamed", [&] { leaf->setName("row"); }, true, true, true, false},
        {"a component added", [&] { added = leaf->addComponent<Label>("x"); }, true, true, true, false},
        {"a component disabled", [&] { label->setEnabled(false); }, true, true, true, false},
        {"a component enabled", [&] { label->setEnabled(true); }, true, true, true, false},
        {"a component destroyed", [&] { e.destroy(added); }, true, true, true, false},
        {"the leaf moved under the sibling", [&] { leaf->setParent(sibling); }, true, true, true, true},
        {"the sibling put first", [&] { sibling->setAsFirstSibling(); }, true, false, false, true},
        {"the leaf put under another root", [&] { leaf->setParent(elsewhere); }, true, false, true, true},
        {"and back under the mid", [&] { leaf->setParent(mid); }, true, true, true, false},
        {"fields written: a text, a sprite, a place",
         [&] {
             label->text = "6";
             image->sprite = "Icon_Gem";
             leaf->setLocalPosition({1, 2, 0});
             mid->setLocalScale({2, 2, 1});
         },
         false, false, false, false},
        {"an object made elsewhere", [&] { e.createObject("other", elsewhere); }, false, false, false, false},
        {"read again with nothing changed", [] {}, false, false, false, false},
        {"a change right after a reading", [&] { leaf->setName("leaf"); }, true, true, true, false},
    };
    SceneObject* const objects[] = {root, mid, leaf, sibling};
    std::uint64_t was[4];
    for (int i = 0; i < 4; ++i)
        was[i] = objects[i]->treeStamp();
    // Each case is read right after the one before it changed things, so a stamp that did not
    // move on past its reading would fail the next case.
    for (const Case& c : cases) {
        c.write();
        const bool moves[] = {c.rootMoves, c.midMoves, c.leafMoves, c.siblingMoves};
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t now = objects[i]->treeStamp();
            EXPECT_NE(now, 0u) << c.what;
            EXPECT_EQ(now != was[i], moves[i]) << c.what << ": " << objects[i]->name();
            was[i] = now;
        }
    }
}

// A destroyed object is readable until it is freed, and still follows what stays above it.
TEST(EngineObjects, ADestroyedObjectStillReadsItsPlacementUntilFreed) {
    Engine e;
    auto* root = e.createObject("root");
    auto* parent = e.createObject("parent", root);
    auto* child = e.createObject("child", parent);
    parent->setLocalPosition({1, 0, 0});
    child->setLocalPosition({0, 1, 0});
    EXPECT_EQ(child->position(), (Vec3{1, 1, 0}));
    const std::uint64_t stamp = child->worldStamp();
    e.destroy(parent);
    ASSERT_TRUE(child->destroyed());
    EXPECT_EQ(child->position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(child->worldStamp(), stamp) << "destroying moves nothing";
    root->setLocalPosition({10, 0, 0});
    EXPECT_EQ(child->position(), (Vec3{11, 1, 0})) << "the live root above it moved";
    EXPECT_NE(child->worldStamp(), stamp);

    // A live object is not put under a destroyed one: it would be freed with it.
    auto* other = e.createObject("other", root);
    other->setParent(parent);
    EXPECT_EQ(other->parent(), root);
    auto kept = other->ref();
    e.step(kFrame);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->position(), (Vec3{10, 0, 0}));
}

// A placement read once holds until any level above is written, whichever level is read
// next and however often the chain was read before.
TEST(EngineObjects, WorldPlacementSeesAWriteAboveAfterTheChainWasRead) {
    Engine e;
    auto* root = e.createObject("root");
    auto* mid = e.createObject("mid", root);
    auto* leaf = e.createObject("leaf", mid);
    leaf->setLocalPosition({1, 0, 0});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(leaf->position(), (Vec3{1, 0, 0}));
    root->setLocalPosition({10, 0, 0});
    EXPECT_EQ(mid->position(), (Vec3{10, 0, 0}));  // the middle worked out first...
    EXPECT_EQ(leaf->position(), (Vec3{11, 0, 0})); // ...the leaf still sees it
    root->setLocalPosition({20, 0, 0});
    root->setLocalPosition({10, 0, 0}); // written and put back between two reads
    EXPECT_EQ(leaf->position(), (Vec3{11, 0, 0}));
    root->setLocalScale({-0.0f, 1, 1}); // only the sign of a zero differs from what was read
    root->setLocalScale({0.0f, 1, 1});
    EXPECT_EQ(leaf->lossyScale(), (Vec3{0, 1, 1}));
    root->setLocalScale({-0.0f, 1, 1});
    EXPECT_TRUE(std::signbit(leaf->lossyScale().x));
    e.step(0.02f);
    mid->setLocalEulerAngles({0, 0, 180});
    EXPECT_NEAR(leaf->position().x, 10, 1e-5);
    EXPECT_FLOAT_EQ(leaf->worldAngle(), 180);
    auto* other = e.createObject("other");
    other->setLocalPosition({5, 5, 0});
    mid->setParent(other);
    EXPECT_EQ(mid->position(), (Vec3{5, 5, 0}));
    other->setLocalPosition({5, 6, 0});
    EXPECT_NEAR(leaf->position().x, 4, 1e-5);
    EXPECT_NEAR(leaf->position().y, 6, 1e-5);
}

TEST(EngineConsole, KeepsOnlyTheLatestLines) {
    Console console;
    for (std::size_t i = 0; i < Console::kMaxLines + 5; ++i)
        console.log(LogType::Log, std::to_string(i));
    const auto lines = console.lines();
    ASSERT_EQ(lines.size(), Console::kMaxLines);
    EXPECT_EQ(lines.front().text, "5");
    EXPECT_EQ(lines.back().text, std::to_string(Console::kMaxLines + 4));
    EXPECT_EQ(console.droppedLines(), 5u);
}

namespace {

/// Writes "id:phase" for each per-frame hook it runs, and runs what the test hands it in update.
class Visited : public Component {
public:
    Visited(std::vector<std::string>* log, std::string id) : mLog(log), mId(std::move(id)) {}
    void start() override {
        mLog->push_back(mId + ":start");
        if (onStart) onStart();
    }
    void fixedUpdate() override { mLog->push_back(mId + ":fixed"); }
    void update() override {
        mLog->push_back(mId + ":update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override { mLog->push_back(mId + ":late"); }
    std::function<void()> onStart, onUpdate;

private:
    std::vector<std::string>* mLog;
    std::string mId;
};

/// Its update comes from a base: it still updates.
class InheritsUpdate : public Visited {
public:
    using Visited::Visited;
};

/// Has no per-frame hook of its own.
class Quiet : public Component {};

} // namespace

TEST(EngineLifecycle, ChangesMidFrameAreVisitedAsCreationOrderHasThem) {
    std::vector<std::string> log;
    Engine e;
    e.time().fixedDeltaTime = 1.0f; // no fixed steps in these frames
    std::vector<Visited*> v;
    std::vector<SceneObject*> objects;
    for (const char* id : {"a", "b", "c", "d", "e", "f"}) {
        objects.push_back(e.createObject(id));
        v.push_back(objects.back()->addComponent<Visited>(&log, id));
    }
    e.step(kFrame);
    log.clear();

    // c, in its update: switches off a (before it) and d (after it) and destroys e; the late
    // updates see the same changes.
    v[2]->onUpdate = [&] {
        v[0]->setEnabled(false);
        v[3]->setEnabled(false);
        e.destroy(objects[4]);
        v[2]->onUpdate = nullptr;
    };
    e.step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update", "c:update", "f:update", "b:late",
                                             "c:late", "f:late"}));
    log.clear();

    // b, in its update: switches a (before it) and d (after it) back on, and deactivates f's object;
    // a waits for the next frame, d runs in this one.
    v[1]->onUpdate = [&] {
        v[0]->setEnabled(true);
        v[3]->setEnabled(true);
        objects[5]->setActive(false);
        v[1]->onUpdate = nullptr;
    };
    e.step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"b:update", "c:update", "d:update", "a:late", "b:late", "c:late",
                                             "d:late"}));
    log.clear();

    // Off and on again within one frame, and an object activated after it was passed over.
    v[3]->onUpdate = [&] {
        v[1]->setEnabled(false);
        v[1]->setEnabled(true);
        objects[5]->setActive(true);
        v[3]->onUpdate = nullptr;
    };
    e.step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update", "c:update", "d:update", "f:update",
                                             "a:late", "b:late", "c:late", "d:late", "f:late"}));
}

TEST(EngineLifecycle, StartsMidFrameFollowCreationOrderAndInheritedHooksRun) {
    std::vector<std::string> log;
    Engine e;
    e.time().fixedDeltaTime = kFrame; // one fixed step a frame
    auto inactive = [&](const char* name) {
        auto* o = e.createObject(name);
        o->setActive(false);
        return o;
    };
    auto* before = inactive("before");
    before->addComponent<Visited>(&log, "before");
    auto* first = e.createObject("first")->addComponent<Visited>(&log, "first");
    auto* early = inactive("early");
    auto* earlyUnit = early->addComponent<Visited>(&log, "early");
    auto* late = inactive("late");
    late->addComponent<InheritsUpdate>(&log, "late");
    e.createObject("quiet")->addComponent<Quiet>();
    auto* made = e.createObject("made");
    // What a start activates starts in the same frame when it comes later in creation order.
    first->onStart = [&] {
        before->setActive(true);
        early->setActive(true);
    };
    earlyUnit->onStart = [&] {
        late->setActive(true);
        made->addComponent<Visited>(&log, "made"); // made during the frame: starts in the next
    };
    e.step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"first:start", "early:start", "late:start", "first:fixed",
                                             "early:fixed", "late:fixed", "first:update", "early:update",
                                             "late:update", "first:late", "early:late", "late:late"}));
    log.clear();
    e.step(kFrame);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2),
              (std::vector<std::string>{"before:start", "made:start"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "before:update"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "made:update"), 1);
}

namespace {
/// Destroys another component when it is freed, as a destructor tidying up may.
class DestroysOnFree : public Component {
public:
    Component* other = nullptr;
    ~DestroysOnFree() override {
        if (other) engine().destroy(other);
    }
};
} // namespace

// Freeing looks from the oldest component destroyed since the last time: an old one destroyed
// after newer ones, a lone component, a whole object, and one destroyed while the others are
// freed all leave the engine's list, and every one still there is reached.
TEST(EngineLifecycle, DestroyedComponentsOfAnyAgeLeaveTheListWhenFreed) {
    std::vector<std::string> log;
    Engine e;
    std::vector<Probe*> probes;
    for (int i = 0; i < 8; ++i)
        probes.push_back(
            e.createObject("o" + std::to_string(i))->addComponent<Probe>(&log, std::to_string(i)));
    auto* tidy = e.createObject("tidy")->addComponent<DestroysOnFree>();
    tidy->other = probes[1];
    e.step(kFrame);
    e.destroy(probes[6]);
    e.destroy(probes[0]->gameObject());
    e.destroy(probes[3]);
    e.destroy(tidy->gameObject()); // its freeing destroys probe 1, freed at the next frame's end
    e.step(kFrame);
    EXPECT_TRUE(probes[1]->destroyed()); // destroyed while the others were freed; freed next
    EXPECT_EQ(e.findAll<Probe>(true).size(), 4u);
    e.step(kFrame);
    const auto left = e.findAll<Probe>(true);
    EXPECT_EQ(std::vector<Probe*>(left.begin(), left.end()),
              (std::vector<Probe*>{probes[2], probes[4], probes[5], probes[7]}));
    log.clear();
    e.sendApplicationFocus(true); // walks the engine's whole list, freed entries would be read
    e.destroy(probes[7]);
    e.destroy(probes[2]);
    e.step(kFrame);
    EXPECT_EQ(e.findAll<Probe>(true), (std::vector<Probe*>{probes[4], probes[5]}));
}

namespace {
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7; // gives the interface a place of its own inside the component
};
class TaggedProbe : public Component, public Tagged {};
class PlainProbe : public Component {};
} // namespace

// A type's list, once looked for, follows what comes and goes: components made later in creation
// order among the earlier ones, an interface's own address, an inactive object only when asked,
// and a destroyed one gone at once and freed without a trace.
TEST(EngineLifecycle, ATypesListFollowsComponentsMadeAndDestroyedAfterTheFirstLook) {
    Engine e;
    auto* early = e.createObject("early")->addComponent<TaggedProbe>();
    e.createObject("plain")->addComponent<PlainProbe>();
    EXPECT_EQ(e.findAll<Tagged>(), (std::vector<Tagged*>{early}));
    EXPECT_EQ(e.findFirst<TaggedProbe>(), early);
    auto* later = e.createObject("later")->addComponent<TaggedProbe>();
    auto* hidden = e.createObject("hidden")->addComponent<TaggedProbe>();
    hidden->gameObject()->setActive(false);
    auto* last = e.createObject("last")->addComponent<TaggedProbe>();
    EXPECT_EQ(e.findAll<Tagged>(), (std::vector<Tagged*>{early, later, last}));
    EXPECT_EQ(e.findAll<Tagged>(true), (std::vector<Tagged*>{early, later, hidden, last}));
    EXPECT_EQ(e.findAll<Tagged>().front()->tag, 7);
    e.destroy(early);
    e.destroy(hidden->gameObject());
    EXPECT_EQ(e.findAll<TaggedProbe>(true), (std::vector<TaggedProbe*>{later, last}));
    EXPECT_EQ(e.findFirst<Tagged>(true), static_cast<Tagged*>(later));
    e.step(kFrame);
    auto* after = e.createObject("after")->addComponent<TaggedProbe>();
    EXPECT_EQ(e.findAll<Tagged>(true), (std::vector<Tagged*>{later, last, after}));
    EXPECT_EQ(e.findAll<PlainProbe>().size(), 1u);
}

namespace {
// Classes a component may be asked as: a chain, a second base at another address, a shared base
// reached twice (virtual), a base reached twice apart (ambiguous: no answer), and classes unrelated.
struct Marked {
    virtual ~Marked() = default;
    int mark = 1;
};
struct Twice {
    virtual ~Twice() = default;
};
struct Shared {
    virtual ~Shared() = default;
};
class ChainBase : public Component {};
class ChainMiddle : public ChainBase {};
class ChainEnd final : public ChainMiddle {};
class WithMark : public Component, public Marked {};
class MarkFirst : public Marked, public Component {};
struct LeftShared : virtual Shared {};
struct RightShared : virtual Shared {};
class Diamond : public Component, public LeftShared, public RightShared {};
struct LeftTwice : Twice {};
struct RightTwice : Twice {};
class TwiceApart : public Component, public LeftTwice, public RightTwice {};
// Many classes of one shape, so that the kept answers of several classes meet in the same place.
template <int N> class Numbered : public ChainMiddle, public Marked {};
} // namespace

// What getComponent finds is what a cast of each component gives, asked first, asked again, and
// asked after other classes were asked the same.
TEST(EngineObjects, AComponentIsFoundAsEachClassItIsOfWhateverWasAskedBefore) {
    Engine e;
    std::vector<SceneObject*> objects;
    auto add = [&](auto made) { objects.push_back(made->gameObject()); };
    add(e.createObject("chain")->addComponent<ChainEnd>());
    add(e.createObject("withMark")->addComponent<WithMark>());
    add(e.createObject("markFirst")->addComponent<MarkFirst>());
    add(e.createObject("diamond")->addComponent<Diamond>());
    add(e.createObject("twiceApart")->addComponent<TwiceApart>());
    add(e.createObject("n0")->addComponent<Numbered<0>>());
    add(e.createObject("n1")->addComponent<Numbered<1>>());
    add(e.createObject("n2")->addComponent<Numbered<2>>());
    add(e.createObject("n3")->addComponent<Numbered<3>>());
    add(e.createObject("n4")->addComponent<Numbered<4>>());
    add(e.createObject("n5")->addComponent<Numbered<5>>());
    add(e.createObject("n6")->addComponent<Numbered<6>>());
    add(e.createObject("n7")->addComponent<Numbered<7>>());
    add(e.createObject("n8")->addComponent<Numbered<8>>());
    add(e.createObject("n9")->addComponent<Numbered<9>>());
    // Two components on one object: the first that is one is found.
    auto* both = e.createObject("both");
    both->addComponent<ChainBase>();
    auto* second = both->addComponent<WithMark>();
    objects.push_back(both);

    auto check = [](SceneObject* o, auto* asked) {
        using T = std::remove_pointer_t<decltype(asked)>;
        T* expected = nullptr;
        for (auto& c : o->components())
            if ((expected = dynamic_cast<T*>(c.get()))) break;
        EXPECT_EQ(o->getComponent<T>(), expected) << o->name() << " as " << typeid(T).name();
        std::vector<T*> all;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(t);
        EXPECT_EQ(o->getComponents<T>(), all) << o->name() << " as " << typeid(T).name();
    };
    for (int round = 0; round < 3; ++round)
        for (std::size_t at = 0; at < objects.size(); ++at) {
            // Each round walks the objects in another order.
            SceneObject* o =
                objects[round == 1 ? objects.size() - 1 - at : (at * 7 + round) % objects.size()];
            check(o, static_cast<Component*>(nullptr));
            check(o, static_cast<ChainBase*>(nullptr));
            check(o, static_cast<ChainMiddle*>(nullptr));
            check(o, static_cast<ChainEnd*>(nullptr));
            check(o, static_cast<Marked*>(nullptr));
            check(o, static_cast<Shared*>(nullptr));
            check(o, static_cast<Twice*>(nullptr));
            check(o, static_cast<LeftTwice*>(nullptr));
            check(o, static_cast<Numbered<3>*>(nullptr));
        }
    // Spot answers, so that a cast that agreed with a broken expectation would still be caught.
    EXPECT_EQ(objects[4]->getComponent<Twice>(), nullptr);
    EXPECT_NE(objects[4]->getComponent<LeftTwice>(), nullptr);
    EXPECT_EQ(both->getComponent<Marked>(), static_cast<Marked*>(second));
    EXPECT_EQ(both->getComponent<Marked>()->mark, 1);
    EXPECT_EQ(objects[2]->getComponent<Marked>()->mark, 1);
    EXPECT_NE(static_cast<void*>(objects[2]->getComponent<Marked>()),
              static_cast<void*>(objects[2]->getComponent<Component>()));
    EXPECT_EQ(objects[0]->getComponent<Marked>(), nullptr);
    // A destroyed component is passed over.
    e.destroy(both->getComponent<ChainBase>());
    EXPECT_EQ(both->getComponent<Component>(), static_cast<Component*>(second));
}

// A method may bind its own name again, bind more names (moving the registry) and destroy its
// component while it runs: the running function carries on to its end, and the next call reaches
// the new binding.
TEST(EngineTimers, AMethodThatBindsAgainWhileItRunsFinishesItsRun) {
    std::vector<std::string> log;
    Engine e;
    auto* p = e.createObject("o")->addComponent<Probe>(&log);
    std::string kept = "first run ends";
    p->bind("Self", [p, &log, kept] {
        p->bind("Self", [&log] { log.push_back("second"); });
        for (int i = 0; i < 40; ++i)
            p->bind("More" + std::to_string(i), [] {});
        p->bindText("Self", [&log](const std::string&) { log.push_back("text"); });
        log.push_back(kept); // read from the replaced function's own capture
    });
    log.clear();
    EXPECT_TRUE(p->callMethod("Self"));
    EXPECT_TRUE(p->callMethod("Self"));
    EXPECT_TRUE(p->callMethodText(methodId("Self"), "x"));
    EXPECT_EQ(log, (std::vector<std::string>{"first run ends", "second", "text"}));
    p->bind("Gone", [p, &e, &log, kept] {
        e.destroy(p->gameObject());
        e.step(kFrame); // frees the component while its method runs
        log.push_back(kept);
    });
    EXPECT_TRUE(p->callMethod("Gone"));
    EXPECT_EQ(log.back(), "first run ends");
}

namespace {
/// Starts a routine from its update on the frames it is told to.
class StartsRoutines : public Component {
public:
    std::function<void(int)> onUpdate;
    int frame = 0;
    void update() override {
        if (onUpdate) onUpdate(++frame);
    }
};
} // namespace

// The end of the frame resumes exactly the routines waiting for it, however they came to wait:
// started in an update, started by a routine at the end of a frame, waiting for it again, or in
// turn with the next frame and game time; frames where none waits change nothing.
TEST(EngineRoutines, EndOfFrameWaitsAreMetHoweverTheyCameAbout) {
    std::vector<std::string> log;
    Engine e;
    auto* s = e.createObject("o")->addComponent<StartsRoutines>();
    auto note = [&log, &e](const char* what) { log.push_back(std::to_string(e.time().frameCount) + what); };
    auto again = [](std::function<void(const char*)> note) -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await endOfFrame();
            note(" again");
        }
    };
    auto turns = [](std::function<void(const char*)> note) -> Routine {
        co_await nextFrame();
        note(" next");
        co_await endOfFrame();
        note(" end");
        co_await waitSeconds(0.05f);
        note(" later");
        co_await endOfFrame();
        note(" end");
    };
    auto starter = [again](Component* c, std::function<void(const char*)> note) -> Routine {
        co_await endOfFrame();
        note(" starter");
        c->startRoutine(again(note));
    };
    s->onUpdate = [&](int frame) {
        if (frame == 2) s->startRoutine(turns(note));
        if (frame == 3) s->startRoutine(starter(s, note));
    };
    for (int i = 0; i < 10; ++i)
        e.step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"3 next", "3 end", "3 starter", "4 again", "5 again", "6 later",
                                             "6 end"}));
}

// What runs in a frame follows isActiveAndEnabled however it came about: random enabling,
// activating, moving, adding and destroying over a small tree, each frame checked against the
// answer asked of every component just before it (updates, fixed and late steps, animators).
TEST(EngineLifecycle, WhatRunsInAFrameIsWhatIsActiveAndEnabledBeforeIt) {
    std::vector<std::string> log;
    Engine e;
    e.time().fixedDeltaTime = 0.1f; // one fixed step a frame
    Random random(7);
    struct Watched {
        Visited* visited = nullptr;
        Animator* animator = nullptr;
        std::string id;
    };
    std::vector<SceneObject*> objects;
    std::vector<Watched> watched;
    AnimatorController loop;
    loop.addState("Loop", 1000.0f, true);
    int made = 0;
    auto addTo = [&](SceneObject* o) {
        Watched w;
        w.id = std::to_string(made++);
        if (random.range(0, 2) == 0) {
            w.animator = o->addComponent<Animator>();
            w.animator->keepStateOnDisable = true; // its clip moves only when it is stepped
            w.animator->setController(loop);
        } else {
            w.visited = o->addComponent<Visited>(&log, w.id);
        }
        watched.push_back(w);
    };
    auto component = [](const Watched& w) -> Component* {
        return w.visited ? static_cast<Component*>(w.visited) : w.animator;
    };
    auto anyObject = [&] { return objects[std::size_t(random.range(0, int(objects.size())))]; };
    for (int i = 0; i < 5; ++i) {
        objects.push_back(e.createObject("o", i > 1 ? objects[std::size_t(i - 2)] : nullptr));
        addTo(objects.back());
        addTo(objects.back());
    }
    int ran = 0, idle = 0;
    for (int frame = 0; frame < 400; ++frame) {
        for (int op = 0; op < 2; ++op) {
            if (watched.empty()) { // everything watched went: something to watch first
                addTo(anyObject());
                continue;
            }
            const Watched w = watched[std::size_t(random.range(0, int(watched.size())))];
            switch (random.range(0, 12)) {
            case 0:
            case 1:
            case 2:
                if (!component(w)->destroyed()) component(w)->setEnabled(!component(w)->enabled());
                break;
            case 3:
            case 4:
            case 5: {
                auto* o = anyObject();
                o->setActive(!o->activeSelf());
                break;
            }
            case 6:
            case 7: {
                auto* o = anyObject();
                o->setParent(random.range(0, 3) == 0 ? nullptr : anyObject(), false);
                break;
            }
            case 8:
            case 9:
                addTo(anyObject());
                break;
            case 10:
                e.destroy(component(w));
                break;
            default: // an object goes with what it holds; a fresh one takes its place
                if (random.range(0, 3) == 0) {
                    auto* o = anyObject();
                    e.destroy(o);
                    std::erase_if(objects, [](SceneObject* x) { return x->destroyed(); });
                    objects.push_back(e.createObject("o", objects.empty() ? nullptr : anyObject()));
                    addTo(objects.back());
                }
            }
        }
        // Destroyed ones stay readable until the frame frees them.
        std::erase_if(watched, [&](const Watched& w) { return component(w)->destroyed(); });
        std::vector<std::string> expected;
        std::vector<std::pair<bool, float>> clipBefore;
        for (const auto& w : watched) {
            const bool runs = component(w)->isActiveAndEnabled();
            if (w.visited && runs)
                for (const char* hook : {":fixed", ":update", ":late"})
                    expected.push_back(w.id + hook);
            clipBefore.emplace_back(runs, w.animator ? w.animator->stateTime() : 0.0f);
            (runs ? ran : idle) += 1;
        }
        log.clear();
        e.step(0.1f);
        std::erase_if(log, [](const std::string& line) { return line.ends_with(":start"); });
        std::sort(log.begin(), log.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(log, expected) << "frame " << frame;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (!watched[i].animator) continue;
            const auto [runs, before] = clipBefore[i];
            if (runs)
                ASSERT_GT(watched[i].animator->stateTime(), before)
                    << "frame " << frame << " " << watched[i].id;
            else
                ASSERT_EQ(watched[i].animator->stateTime(), before)
                    << "frame " << frame << " " << watched[i].id;
        }
    }
    EXPECT_GT(ran, 500);
    EXPECT_GT(idle, 500);
}

// A repeat's handler that arms a timer due at once and cancels another repeat due in the same
// run: the new one waits for the next run and goes first there, the cancelled one never fires.
TEST(EngineTimers, ARepeatsHandlerArmsAndCancelsWithinTheRun) {
    Engine e;
    class Caller : public Component {
    public:
        std::vector<std::string> log;
        int runsOfA = 0;
        Caller() {
            bind("A", [this] {
                log.push_back("A");
                if (++runsOfA == 1) invoke("C", 0);
                if (runsOfA == 2) cancelInvoke("B");
            });
            bind("B", [this] { log.push_back("B"); });
            bind("C", [this] { log.push_back("C"); });
        }
    };
    auto* c = e.createObject("o")->addComponent<Caller>();
    c->invokeRepeating("A", 0.1f, 0.1f);
    c->invokeRepeating("B", 0.1f, 0.1f);
    for (int i = 0; i < 4; ++i)
        e.step(0.1f);
    EXPECT_EQ(c->log, (std::vector<std::string>{"A", "B", "C", "A", "A", "A"}));
    EXPECT_TRUE(c->isInvoking("A"));
    EXPECT_FALSE(c->isInvoking("B"));
}
