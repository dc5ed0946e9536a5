/*
 * Checks that a drifting object moves 0.01 per physics step at 60 and at 25 frames a second, and
 * stands still until mIsPlay is set.
 */
#include <gtest/gtest.h>

#include "battle/units/csMonsterMovePosX.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

TEST(csMonsterMovePosX, DriftsOneStepAPhysicsStepWhateverTheFrameRate) {
    for (const float frame : {1.0f / 60.0f, 1.0f / 25.0f}) {
        eng::Engine engine;
        auto* object = engine.createObject("Drifter");
        object->setLocalPosition({0.5f, 0.3f, 0});
        auto* drift = object->addComponent<csMonsterMovePosX>();
        engine.step(frame);
        EXPECT_FLOAT_EQ(object->position().x, 0.5f) << "off until switched on";
        drift->mIsPlay = true;
        const double before = engine.time().fixedTime;
        const float x = object->position().x;
        for (int i = 0; i < 50; ++i)
            engine.step(frame);
        // Physics steps are counted from elapsed fixed time. The added 0.5 rounds to the nearest
        // whole, because the cast alone would turn 49.9999 into 49.
        const int steps =
            static_cast<int>((engine.time().fixedTime - before) / engine.time().fixedDeltaTime + 0.5);
        EXPECT_GT(steps, 0);
        EXPECT_NEAR(object->position().x, x + 0.01f * static_cast<float>(steps), 1e-4) << frame;
        EXPECT_FLOAT_EQ(object->position().y, 0.3f);
    }
}

} // namespace
