#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"

using namespace eng;

namespace {

/// Binds the methods the clips below call and writes each call into a shared list.
class Receiver : public Component {
public:
    explicit Receiver(std::vector<std::string>* log) : mLog(log) {
        for (const char* name : {"Start", "Hit", "End", "A", "B", "Z", "IdleStart", "DieEnd"})
            bind(name, [this, n = std::string(name)] { mLog->push_back(n); });
        bindText("Say", [this](const std::string& text) { mLog->push_back("Say:" + text); });
    }

private:
    std::vector<std::string>* mLog;
};

/// One object with a receiver and an animator; the animator's tags land in the same list.
struct Rig {
    Engine engine;
    std::vector<std::string> log;
    SceneObject* object = engine.createObject("hero");
    Receiver* receiver = object->addComponent<Receiver>(&log);
    Animator* animator = object->addComponent<Animator>();

    explicit Rig(AnimatorController controller) {
        animator->setController(std::move(controller));
        animator->setTagListener([this](const std::string& tag) { log.push_back("tag:" + tag); });
    }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            engine.step(dt);
    }
};

AnimatorController attackClip() {
    AnimatorController c;
    // Listed out of order on purpose: the clip fires them by time, ties in list order.
    c.addState("Attack", 1.0f).call(0.9f, "End").call(0.5f, "Hit").call(0.0f, "Start").tag(0.5f, "hit");
    return c;
}

AnimatorController loopClip() {
    AnimatorController c;
    c.addState("Walk", 1.0f, true).call(0.75f, "B").call(0.25f, "A").call(0.0f, "Z");
    return c;
}

/// Idle and Move loop; Attack runs once and goes back to Idle; Die holds at its end.
AnimatorController heroClips() {
    AnimatorController c;
    c.addState("Idle", 1.0f, true).call(0.0f, "IdleStart");
    c.addState("Move", 1.0f, true);
    c.addState("Attack", 0.5f, false, "Idle").call(0.2f, "Hit").call(0.5f, "End");
    c.addState("Die", 0.5f).call(0.5f, "DieEnd");
    c.addTransition("Idle", "Move", "Move");
    c.addTransition("Move", "Idle", "Idle");
    c.addAnyTransition("Attack", "Attack");
    c.addAnyTransition("Die", "Die");
    return c;
}

using Log = std::vector<std::string>;

} // namespace

TEST(Animator, EventsFireInTimeOrderWhateverTheFrameSize) {
    const Log expected{"Start", "Hit", "tag:hit", "End"};
    struct Case {
        int frames;
        float dt;
    };
    for (Case c : {Case{60, 1.0f / 60.0f}, Case{4, 0.25f}, Case{1, 0.95f}}) {
        Rig rig(attackClip());
        rig.steps(c.frames, c.dt);
        EXPECT_EQ(rig.log, expected) << c.frames << " frames of " << c.dt;
    }
}

TEST(Animator, EventsWaitUntilStateTimePassesThem) {
    Rig rig(attackClip());
    rig.steps(1, 0.4f);
    EXPECT_EQ(rig.log, (Log{"Start"}));
    rig.steps(1, 0.2f);
    EXPECT_EQ(rig.log, (Log{"Start", "Hit", "tag:hit"}));
    EXPECT_NEAR(rig.animator->normalizedTime(), 0.6f, 1e-5f);
}

TEST(Animator, LoopWrapFiresEveryPassInOrder) {
    const Log expected{"Z", "A", "B", "Z", "A", "B", "Z", "A"};
    for (int frames : {1, 26}) {
        Rig rig(loopClip());
        rig.steps(frames, 2.6f / float(frames));
        EXPECT_EQ(rig.log, expected) << frames << " frames";
        EXPECT_EQ(rig.animator->currentState(), "Walk");
        EXPECT_NEAR(rig.animator->normalizedTime(), 2.6f, 1e-4f);
        EXPECT_NEAR(rig.animator->stateTime(), 0.6f, 1e-4f);
    }
}

TEST(Animator, StateEndMovesToNextStateAndCarriesTimeOver) {
    Rig rig(heroClips());
    rig.animator->play("Attack");
    rig.log.clear();
    rig.steps(1, 0.7f);
    EXPECT_EQ(rig.log, (Log{"Hit", "End", "IdleStart"}));
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    EXPECT_NEAR(rig.animator->stateTime(), 0.2f, 1e-5f);
}

