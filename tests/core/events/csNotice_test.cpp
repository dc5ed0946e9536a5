/*
 * Checks typed notices, where Listen returns a subscription and Raise calls the current listeners
 * in the order they joined. A listener lives as long as its subscription: destroying, resetting or
 * assigning over it ends the listening, and moving it hands the listening on. Listener lists
 * belong to the running engine, so each test makes one first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/csNotice.h"
#include "engine/Engine.h"

namespace {

// Each struct is a notice of its own with its own listeners, so raising one does not reach those
// of the other.
struct ListChanged : csNotice<ListChanged, const std::string&> {};
struct OtherChanged : csNotice<OtherChanged> {};

TEST(csNotice, ReachesEveryListenerInOrderAndNoneOnceItsSubscriptionIsGone) {
    eng::Engine engine;
    std::vector<std::string> heard;
    auto first = ListChanged::Listen([&](const std::string& list) { heard.push_back("first " + list); });
    auto second = std::make_unique<csNoticeSubscription>(
        ListChanged::Listen([&](const std::string& list) { heard.push_back("second " + list); }));
    auto other = OtherChanged::Listen([&] { heard.push_back("other"); });

    ListChanged::Raise("Box");
    EXPECT_EQ(heard, (std::vector<std::string>{"first Box", "second Box"}));

    heard.clear();
    second.reset();
    ListChanged::Raise("AddBox");
    EXPECT_EQ(heard, std::vector<std::string>{"first AddBox"});

    heard.clear();
    first.Reset();
    // Resetting a subscription that has already ended must do nothing.
    first.Reset();
    ListChanged::Raise("Box");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(ListChanged::ListenerCount(), 0u);
    EXPECT_EQ(OtherChanged::ListenerCount(), 1u);
}

TEST(csNotice, AMovedSubscriptionKeepsListeningAndAReplacedOneStops) {
    eng::Engine engine;
    int a = 0, b = 0;
    csNoticeSubscription held = OtherChanged::Listen([&] { ++a; });
    csNoticeSubscription moved = std::move(held);
    OtherChanged::Raise();
    EXPECT_EQ(a, 1);
    // Assigning over a live subscription ends the old one first, so a stays at 1 while b counts.
    moved = OtherChanged::Listen([&] { ++b; });
    OtherChanged::Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(csNotice, ANewRunStartsWithNoListenersAndAnOldSubscriptionEndsSafely) {
    int heard = 0;
    // Declared outside both blocks so that it outlives its engine. Its late Reset must not disturb
    // the list of the next one.
    csNoticeSubscription outlives;
    {
        eng::Engine engine;
        outlives = OtherChanged::Listen([&] { ++heard; });
        OtherChanged::Raise();
    }
    {
        eng::Engine engine;
        EXPECT_EQ(OtherChanged::ListenerCount(), 0u);
        OtherChanged::Raise();
        outlives.Reset();
    }
    EXPECT_EQ(heard, 1);
    // Without an engine nothing listens and a raise reaches nobody.
    EXPECT_FALSE(OtherChanged::Listen([&] { ++heard; }));
    OtherChanged::Raise();
    EXPECT_EQ(heard, 1);
}

} // namespace
