/*
 * Tests the doves that fly over the battle scene: how they move and face, how they choose a
 * target, what a tap opens and how the wing frames turn. The fixture registers the dove template
 * once the scene and its controller exist; Dove then takes one from the object manager and gives
 * it the controller and a state. The flight tests place the dove and script its random targets
 * before setting mIsPlay, so the first draw is the scripted one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/flow/csDoveController.h"
#include "core/assets/csGameObjectManager.h"
#include "core/popups/csPopupController.h"
#include "engine/Device.h"
#include "engine/Time.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class DoveTest : public BattleFlowTest {
protected:
    csMainGameController* main = nullptr;

    void SetUp() override {
        BattleFlowTest::SetUp();
        BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
        main = csMainGameController::GetInstance();
        main->mDoveBaseTransform = engine.createObject("DoveBase");
        csDoveController::RegisterTemplate(engine);
    }

    csDoveController* Dove(const std::string& state) {
        auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
            csDoveController::kTemplateName, main->mDoveBaseTransform.get(),
            csDoveController::kTemplateFolder);
        auto* dove = object->getComponent<csDoveController>();
        dove->mMainController = main;
        dove->mDoveState = state;
        return dove;
    }
};

TEST_F(DoveTest, ADoveFliesOnGameTimeTowardsItsTargetAndFacesIt) {
    auto* dove = Dove("White");
    dove->gameObject()->setPosition({0, csDoveController::kHeight, 0});
    engine.random().scriptFloats({-1.4f});
    dove->mIsPlay = true;
    engine.time().timeScale = 2;
    // Sixty steps are one real second, or two game seconds at this scale, so 0.2 units means a
    // speed of 0.1 per game second.
    for (int i = 0; i < 60; ++i)
        engine.step(1.0f / 60);
    // Twice the speed: 0.2 units in one real second, to the left, facing left.
    EXPECT_NEAR(dove->gameObject()->position().x, -0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(dove->gameObject()->position().y, csDoveController::kHeight);
    EXPECT_FLOAT_EQ(dove->gameObject()->localScale().x, -1);
    EXPECT_FLOAT_EQ(dove->mMoveRandomPos.x, -1.4f);

    // Nearly still while a drag slows the game.
    engine.time().timeScale = 0.01f;
    const float before = dove->gameObject()->position().x;
    for (int i = 0; i < 60; ++i)
        engine.step(1.0f / 60);
    // At scale 0.01 the same second holds 0.01 game seconds, a move of 0.001. The tolerance is a
    // tenth of that, so a dove standing quite still would fail.
    EXPECT_NEAR(dove->gameObject()->position().x, before - 0.001f, 1e-4f);
}

TEST_F(DoveTest, ATargetReachedIsGivenUpAndTheNextFrameDrawsAnother) {
    auto* dove = Dove("White");
    dove->gameObject()->setPosition({0.5f, csDoveController::kHeight, 0});
    engine.random().scriptFloats({0.505f, 1.0f});
    dove->mIsPlay = true;
    engine.step(0.01f); // 0.001 units a step: still 0.004 short, yet within 0.01
    EXPECT_NEAR(dove->gameObject()->position().x, 0.501f, 1e-5f);
    // Reaching a target sets it back to 0; the second scripted number is left for the next step.
    EXPECT_FLOAT_EQ(dove->mMoveRandomPos.x, 0);
    EXPECT_FLOAT_EQ(dove->gameObject()->localScale().x, 1);
    engine.step(0.01f);
    EXPECT_FLOAT_EQ(dove->mMoveRandomPos.x, 1.0f);
}

TEST_F(DoveTest, ATapOpensTheDovesPopupAndAlwaysRemovesIt) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"White", {"Popup_InGameAskMission"}},
        {"Black", {"Popup_Newdeal"}},
        {"Grey", {}},
    };
    auto* popups = main->mPopupController.get();
    for (const auto& [state, opened] : cases) {
        // Empties the stack left by the case before, so the names found belong to this tap alone.
        popups->ClearPopup();
        auto* dove = Dove(state);
        // The tap destroys the dove, so the last check goes through a Ref and not through the dove
        // pointer.
        eng::Ref<eng::SceneObject> object = dove->gameObject();
        dove->callMethod("ButtonActionDove");
        EXPECT_EQ(popups->StackNames(), opened) << state;
        EXPECT_FALSE(object) << state;
    }
}

TEST_F(DoveTest, WingFramesRunRoundAndTheBlackDoveIsBornFlying) {
    csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(0));
    // Cleared first, so a dove found here afterwards was made by this BlackDoveCreate call.
    main->mBlackDoveObj = {};
    main->BlackDoveCreate();
    auto* object = main->mBlackDoveObj.get();
    ASSERT_NE(object, nullptr);
    auto* dove = object->getComponent<csDoveController>();
    auto* frames = object->getComponent<csDoveAnimation>();
    EXPECT_EQ(dove->mDoveState, "Black");
    EXPECT_TRUE(dove->mIsPlay);
    EXPECT_EQ(dove->mMainController.get(), main);
    EXPECT_FLOAT_EQ(object->position().y, csDoveController::kHeight);
    EXPECT_EQ(frames->mSpriteRenderer->sprite, "pigeon_black_00");
    std::vector<std::string> shown;
    // Frame 00 shows at birth; five calls go through 01 to 04 and then wrap back to 00.
    for (int i = 0; i < 5; ++i) {
        frames->MoveAnimation();
        shown.push_back(frames->mSpriteRenderer->sprite);
    }
    const std::vector<std::string> expected{"pigeon_black_01", "pigeon_black_02", "pigeon_black_03",
                                            "pigeon_black_04", "pigeon_black_00"};
    EXPECT_EQ(shown, expected);
}

TEST_F(DoveTest, AfterTimeIsTheLocalClockMovedOn) {
    auto* dove = Dove("White");
    engine.device().setLocalNow({2026, 12, 31, 23, 59, 30});
    // 23:59:30 plus 45 s crosses the minute, the day and the year, giving 00:00:15 on 1 January
    // 2027 as fourteen digits. Text that is no number adds nothing.
    EXPECT_EQ(dove->GetAfterTime("45"), "20270101000015");
    EXPECT_EQ(dove->GetAfterTime("x"), "20261231235930");
}

} // namespace