TEST(Animator, StateWithoutNextHoldsAtItsEnd) {
    Rig rig(heroClips());
    rig.animator->play("Die");
    rig.log.clear();
    rig.steps(20, 0.1f);
    EXPECT_EQ(rig.log, (Log{"DieEnd"}));
    EXPECT_EQ(rig.animator->currentState(), "Die");
    EXPECT_FLOAT_EQ(rig.animator->normalizedTime(), 1.0f);
}

TEST(Animator, TriggerLatchesUntilATransitionConsumesIt) {
    Rig rig(heroClips());
    // Nothing leaves Idle on "Idle": it stays latched.
    rig.animator->setTrigger("Idle");
    rig.steps(5, 0.1f);
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    EXPECT_TRUE(rig.animator->triggerSet("Idle"));

    // One transition per frame: Move now, and the latched Idle brings it back next frame.
    rig.animator->setTrigger("Move");
    rig.steps(1, 0.1f);
    EXPECT_EQ(rig.animator->currentState(), "Move");
    EXPECT_FALSE(rig.animator->triggerSet("Move"));
    EXPECT_TRUE(rig.animator->triggerSet("Idle"));
    rig.steps(1, 0.1f);
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    EXPECT_FALSE(rig.animator->triggerSet("Idle"));
}

// A trigger that nothing leaving the current state takes lets the clip run on as if it were not
// latched; the first state that leaves on it (reached by the clip's end or by a jump from an event)
// takes it in the next frame. A transition to a state the controller lacks never takes it.
TEST(Animator, ATriggerNothingHereTakesWaitsForAStateThatLeavesOnIt) {
    struct Case {
        const char* name;
        const char* trigger;
        std::function<void(Rig&)> start;
        Log expected; // each frame's events, then its state
        bool stillLatched;
    };
    const Case cases[] = {
        {"reached by the clip's end", "Move", [](Rig& r) { r.animator->play("Attack"); },
         Log{"Attack", "Hit", "Attack", "Attack", "End", "IdleStart", "Idle", "Move", "Move"}, false},
        {"reached by a jump from an event", "Move",
         [](Rig& r) {
             r.animator->play("Die");
             r.receiver->bind("DieEnd", [&r] {
                 r.log.push_back("DieEnd");
                 r.animator->play("Idle");
             });
         },
         Log{"Die", "Die", "Die", "DieEnd", "Idle", "Move", "Move"}, false},
        {"to a state the controller lacks", "Ghost", [](Rig&) {},
         Log{"Idle", "Idle", "Idle", "Idle", "Idle", "IdleStart", "Idle"}, true},
    };
    for (const Case& c : cases) {
        AnimatorController clips = heroClips();
        clips.addTransition("Idle", "Ghost", "Nowhere");
        Rig rig(std::move(clips));
        rig.steps(1, 0.15f);
        c.start(rig);
        rig.animator->setTrigger(c.trigger);
        rig.log.clear();
        for (int i = 0; i < 6; ++i) {
            rig.engine.step(0.15f);
            rig.log.push_back(rig.animator->currentState());
        }
        EXPECT_EQ(rig.log, c.expected) << c.name;
        EXPECT_EQ(rig.animator->triggerSet(c.trigger), c.stillLatched) << c.name;
    }
}

TEST(Animator, TriggerFromATimerIsTakenInTheSameFrame) {
    Rig rig(heroClips());
    rig.receiver->bind("GoMove", [&] { rig.animator->setTrigger("Move"); });
    rig.receiver->invoke("GoMove", 0.15f);
    rig.steps(1, 0.1f);
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    rig.steps(1, 0.1f); // timers run before the animators within a frame
    EXPECT_EQ(rig.animator->currentState(), "Move");
    EXPECT_NEAR(rig.animator->stateTime(), 0.1f, 1e-6f);
}

TEST(Animator, ResetTriggerDropsTheLatch) {
    Rig rig(heroClips());
    rig.animator->setTrigger("Move");
    rig.animator->resetTrigger("Move");
    rig.steps(3, 0.1f);
    EXPECT_EQ(rig.animator->currentState(), "Idle");
}

