/*
 * Exercises the ways in which game objects tell each other things: receivers that act on a text
 * tag, the notice they raise when destroyed, multicast listeners, and singletons kept as
 * components. Receiver handles two tags and passes the others on to its base. Manager counts its
 * CustomInit calls, which shows how often the singleton helper set it up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/events/csEventReceiver.h"
#include "core/events/csSingleton.h"
#include "engine/Engine.h"

namespace {

class Receiver : public csEventReceiver {
public:
    std::vector<std::string> heard;
    void Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) override {
        if (tag == "BoxGet")
            heard.push_back("BoxGet");
        else if (tag == "ButtonActionListener" && info)
            heard.push_back("RESULT=" + info->at("RESULT"));
        else
            csEventReceiver::Listener(tag, info, nullptr);
    }
};

class Manager : public eng::Component {
public:
    int inits = 0;
    // csSingletonInstance calls this on the component it creates, so the count must be 1 for each
    // new instance, however often it is fetched.
    void CustomInit() { ++inits; }
};

} // namespace

TEST(csEventReceiver, UnknownTagChangesNothing) {
    eng::Engine e;
    auto* r = e.createObject("r")->addComponent<Receiver>();
    csEventReceiver* sender = r; // senders hold the base
    sender->Listener("NoSuchTag");
    EXPECT_TRUE(r->heard.empty());
    csInfoMap info{{"RESULT", "1"}};
    sender->Listener("ButtonActionListener", &info);
    sender->Listener("BoxGet");
    EXPECT_EQ(r->heard, (std::vector<std::string>{"RESULT=1", "BoxGet"}));
}

TEST(csEventReceiver, DestroyNoticeRunsEachCallbackOnceInOrderAndSkipsRemoved) {
    std::vector<std::string> calls;
    eng::Engine e;
    auto* r = e.createObject("r")->addComponent<Receiver>();
    r->OnDestroyNotice.add([&] { calls.push_back("first"); });
    // The token that add returns is what remove takes; the callbacks on either side keep their
    // order.
    auto removed = r->OnDestroyNotice.add([&] { calls.push_back("removed"); });
    r->OnDestroyNotice.add([&] { calls.push_back("second"); });
    r->OnDestroyNotice.remove(removed);
    e.destroy(r->gameObject());
    // Destroying the object again before the next step must not run the callbacks a second time.
    e.destroy(r->gameObject());
    e.step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    auto* quiet = e.createObject("q")->addComponent<Receiver>();
    EXPECT_FALSE(quiet->OnDestroyNotice);
    e.destroy(quiet->gameObject()); // nothing to run, nothing happens
}

TEST(csEventListener, MulticastCallsTargetsInCombinedOrder) {
    std::string order;
    csEventListener::ActionListener_BOOL answer;
    EXPECT_FALSE(answer);
    answer += csEventListener::ActionListener_BOOL([&](bool r) { order += r ? "a" : "x"; });
    answer += csEventListener::ActionListener_BOOL([&](bool r) { order += r ? "b" : "y"; });
    ASSERT_TRUE(answer);
    answer(true);
    // Each call runs both targets in the order in which they were added: true gives ab, then false
    // gives xy.
    answer(false);
    EXPECT_EQ(order, "abxy");
}

TEST(csSingleton, CreatedOnceKeptAcrossLoadsAndMadeAgainAfterDestroy) {
    eng::Engine e;
    e.registerScene("A", [](eng::Engine&) {});
    auto* first = csSingletonInstance<Manager>("TableInfoManager");
    EXPECT_EQ(first->gameObject()->name(), "TableInfoManager");
    EXPECT_EQ(csSingletonInstance<Manager>("TableInfoManager"), first);
    EXPECT_EQ(first->inits, 1);
    e.load("A");
    // The scene change has happened once this step is over, and the singleton must have survived
    // it.
    e.step(0.016f);
    EXPECT_EQ(csSingletonExisting<Manager>(), first);
    e.destroy(first->gameObject());
    // The lookup gives null straight after the destroy, with no step in between, so the next fetch
    // makes a new instance.
    EXPECT_EQ(csSingletonExisting<Manager>(), nullptr);
    auto* second = csSingletonInstance<Manager>("TableInfoManager");
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->inits, 1);
}
