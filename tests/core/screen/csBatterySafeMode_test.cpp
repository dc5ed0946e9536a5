/*
 * Tests the battery saver overlay on an engine with one camera. Starting it shows the overlay and
 * turns the camera off, and the slider or the back key ends it. The battery text and gauge are
 * filled by RefreshData and the clock by the running overlay, from device values that the tests
 * set directly.
 */
#include <gtest/gtest.h>

#include "core/assets/csTableInfoManager.h"
#include "core/screen/csBatterySafeMode.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "tests/core/FakePlayerValues.h"

namespace {

class BatterySafeModeTest : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::Camera* cam = nullptr;
    csBatterySafeMode* saver = nullptr;

    FakePlayerValues playerValues;

    void SetUp() override {
        // The player values and the tables are in place before the overlay is created.
        playerValues.Provide();
        csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
        cam = engine.createObject("Main Camera")->addComponent<eng::Camera>();
        saver = csBatterySafeMode::Create(engine, engine.createObject("Canvas"), cam);
        engine.step(0.1f);
    }
    void Step(float seconds) {
        // The small margin keeps rounding in t from adding a step, so Step(1) runs exactly ten.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            engine.step(0.1f);
    }
};

TEST_F(BatterySafeModeTest, StartShowsTheOverlayWithTheCameraOffAndTheSlideLeaves) {
    ASSERT_FALSE(saver->gameObject()->activeSelf());
    saver->BatterySafeModeStart();
    EXPECT_TRUE(saver->gameObject()->activeSelf());
    EXPECT_FALSE(cam->enabled());

    // The slide must go beyond 0.8 to leave: 0.8 itself stays, and 0.81 ends it.
    saver->mSliderValue->setValue(0.8f);
    EXPECT_TRUE(saver->gameObject()->activeSelf());
    saver->mSliderValue->setValue(0.81f);
    EXPECT_FALSE(saver->gameObject()->activeSelf());
    EXPECT_TRUE(cam->enabled());
}

TEST_F(BatterySafeModeTest, BatteryTextAndGauge) {
    struct Case {
        float level;
        const char* text;
        float fill;
    };
    // 0.456 is cut to "45", not rounded to 46, while the gauge keeps the whole fraction. A level
    // of -1 is shown as a full battery.
    const Case cases[] = {{0.456f, "45", 0.456f}, {-1, "100", 1}, {0, "0", 0}};
    const std::string format = LO::UILabelString("Text_1_2081");
    // Stops here if the placeholder is missing, because the replace below would then throw on
    // npos.
    ASSERT_NE(format.find("{0}"), std::string::npos);
    for (const auto& c : cases) {
        engine.device().batteryLevel = c.level;
        saver->RefreshData();
        std::string expected = format;
        expected.replace(expected.find("{0}"), 3, c.text);
        EXPECT_EQ(saver->mBatteryText->text, expected) << c.level;
        EXPECT_FLOAT_EQ(saver->mBatteryImage->fillAmount(), c.fill) << c.level;
    }
}

TEST_F(BatterySafeModeTest, TheClockTicksEverySecondAndPutsTheSliderBack) {
    engine.device().setLocalNow({2026, 12, 26, 9, 5, 7});
    saver->BatterySafeModeStart();
    engine.step(0.05f);
    EXPECT_EQ(saver->mTimeText->text, "09:05:07");
    saver->mSliderValue->setValue(0.5f);
    // The tick that moves the clock from 07 to 08 also returns the slider to 0; at 0.5 it was too
    // low to end the overlay.
    Step(1.0f);
    EXPECT_EQ(saver->mTimeText->text, "09:05:08");
    EXPECT_FLOAT_EQ(saver->mSliderValue->value(), 0);
}

TEST_F(BatterySafeModeTest, TheBackKeyLeavesAndAnUnsetCameraIsLeftAlone) {
    // With no camera set, the one turned off by hand must stay off after leaving, where a set one
    // would be turned on.
    saver->mMainCam = {};
    cam->setEnabled(false);
    saver->BatterySafeModeStart();
    engine.input().queueBack();
    engine.step(0.1f);
    EXPECT_FALSE(saver->gameObject()->activeSelf());
    EXPECT_FALSE(cam->enabled());
}

} // namespace