TEST(Animator, AnyStateTransitionLeavesEveryStateAndRestartsItself) {
    Rig rig(heroClips());
    rig.animator->setTrigger("Move");
    rig.steps(1, 0.1f);
    rig.animator->setTrigger("Attack");
    rig.steps(1, 0.1f);
    EXPECT_EQ(rig.animator->currentState(), "Attack");
    rig.log.clear();
    rig.steps(1, 0.1f); // 0.2 into the attack: the hit
    rig.animator->setTrigger("Attack");
    rig.steps(1, 0.1f); // restarted: 0.1 in
    rig.steps(1, 0.1f); // 0.2 in again
    EXPECT_EQ(rig.log, (Log{"Hit", "Hit"}));
}

TEST(Animator, SpeedScalesStateTimeAndZeroSpeedStillTakesTriggers) {
    Rig rig(heroClips());
    rig.animator->speed = 2;
    rig.steps(1, 0.25f);
    EXPECT_NEAR(rig.animator->stateTime(), 0.5f, 1e-6f);

    rig.animator->speed = 0;
    rig.animator->setTrigger("Move");
    rig.steps(3, 0.25f);
    EXPECT_EQ(rig.animator->currentState(), "Move");
    EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.0f);
}

TEST(Animator, TimeScaleZeroFreezesTimeEventsAndTriggers) {
    Rig rig(attackClip());
    rig.engine.time().timeScale = 0;
    rig.animator->setTrigger("Anything");
    rig.steps(10, 0.1f);
    EXPECT_TRUE(rig.log.empty());
    EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.0f);

    rig.animator->unscaledTime = true; // screens that animate over a paused game
    rig.steps(6, 0.1f);
    EXPECT_EQ(rig.log, (Log{"Start", "Hit", "tag:hit"}));
}

TEST(Animator, RunsOnlyWhileActiveAndEnabled) {
    Rig rig(heroClips());
    rig.animator->play("Attack");
    rig.log.clear();
    rig.animator->setEnabled(false);
    rig.steps(5, 0.1f);
    rig.object->setActive(false);
    rig.animator->setEnabled(true);
    rig.steps(5, 0.1f);
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.animator->currentState(), "Attack");
}

TEST(Animator, ReenablingRestartsAtEntryUnlessAskedToKeepState) {
    for (bool keep : {false, true}) {
        Rig rig(heroClips());
        rig.animator->keepStateOnDisable = keep;
        rig.animator->play("Move");
        rig.steps(3, 0.1f);
        rig.animator->setTrigger("Attack");
        rig.object->setActive(false);
        rig.object->setActive(true);
        EXPECT_EQ(rig.animator->currentState(), keep ? "Move" : "Idle") << keep;
        EXPECT_EQ(rig.animator->triggerSet("Attack"), keep) << keep;
        EXPECT_NEAR(rig.animator->stateTime(), keep ? 0.3f : 0.0f, 1e-5f) << keep;
    }
}

// A frame that only moves the clip on skips the whole tick. Whatever moves the clip between
// frames or within one (a jump, a new controller, a restart on re-enable, a timer, an event of
// its own) must count from the new place: its next event fires in the very frame that reaches it.
TEST(Animator, ClipMovedByAnyoneFiresItsNextEventOnTime) {
    struct Case {
        const char* name;
        AnimatorController clips;
        std::function<void(Rig&)> move; // after three frames of 0.15 s
        Log expected;                   // the next four frames, "|" after each
    };
    const Case cases[] = {
        {"jump to another state", heroClips(), [](Rig& r) { r.animator->play("Attack"); },
         Log{"|", "Hit", "|", "|", "End", "IdleStart", "|"}},
        {"jump back in the same state", loopClip(), [](Rig& r) { r.animator->play("Walk", 0.1f); },
         Log{"A", "|", "|", "|", "|"}},
        {"jump ahead in the same state", loopClip(), [](Rig& r) { r.animator->play("Walk", 0.7f); },
         Log{"B", "|", "Z", "|", "|", "A", "|"}},
        {"new controller", heroClips(), [](Rig& r) { r.animator->setController(attackClip()); },
         Log{"Start", "|", "|", "|", "Hit", "tag:hit", "|"}},
        {"restart on re-enable", heroClips(),
         [](Rig& r) {
             r.animator->play("Move");
             r.object->setActive(false);
             r.object->setActive(true);
         },
         Log{"IdleStart", "|", "|", "|", "|"}},
        {"timer in the frame", heroClips(),
         [](Rig& r) {
             r.receiver->bind("GoAttack", [&r] { r.animator->play("Attack"); });
             r.receiver->invoke("GoAttack", 0.1f);
         },
         Log{"|", "Hit", "|", "|", "End", "IdleStart", "|"}},
        {"its own event", heroClips(),
         [](Rig& r) {
             r.receiver->bind("IdleStart", [&r] {
                 r.log.push_back("IdleStart");
                 r.animator->play("Attack");
             });
             r.animator->play("Idle", 0.0f);
         },
         Log{"IdleStart", "|", "|", "Hit", "|", "|"}},
        {"faster", heroClips(),
         [](Rig& r) {
             r.animator->play("Attack");
             r.animator->speed = 4;
         },
         Log{"Hit", "End", "IdleStart", "|", "|", "IdleStart", "|", "|"}},
    };
    for (const Case& c : cases) {
        Rig rig(c.clips);
        rig.steps(3, 0.15f);
        c.move(rig);
        rig.log.clear();
        for (int i = 0; i < 4; ++i) {
            rig.engine.step(0.15f);
            rig.log.push_back("|");
        }
        EXPECT_EQ(rig.log, c.expected) << c.name;
    }
}

