/*
 * Checks a pixie that wanders over the battle scene until a tap stops it, after which its clip
 * drops a chest and then removes it. The fixture builds the scene, a layer for the chest and a
 * tagged camera, and only then creates the pixie. Tests run whole frames, aim taps through the
 * camera and script the random numbers when the next target must be known.
 */
#include <gtest/gtest.h>

#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csChristmasPixie.h"
#include "battle/flow/csStageTemplates.h"
#include "core/popups/csPopupController.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class ChristmasPixieTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        csStageTemplates::Register(engine);
        BuildScene<csMainGameController>("SceneBattle", "Normal");
        layer = engine.createObject("IngameUi");
        root->mIngameUiTransform = layer;
        auto* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setLocalPosition({0, 0, -10});
        camera = cam->addComponent<eng::Camera>();
        camera->orthographicSize = 1;
        pixie = csChristmasPixie::Create(engine);
        ASSERT_NE(pixie, nullptr);
    }
    void Tap() {
        // The pixie moves, so its screen point is worked out afresh for each tap. One frame
        // handles the press; the release is only queued and waits for the next frame the test
        // runs.
        const eng::Vec3 s = camera->worldToScreenPoint(pixie->gameObject()->position());
        engine.input().queuePointerDown({s.x, s.y});
        Frames(1);
        engine.input().queuePointerUp({s.x, s.y});
    }

    eng::SceneObject* layer = nullptr;
    eng::Camera* camera = nullptr;
    csChristmasPixie* pixie = nullptr;
};

TEST_F(ChristmasPixieTest, ATapStopsItAndItsClipDropsAChristmasChestAtItsX) {
    Frames(30);
    const float x = pixie->gameObject()->position().x;
    EXPECT_NE(x, 0.0f) << "it wanders";
    // A Ref turns false once its object is destroyed, so it can still be asked when the pixie
    // pointer has gone stale.
    const eng::Ref<eng::SceneObject> object = pixie->gameObject();
    Tap();
    EXPECT_FALSE(pixie->mIsMoveState);
    const float stopped = pixie->gameObject()->position().x;
    // Seconds become frames at 60 a second; the cast drops a fraction, and two more frames carry
    // the run past the chest's drop.
    Frames(static_cast<int>(csChristmasPixie::kSupBoxSeconds * 60) + 2);
    EXPECT_FLOAT_EQ(pixie->gameObject()->position().x, stopped) << "a tapped pixie moves no more";
    auto chests = engine.findAll<csChestButtonSetting>();
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0]->gameObject()->parent(), layer);
    EXPECT_FLOAT_EQ(chests[0]->gameObject()->position().x, stopped);
    EXPECT_EQ(chests[0]->mClass, "Christmas");
    EXPECT_EQ(chests[0]->mMapNumber, 11);
    EXPECT_EQ(chests[0]->mMapName, "Christmas Pixie");
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("Event_XMas_FairyQuestCount"), BigAmount(1));
    Frames(static_cast<int>((csChristmasPixie::kSupSeconds - csChristmasPixie::kSupBoxSeconds) * 60) + 2);
    EXPECT_FALSE(object) << "the clip's end takes the pixie away";
}

TEST_F(ChristmasPixieTest, ATapWhileAPopupIsOpenDoesNotStopIt) {
    root->mPopupController->ShowPopup_Event_Pixie();
    Frames(2);
    ASSERT_TRUE(root->mPopupController->IsShowingPopup());
    Tap();
    // Lets the queued release through too, so the whole tap is shown to have no effect.
    Frames(1);
    EXPECT_TRUE(pixie->mIsMoveState);
}

TEST_F(ChristmasPixieTest, AReachedPointGivesANewXAtTheSameHeight) {
    pixie->gameObject()->setPosition({0.5f, 0.3f, 0});
    // Position and target are the same, so the point counts as reached and the scripted -1.2
    // becomes the new x. That lies left of 0.5, hence the false direction and the half turn about
    // y.
    pixie->mMoveRandomPos = {0.5f, 0.3f, 0};
    engine.random().scriptFloats({-1.2f});
    Frames(2);
    EXPECT_FLOAT_EQ(pixie->mMoveRandomPos.x, -1.2f);
    EXPECT_FLOAT_EQ(pixie->mMoveRandomPos.y, 0.3f);
    EXPECT_FALSE(pixie->mDirection);
    EXPECT_FLOAT_EQ(pixie->gameObject()->localEulerAngles().y, 180.0f);
}

} // namespace
