/*
 * Checks how camera size, battle field limits, canvas scaling and the safe area layout follow the
 * screen, and how two cameras move over time. The fixture owns one engine; a test writes the
 * screen size into its device, builds the objects it needs and steps frames of a sixtieth of a
 * second. The size has to be set before the frame or call that reads it, since the results are
 * worked out from the device at that point. The zoom and tracking tests count frames and messages,
 * so they depend on that fixed step.
 */
#include <gtest/gtest.h>

#include "core/screen/CanvasPropertyOverrider.h"
#include "core/screen/csCamera.h"
#include "core/screen/csCameraTracking.h"
#include "core/screen/csCanvasResolution.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace {

class ScreenFitTest : public ::testing::Test {
protected:
    void Screen(int width, int height) {
        engine.device().screenWidth = width;
        engine.device().screenHeight = height;
    }
    void Frame() { engine.step(1.0f / 60); }

    eng::Engine engine;
};

// Expected results for one screen size. With 16:9 as the base, fittedSize is the base aspect
// divided by the screen's, and fieldRight is 1.71 divided by fittedSize. For 2048x1536 that gives
// 1.7778 / 1.3333 = 1.3333 and 1.71 / 1.3333 = 1.2825.
struct ScreenCase {
    int width, height;
    float fittedSize, fieldRight;
    float match;
};

TEST_F(ScreenFitTest, FittedSizeFieldLengthAndUiMatchFollowTheAspect) {
    const ScreenCase cases[] = {
        {1920, 1080, 1.0f, 1.71f, 1}, // exactly 16:9 matches the height
        {1280, 720, 1.0f, 1.71f, 1},
        {2048, 1536, 1.3333334f, 1.2825f, 0},  // 4:3, taller: matches the width
        {2340, 1080, 0.8205128f, 2.084063f, 1} // wider than 16:9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen(c.width, c.height);
        EXPECT_NEAR(csCamera::FittedSize(engine), c.fittedSize, 1e-5f);
        EXPECT_NEAR(csCanvasResolution::CalcBattleFieldLength(1.71f), c.fieldRight, 1e-4f);
        EXPECT_FLOAT_EQ(csStaticGameSetting::ATTACK_FIELD_X_RIGHT(),
                        csCanvasResolution::CalcBattleFieldLength(1.71f));
        // The left limit goes through the same calculation with a negative length, so the sign has
        // to survive the scaling.
        EXPECT_FLOAT_EQ(csStaticGameSetting::ATTACK_FIELD_X_LEFT(),
                        csCanvasResolution::CalcBattleFieldLength(-1.71f));

        // Each case builds its own canvas and destroys it at the end, so the match read after the
        // single frame belongs to the size set for this case.
        auto* ui = engine.createObject("Canvas_UI");
        auto* resolution = ui->addComponent<csCanvasResolution>();
        resolution->mCanvasScaler = ui->addComponent<csCanvasScaler>();
        Frame();
        EXPECT_EQ(resolution->mCanvasScaler->matchWidthOrHeight, c.match);
        engine.destroy(ui);
    }
}