TEST(Animator, StateChangeFromAnEventStopsTheOldClip) {
    Rig rig(heroClips());
    rig.receiver->bind("Hit", [&] {
        rig.log.push_back("Hit");
        rig.animator->play("Move");
    });
    rig.animator->play("Attack");
    rig.log.clear();
    rig.steps(1, 1.0f);
    EXPECT_EQ(rig.log, (Log{"Hit"})); // no End, and not back to Idle
    EXPECT_EQ(rig.animator->currentState(), "Move");
}

TEST(Animator, DestroyFromAnEventStopsLaterEvents) {
    Rig rig(attackClip());
    rig.receiver->bind("Hit", [&] {
        rig.log.push_back("Hit");
        rig.engine.destroy(rig.object);
    });
    rig.steps(1, 1.0f);
    rig.steps(3, 1.0f);
    EXPECT_EQ(rig.log, (Log{"Start", "Hit"}));
}

TEST(Animator, FiredEventsReachEveryComponentWithTheirText) {
    Rig rig(attackClip());
    rig.object->addComponent<Receiver>(&rig.log);
    rig.animator->fireEvent(AnimEvent{0, "Say", std::string("hello"), "said"});
    rig.animator->fireEvent("Hit");
    EXPECT_EQ(rig.log, (Log{"Say:hello", "Say:hello", "tag:said", "Hit", "Hit"}));
}

// A clip's methods are named once, when its controller is set; who answers is still asked as each
// event fires: a name bound after the controller was set, a name bound again, a component added
// since, one destroyed or added by an earlier receiver of the same event.
TEST(Animator, EventsReachTheComponentsAndMethodsOfTheMomentTheyFire) {
    Rig rig(loopClip()); // Z at 0, A at 0.25, B at 0.75
    Log log;
    class Plain : public Component {};
    auto* late = rig.object->addComponent<Plain>();
    rig.animator->setController(loopClip());
    rig.steps(1, 0.1f); // Z
    late->bind("A", [&] { log.push_back("late A"); });
    rig.steps(1, 0.2f); // A
    rig.receiver->bind("A", [&] {
        rig.log.push_back("A again");
        rig.engine.destroy(late);                 // comes after the receiver: not called
        rig.object->addComponent<Receiver>(&log); // added during the event: waits for the next
    });
    rig.steps(1, 0.5f); // B
    rig.steps(1, 0.5f); // Z and A of the second pass
    rig.steps(1, 0.5f); // B
    EXPECT_EQ(rig.log, (Log{"Z", "A", "B", "Z", "A again", "B"}));
    EXPECT_EQ(log, (Log{"late A", "B"}));
}

TEST(Animator, PlayAndStateNames) {
    Rig rig(heroClips());
    EXPECT_TRUE(rig.animator->isInState("Idle"));
    EXPECT_TRUE(rig.animator->isInState("Base Layer.Idle"));
    EXPECT_FALSE(rig.animator->isInState("Move"));

    rig.steps(3, 0.1f);
    rig.animator->play("Idle"); // already playing: carries on
    EXPECT_NEAR(rig.animator->stateTime(), 0.3f, 1e-5f);
    rig.animator->play("Idle", 0.5f);
    EXPECT_NEAR(rig.animator->stateTime(), 0.5f, 1e-6f);

    rig.animator->play("NoSuchState");
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    const auto lines = rig.engine.console().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("NoSuchState"), std::string::npos);
}

