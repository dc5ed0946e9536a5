/*
 * Checks a progress bar that shows its value as the width of an image, either set at once or
 * reached by a tween that the stepped engine drives. The full bar is 100 wide, and its height
 * stays at 12.
 */
#include <gtest/gtest.h>

#include "core/popups/csUIProgressSliceType.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

struct Slice {
    eng::Engine engine;
    // Relies on declaration order: the engine must exist before the bar, and the bar before its
    // child image.
    csUIProgressSliceType* bar = engine.createObject("Bar")->addComponent<csUIProgressSliceType>();
    eng::UiRect* image = engine.createObject("Image", bar->gameObject())->addComponent<eng::UiRect>();

    Slice() {
        image->sizeDelta = {100, 12};
        bar->mCurrentImageRect = image;
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so 0.05 seconds gives 3 steps even if the
        // product falls just below 3.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i)
            engine.step(1.0f / 60.0f);
    }
};

TEST(csUIProgressSliceType, SettingIsCappedAtTheFullBar) {
    Slice s;
    s.bar->SetProgressValue(1.5f);
    EXPECT_EQ(s.bar->ProgressValue(), 1.0f);
    EXPECT_EQ(s.image->sizeDelta, (eng::Vec2{100, 12}));
    s.bar->SetProgressValue(0.25f);
    EXPECT_EQ(s.image->sizeDelta, (eng::Vec2{25, 12}));
}

TEST(csUIProgressSliceType, ShrinksOnlyAndEndsAtTheLastTarget) {
    Slice s;
    s.bar->SetProgressValue(0.3f);
    // A target above the current 0.3 is ignored, so the width stays at 30.
    s.bar->SetProgressDuration(0.8f, 0.2f);
    s.Seconds(0.3f);
    EXPECT_FLOAT_EQ(s.image->sizeDelta.x, 30);
    s.bar->SetProgressDuration(0.2f, 0.2f);
    s.Seconds(0.05f);
    // Arrives while the move to 0.2 is under way; the bar must end at 0.1, with no tween left
    // over.
    s.bar->SetProgressDuration(0.1f, 0.2f);
    s.Seconds(0.3f);
    EXPECT_FLOAT_EQ(s.image->sizeDelta.x, 10);
    EXPECT_EQ(s.image->sizeDelta.y, 12);
    EXPECT_EQ(s.engine.tweens().activeCount(), 0);
}

} // namespace
