/*
 * Checks the easing curves and the tweens that move, scale or feed values over time as the engine
 * steps. Most tests start a tween through a shared rig, run a counted number of 0.1 s frames and
 * compare the result with a value worked out by hand. The handle a tween returns tells whether it
 * still runs and can kill it, with or without a jump to its end. The remaining tests fix what
 * happens around a tween: delays, a destroyed target, a stopped time scale and a new tween started
 * from an end callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tweens.h"

using namespace eng;

namespace {

// An engine with one object to move and a counter for end callbacks. The engine must stay the
// first member, because the two members after it are initialised from it. Callbacks capture the
// rig by reference, so it has to outlive the frames that may call them.
struct TweenRig {
    Engine engine;
    Tweens& tweens = engine.tweens();
    SceneObject* object = engine.createObject("unit");
    int ended = 0;
    // Runs n frames of dt seconds each: steps(5) is 0.5 s of game time at time scale 1.
    void steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            engine.step(dt);
    }
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(Ease, CurvesMatchTheirFormulas) {
    // The sine of 45 degrees, about 0.7071, which is what the sine curves reach halfway. InSine at
    // 0.5 gives 1 - 0.7071 = 0.2929.
    const float s = std::sqrt(0.5f);
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The InOut curves are sampled on both sides of the middle, where their formula changes.
    // InOutQuad gives 2 * 0.25² = 0.125 at 0.25 and 1 - 2 * 0.25² = 0.875 at 0.75; InOutCubic
    // gives 1 - 4 * 0.25³ = 0.9375 at 0.75.
    for (Case c :
         {Case{Ease::Linear, 0.25f, 0.25f}, Case{Ease::InSine, 0.5f, 1 - s}, Case{Ease::OutSine, 0.5f, s},
          Case{Ease::InOutSine, 0.25f, (1 - s) / 2}, Case{Ease::InQuad, 0.5f, 0.25f},
          Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::InOutQuad, 0.25f, 0.125f},
          Case{Ease::InOutQuad, 0.75f, 0.875f}, Case{Ease::InCubic, 0.5f, 0.125f},
          Case{Ease::OutCubic, 0.5f, 0.875f}, Case{Ease::InOutCubic, 0.75f, 0.9375f}}) {
        EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-6f) << int(c.ease) << " at " << c.t;
        // The listed curves must start at 0 and end at 1, or a tween would jump at its first or
        // last frame.
        EXPECT_FLOAT_EQ(applyEase(c.ease, 0), 0) << int(c.ease);
        EXPECT_NEAR(applyEase(c.ease, 1), 1, 1e-6f) << int(c.ease);
    }
    EXPECT_EQ(int(Ease::OutSine), 3); // knock-back moves ask for curve 3 by number
}

TEST(Tweens, MoveFollowsItsCurveAndCallsTheEndOnce) {
    TweenRig rig;
    // A start away from the origin shows that the tween blends from the current position: halfway,
    // x is 1 + (3 - 1) * 0.5 = 2.
    rig.object->setLocalPosition({1, 0, 0});
    auto t = rig.tweens.move(rig.object, {3, 2, 0}, 1.0f, Ease::Linear).onComplete([&] { ++rig.ended; });
    rig.steps(5);
    expectNear(rig.object->position(), {2, 1, 0});
    EXPECT_TRUE(t.active());
    rig.steps(5);
    EXPECT_EQ(rig.object->position(), (Vec3{3, 2, 0})); // the end value exactly, not a sum of steps
    EXPECT_EQ(rig.ended, 1);
    EXPECT_FALSE(t.active());
    // Frames after the end must not call back again.
    rig.steps(5);
    EXPECT_EQ(rig.ended, 1);
}

TEST(Tweens, WorldAndLocalMovesUnderAScaledParent) {
    TweenRig rig;
    auto* parent = rig.engine.createObject("parent");
    // With the parent at x 10 and scale 2, the world target (12, 4) is local ((12 - 10) / 2, 4 /
    // 2) = (1, 2). Both children therefore end at the same local position, one by each route.
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalScale({2, 2, 1});
    auto* world = rig.engine.createObject("world", parent);
    auto* local = rig.engine.createObject("local", parent);
    rig.tweens.move(world, {12, 4, 0}, 0.5f);
    rig.tweens.moveLocal(local, {1, 2, 0}, 0.5f);
    // Five frames make up the 0.5 s; the sixth leaves room for rounding in the summed frame times.
    rig.steps(6);
    expectNear(world->position(), {12, 4, 0});
    expectNear(world->localPosition(), {1, 2, 0});
    expectNear(local->localPosition(), {1, 2, 0});
}

TEST(Tweens, DelayWaitsAndTheStartIsReadWhenItStarts) {
    TweenRig rig;
    rig.tweens.moveLocal(rig.object, {10, 0, 0}, 1.0f, Ease::Linear).setDelay(0.5f);
    rig.steps(3);
    EXPECT_EQ(rig.object->localPosition(), (Vec3{}));
    rig.object->setLocalPosition({4, 0, 0}); // moved by someone else during the delay
    rig.steps(2);                            // 0.5: starts from where the object is now
    // Half of the 1 s move, counted from the end of the delay: 4 + (10 - 4) * 0.5 = 7. Had the
    // start been read when the tween was made, x would be 5.
    rig.steps(5);
    expectNear(rig.object->localPosition(), {7, 0, 0});
}

TEST(Tweens, ScaleAndValueTweens) {
    TweenRig rig;
    std::vector<float> fills;
    rig.tweens.scale(rig.object, {3, 3, 1}, 0.2f, Ease::Linear);
    // A null target is allowed: the tween then belongs to no object and just feeds its setter.
    rig.tweens.value(
        nullptr, 1.0f, 0.5f, 0.2f, [&](float v) { fills.push_back(v); }, Ease::Linear);
    rig.steps(3);
    expectNear(rig.object->localScale(), {3, 3, 1});
    // Two frames fill the 0.2 s: 1 + (0.5 - 1) * 0.5 = 0.75, then exactly 0.5. The third frame
    // must not call the setter again.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NEAR(fills[0], 0.75f, 1e-6f);
    EXPECT_EQ(fills[1], 0.5f);
}

TEST(Tweens, KillStopsWithoutTheEndCallback) {
    TweenRig rig;
    auto t =
        rig.tweens.moveLocal(rig.object, {10, 0, 0}, 1.0f, Ease::Linear).onComplete([&] { ++rig.ended; });
    rig.steps(3);
    t.kill();
    const Vec3 where = rig.object->localPosition();
    rig.steps(10);
    EXPECT_EQ(rig.object->localPosition(), where);
    EXPECT_EQ(rig.ended, 0);
    EXPECT_FALSE(t.active());
    t.kill(true); // a second kill of a finished tween does nothing
    EXPECT_EQ(rig.ended, 0);
}

TEST(Tweens, KillWithCompleteJumpsToTheEndAndCallsBack) {
    TweenRig rig;
    auto t = rig.tweens.moveLocal(rig.object, {10, 0, 0}, 1.0f).onComplete([&] { ++rig.ended; });
    // No frame has run, so the jump to the end and the callback both happen inside kill itself.
    rig.tweens.kill(t, true);
    EXPECT_EQ(rig.object->localPosition(), (Vec3{10, 0, 0}));
    EXPECT_EQ(rig.ended, 1);
}

TEST(Tweens, KillAllStopsOnlyThatTargetsTweens) {
    TweenRig rig;
    auto* other = rig.engine.createObject("other");
    rig.tweens.moveLocal(rig.object, {1, 0, 0}, 1.0f).onComplete([&] { ++rig.ended; });
    rig.tweens.scale(rig.object, {2, 2, 2}, 1.0f).onComplete([&] { ++rig.ended; });
    rig.tweens.moveLocal(other, {1, 0, 0}, 0.5f).onComplete([&] { ++rig.ended; });
    // Returns how many tweens it stopped. Their end callbacks stay silent, so the later count of 1
    // comes from the other object's tween alone.
    EXPECT_EQ(rig.tweens.killAll(rig.object), 2);
    EXPECT_FALSE(rig.tweens.isTweening(rig.object));
    EXPECT_TRUE(rig.tweens.isTweening(other));
    rig.steps(10);
    EXPECT_EQ(rig.ended, 1);
    EXPECT_EQ(rig.object->localPosition(), (Vec3{}));
}

TEST(Tweens, TweenDiesSilentlyWithItsTarget) {
    TweenRig rig;
    int sets = 0;
    auto move = rig.tweens.moveLocal(rig.object, {10, 0, 0}, 1.0f).onComplete([&] { ++rig.ended; });
    // This tween's setter does not touch the object, but naming it as the target ties the tween to
    // its life.
    auto bar =
        rig.tweens.value(rig.object, 0, 1, 1.0f, [&](float) { ++sets; }).onComplete([&] { ++rig.ended; });
    rig.steps(2);
    const int setsBefore = sets;
    // The handles must turn inactive at once, with no frame in between, because a later update
    // would write to an object that is gone.
    rig.engine.destroy(rig.object);
    EXPECT_FALSE(move.active());
    EXPECT_FALSE(bar.active());
    EXPECT_EQ(rig.tweens.activeCount(), 0);
    rig.steps(20);
    EXPECT_EQ(rig.ended, 0);
    EXPECT_EQ(sets, setsBefore);
    move.kill(true); // killing a handle whose target is gone is harmless
    EXPECT_EQ(rig.ended, 0);
}

TEST(Tweens, FrozenAtTimeScaleZero) {
    TweenRig rig;
    rig.tweens.moveLocal(rig.object, {10, 0, 0}, 1.0f, Ease::Linear).onComplete([&] { ++rig.ended; });
    rig.steps(2);
    const Vec3 where = rig.object->localPosition();
    rig.engine.time().timeScale = 0;
    rig.steps(30);
    EXPECT_EQ(rig.object->localPosition(), where);
    EXPECT_EQ(rig.ended, 0);
    rig.engine.time().timeScale = 2; // twice as fast once the game runs again
    // Two frames covered 0.2 s before the freeze. Four frames at double speed add 4 * 0.1 * 2 =
    // 0.8 s, which completes the 1 s.
    rig.steps(4);
    EXPECT_EQ(rig.object->localPosition(), (Vec3{10, 0, 0}));
    EXPECT_EQ(rig.ended, 1);
}

TEST(Tweens, EndCallbackMayChainTheNextMove) {
    TweenRig rig;
    // The callback starts a tween while the tweens are being updated, so adding one at that moment
    // must not disturb the update or advance the new one in the same frame.
    rig.tweens.moveLocal(rig.object, {1, 0, 0}, 0.2f, Ease::Linear).onComplete([&] {
        rig.tweens.moveLocal(rig.object, {1, 1, 0}, 0.2f, Ease::Linear).onComplete([&] { ++rig.ended; });
    });
    rig.steps(2);
    EXPECT_EQ(rig.object->localPosition(), (Vec3{1, 0, 0}));
    rig.steps(1); // the chained tween starts in the frame after the first one ended
    // One frame is half of the chained 0.2 s, so y is 0.5.
    expectNear(rig.object->localPosition(), {1, 0.5f, 0});
    rig.steps(1);
    EXPECT_EQ(rig.ended, 1);
}