TEST(Animator, AnimatorsWithoutControllerOrOnLaterObjectsAreSafe) {
    Engine e;
    auto* bare = e.createObject("bare")->addComponent<Animator>();
    bare->setTrigger("Move");
    bare->play("Idle");
    e.step(0.1f);
    EXPECT_EQ(bare->currentState(), "");

    // Made during a frame, inactive at first, activated later: it still gets stepped.
    std::vector<std::string> log;
    auto* late = e.createObject("late");
    late->setActive(false);
    late->addComponent<Receiver>(&log);
    auto* a = late->addComponent<Animator>();
    a->setController(attackClip());
    e.step(0.1f);
    late->setActive(true);
    e.step(1.0f);
    EXPECT_EQ(log, (Log{"Start", "Hit", "End"}));
}

// Animators are stepped in creation order: one woken late takes its place before those made
// after it, one made during an event waits for the next frame, and a destroyed one drops out.
TEST(Animator, AnimatorsStepInCreationOrderHoweverLateTheyWake) {
    Engine e;
    Log log;
    auto clip = [](const char* name) {
        AnimatorController c;
        c.addState("Loop", 1.0f, true).tag(0.5f, name);
        return c;
    };
    auto make = [&](const char* name, bool active) {
        auto* o = e.createObject(name);
        o->setActive(active);
        auto* a = o->addComponent<Animator>();
        a->setController(clip(name));
        a->setTagListener([&log](const std::string& tag) { log.push_back(tag); });
        return a;
    };
    Animator* asleep = make("first", false);
    make("second", true);
    Animator* third = make("third", true);
    e.step(0.6f);
    EXPECT_EQ(log, (Log{"second", "third"}));
    log.clear();
    asleep->gameObject()->setActive(true);
    make("fourth", true);
    e.step(1.0f);
    EXPECT_EQ(log, (Log{"first", "second", "third", "fourth"}));
    log.clear();
    e.destroy(third->gameObject());
    e.step(1.0f);
    EXPECT_EQ(log, (Log{"first", "second", "fourth"}));
}

// An animator destroyed at any point of the walk, or between frames, drops out at once and for
// good, while the rest keep their order; under the sanitizers this also shows that nothing freed
// is read.
TEST(Animator, DestroyedAnimatorsLeaveTheWalkWhereverThatHappens) {
    struct Case {
        const char* name;
        const char* actor; // whose tag in the second frame acts; null: it acts before that frame
        std::function<void(Engine&, std::vector<Animator*>&)> act;
        Log expected; // tags of the second and third frames
    };
    std::function<Animator*(const char*)> make;
    const std::vector<Case> cases = {
        {"an earlier one's event destroys a later one",
         "a",
         [](Engine& e, std::vector<Animator*>& a) { e.destroy(a[2]->gameObject()); },
         {"a", "b", "a", "b"}},
        {"a later one's event destroys an earlier one",
         "c",
         [](Engine& e, std::vector<Animator*>& a) { e.destroy(a[0]); },
         {"a", "b", "c", "b", "c"}},
        {"destroyed between frames",
         nullptr,
         [](Engine& e, std::vector<Animator*>& a) { e.destroy(a[1]); },
         {"a", "c", "a", "c"}},
        {"destroyed and replaced in one event",
         "b",
         [&make](Engine& e, std::vector<Animator*>& a) {
             e.destroy(a[1]->gameObject());
             make("d");
         },
         {"a", "b", "c", "a", "c", "d"}},
    };
    for (const auto& c : cases) {
        Engine e;
        Log log;
        std::vector<Animator*> animators;
        int frame = 0;
        make = [&](const char* name) {
            AnimatorController clip;
            clip.addState("Loop", 1.0f, true).tag(0.5f, name);
            auto* a = e.createObject(name)->addComponent<Animator>();
            a->setController(std::move(clip));
            a->setTagListener([&, name = std::string(name)](const std::string& tag) {
                if (frame >= 2) log.push_back(tag);
                if (frame == 2 && c.actor && name == c.actor) c.act(e, animators);
            });
            animators.push_back(a);
            return a;
        };
        for (const char* name : {"a", "b", "c"})
            make(name);
        e.step(1.0f);
        frame = 2;
        if (!c.actor) c.act(e, animators);
        e.step(1.0f);
        frame = 3;
        e.step(1.0f);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}
