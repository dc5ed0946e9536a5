/*
 * Checks that input events wait in a queue and change what a reader sees only when the queue is
 * applied. Most tests drive an Input by hand: queue events, call apply() once per simulated frame,
 * then read the state. The last test lets Engine::step do the applying and reads the result from a
 * component's update. Down, up and back signals last one frame, and a release queued along with
 * its press is held over to the next frame, together with whatever was queued behind it.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Input.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Notes what input looked like in each update.
class InputProbe : public Component {
public:
    // Adds each bool as 0 or 1, so the totals count frames in which a signal was seen, while the
    // two last values are overwritten and show the newest frame only.
    void update() override {
        auto& in = engine().input();
        downs += in.pointerDown();
        ups += in.pointerUp();
        held += in.pointerHeld();
        backs += in.backPressed();
        lastTouches = in.touchCount();
        lastPosition = in.pointerPosition();
    }
    int downs = 0, ups = 0, held = 0, backs = 0, lastTouches = 0;
    Vec2 lastPosition;
};

} // namespace

TEST(Input, QueuedPressAppliesAtTheNextFrameOnly) {
    Input in;
    in.queuePointerDown({10, 20});
    EXPECT_FALSE(in.pointerDown());
    in.apply();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (Vec2{10, 20}));
    in.apply();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.touch(0).phase, Input::Phase::Stationary);
}

TEST(Input, DownAndUpQueuedTogetherLandInTwoFrames) {
    Input in;
    in.queuePointerDown({1, 1});
    in.queuePointerUp({5, 1});
    in.apply();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_FALSE(in.pointerUp());
    in.apply();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.touchCount(), 1); // the ending touch is still seen in its last frame
    // The delta spans the move from the press at x 1 to the release at x 5, although no move event
    // was queued.
    EXPECT_EQ(in.touch(0).delta, (Vec2{4, 0}));
    in.apply();
    EXPECT_FALSE(in.pointerUp());
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.mousePosition(), (Vec2{5, 1})); // the mouse stays where it was lifted
}

TEST(Input, MovesUpdatePositionAndPhase) {
    Input in;
    in.queuePointerDown({0, 0});
    in.apply();
    in.queuePointerMove({3, 4});
    in.queuePointerMove({6, 8});
    in.apply();
    EXPECT_EQ(in.touch(0).phase, Input::Phase::Moved);
    // Both moves fold into one frame, so the delta runs from (0, 0) to (6, 8) rather than being
    // the last move's (3, 4).
    EXPECT_EQ(in.touch(0).delta, (Vec2{6, 8}));
    EXPECT_EQ(in.pointerPosition(), (Vec2{6, 8}));
    // Applying an empty queue is what clears the movement.
    in.apply();
    EXPECT_EQ(in.touch(0).phase, Input::Phase::Stationary);
    EXPECT_EQ(in.touch(0).delta, (Vec2{0, 0}));
}

TEST(Input, PointersAreTrackedApart) {
    Input in;
    in.queuePointerDown({1, 1}, 0);
    in.queuePointerDown({2, 2}, 1);
    in.apply();
    EXPECT_EQ(in.touchCount(), 2);
    in.queuePointerUp({2, 2}, 1);
    in.apply();
    // Pointer 0 had no event this frame, so it stays held while pointer 1 ends.
    EXPECT_TRUE(in.pointerHeld(0));
    EXPECT_TRUE(in.pointerUp(1));
    EXPECT_FALSE(in.pointerUp(0));
}

TEST(Input, KeysAreDownAndUpForOneFrame) {
    Input in;
    in.queueKeyPress("Space");
    in.apply();
    EXPECT_TRUE(in.keyDown("Space"));
    EXPECT_TRUE(in.keyHeld("Space"));
    EXPECT_FALSE(in.keyUp("Space"));
    EXPECT_FALSE(in.keyDown("A"));
    in.apply();
    EXPECT_FALSE(in.keyDown("Space"));
    // One queued press spans two frames: down and held in the first, up and no longer held in the
    // second.
    EXPECT_FALSE(in.keyHeld("Space"));
    EXPECT_TRUE(in.keyUp("Space"));
    in.apply();
    EXPECT_FALSE(in.keyUp("Space"));
    // A key already held gives no second down.
    in.queueKeyDown("A");
    in.apply();
    in.queueKeyDown("A");
    in.apply();
    EXPECT_FALSE(in.keyDown("A"));
    EXPECT_TRUE(in.keyHeld("A"));
}

TEST(Input, EventsAfterADeferredOneKeepTheirOrder) {
    Input in;
    in.queuePointerDown({0, 0});
    in.queuePointerUp({0, 0});
    in.queueBack(); // queued after the release: it must not overtake it
    in.apply();
    EXPECT_FALSE(in.backPressed());
    in.apply();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_TRUE(in.backPressed());
}

TEST(Input, EngineStepAppliesBeforeUpdate) {
    Engine e;
    auto* probe = e.createObject("probe")->addComponent<InputProbe>();
    e.step(kFrame); // start
    e.input().queuePointerDown({100, 200});
    e.input().queuePointerUp({100, 200});
    e.input().queueBack();
    e.step(kFrame);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->lastTouches, 1);
    EXPECT_EQ(probe->lastPosition, (Vec2{100, 200}));
    // The held-over release and back arrive here; the two steps after it would expose a signal
    // that repeats.
    e.step(kFrame);
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
    // Only the press frame counts as held, since the release frame already reads as not held.
    EXPECT_EQ(probe->held, 1);
    EXPECT_EQ(probe->backs, 1);
    EXPECT_EQ(probe->lastTouches, 0);
}