TEST_F(ScreenFitTest, BossZoomStepsInFortyOneTimesHoldsAndStepsOutFourteenTimesToTheFittedSize) {
    Screen(1920, 1080);
    csCamera* camera = nullptr;
    engine.build([&] {
        auto* object = engine.createObject("Main Camera");
        camera = object->addComponent<csCamera>();
        camera->mCam = object->addComponent<eng::Camera>();
        camera->BossAppearedObj = engine.createObject("BossAppeared")->ref();
    });
    ASSERT_FLOAT_EQ(camera->mCam->orthographicSize, 1.0f);

    camera->BossAppeared();
    // The count starts at one for the step taken by BossAppeared itself; the loop adds one for
    // each further frame. Going from 1.0 to 0.59 in 41 steps comes to 0.01 a step.
    int stepsIn = 1;
    while (camera->isInvoking("CameraZoomIn")) {
        Frame();
        ++stepsIn;
    }
    EXPECT_EQ(stepsIn, 41);
    EXPECT_NEAR(camera->mCam->orthographicSize, 0.59f, 0.001f);
    EXPECT_TRUE(camera->isInvoking("CameraZoomOut"));

    // The hold, then the steps out, each a frame apart.
    engine.run(0.45f);
    EXPECT_NEAR(camera->mCam->orthographicSize, 0.59f, 0.001f);
    int stepsOut = 0;
    while (camera->isInvoking("CameraZoomOut")) {
        const float before = camera->mCam->orthographicSize;
        Frame();
        // Only frames that change the size count, because CameraZoomOut is already pending during
        // the rest of the hold. Covering 0.41 in 14 steps averages about 0.029, so zooming out is
        // nearly three times as fast as zooming in.
        if (camera->mCam->orthographicSize != before) ++stepsOut;
    }
    EXPECT_EQ(stepsOut, 14);
    // Compared exactly, so the last step has to land on the fitted size and not merely close to
    // it.
    EXPECT_EQ(camera->mCam->orthographicSize, 1.0f);

    // The entrance's end tag takes the entrance object away and zooms out from wherever it is.
    camera->mCam->orthographicSize = 0.8f;
    camera->Listener("BossAppearedEnd");
    EXPECT_EQ(camera->BossAppearedObj.get(), nullptr);
    engine.run(1);
    EXPECT_EQ(camera->mCam->orthographicSize, 1.0f);
}

TEST_F(ScreenFitTest, TrackingCameraArrivesThenTellsItsListenerOnce) {
    struct Receiver : csEventReceiver {
        std::vector<std::string> tags;
        // Overriding one overload would hide the base class's others, which the using declaration
        // below brings back.
        void Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) override {
            tags.push_back(tag);
        }
        using csEventReceiver::Listener;
    };
    auto* heard = engine.createObject("Receiver")->addComponent<Receiver>();
    auto* target = engine.createObject("Target");
    target->setLocalPosition({1, 0, 0});
    auto* cameraObject = engine.createObject("Camera");
    auto* tracking = cameraObject->addComponent<csCameraTracking>();
    tracking->mSpeed = 6;
    tracking->mIsChanging = true;
    tracking->mListener = heard;
    tracking->mTag = "Arrived";

    // Without a target nothing moves.
    Frame();
    // The change flag is already set here, so it is the missing target alone that holds the camera
    // still.
    EXPECT_EQ(cameraObject->position().x, 0);
    tracking->mTargetObject = target->ref();
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(tracking->mIsChanging);
    // Comparing the whole list proves a single message, even though frames keep running after the
    // arrival.
    EXPECT_EQ(heard->tags, std::vector<std::string>{"Arrived"});
    // The target stands at z 0, yet the camera ends at -10: tracking follows the target in the
    // plane and keeps its own depth.
    EXPECT_EQ(cameraObject->position().z, -10);
    EXPECT_NEAR(cameraObject->position().x, 1, 0.1f);
}

TEST_F(ScreenFitTest, SafeAreaLayerTakesTheSafeAreaLessItsBottomInset) {
    Screen(2000, 1000);
    engine.device().setSafeArea({100, 0, 1800, 1000});
    auto* root = engine.createObject("Canvas_UI");
    root->addComponent<eng::Canvas>()->sortingOrder = 10;
    auto* controller = root->addComponent<csSafeAreaController>();
    auto* layer = engine.createObject("Safe", root);
    layer->addComponent<CanvasPropertyOverrider>()->additionalSortingOrder = 2;
    Frame();
    auto* rect = layer->getComponent<eng::UiRect>();
    ASSERT_NE(rect, nullptr);
    // Anchors are fractions of the screen: 100 / 2000 = 0.05 on the left and (100 + 1800) / 2000 =
    // 0.95 on the right.
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.05f);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.95f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 1.0f);
    // The layer's order is the root's 10 plus its own additional 2.
    EXPECT_EQ(layer->getComponent<eng::Canvas>()->sortingOrder, 12);

    controller->mNavigationBarHeight = 100;
    // The new inset is applied by Refresh itself, with no frame in between: 100 / 1000 lifts the
    // bottom anchor to 0.1.
    controller->Refresh();
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.1f);
}

} // namespace
