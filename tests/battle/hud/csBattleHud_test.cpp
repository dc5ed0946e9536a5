/*
 * Loads the battle scene and checks what stands on top of the field: the black cover, synergy
 * icons, toasts, follow bars, the drag guide and the scene's own buff manager. Each test loads the
 * scene itself, starts something through a click or a controller, and then advances the engine by
 * frames or seconds to read the state between two steps. Objects are found by path or through the
 * controllers' instances, and they belong to the loaded scene, so loading again makes earlier
 * pointers stale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csDragArrowController.h"
#include "battle/hud/csFollowHpBar.h"
#include "battle/hud/csUIBlackCoverController.h"
#include "battle/units/csSynergyController.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Widgets.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

class HudTest : public BattleFlowTest {
protected:
    csMainGameController* LoadBattle() {
        battleplay::LoadBattleScene(engine);
        return csMainGameController::GetInstance();
    }
    // Looked up afresh on each call, and null when the scene has no cover at this path.
    csUIBlackCoverController* Cover() {
        auto* object = engine.find("Canvas_Cover/BlackCover");
        return object ? object->getComponent<csUIBlackCoverController>() : nullptr;
    }
};

TEST_F(HudTest, LoadingTheBattleSceneBuildsItsRootStageAndHud) {
    // Set before loading, so the label already has the amount when the HUD starts; 1234 is written
    // with a thousands separator.
    csCashItemInfoManager::GetInstance()->SetItemCount_Cash(links::CashWallet::CashStateType_GEM, 1234);
    auto* root = LoadBattle();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "GameController");
    ASSERT_NE(root->mPopupController.get(), nullptr);
    auto* stage = csStageController::GetInstance();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    EXPECT_EQ(stage->mMapObj->name(), "Glassland");
    EXPECT_NE(stage->mMapAnim.get(), nullptr);
    EXPECT_EQ(root->mGemLabel->text, "1,234");
    // Enemy creation is only scheduled at this point, so a test that needs enemies has to let time
    // pass first.
    EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));

    // The scene opens covered and the cover fades out by itself.
    ASSERT_NE(Cover(), nullptr);
    EXPECT_TRUE(Cover()->gameObject()->activeSelf());
    engine.run(0.5f);
    EXPECT_FALSE(Cover()->gameObject()->activeSelf());

    ASSERT_TRUE(engine.find("Canvas_UI/Right/Button_Mail")->getComponent<eng::Button>()->click());
    EXPECT_EQ(root->mPopupController->StackNames(), std::vector<std::string>{"Popup_Mail"});
}

TEST_F(HudTest, AChosenStageStartsBehindTheCover) {
    auto* root = LoadBattle();
    // Lets the opening fade finish, so that the cover seen later belongs to the stage change.
    engine.run(0.5f);
    ASSERT_TRUE(engine.find("Canvas_UI/MapName/Button_ChangeStage")->getComponent<eng::Button>()->click());
    ASSERT_EQ(root->mPopupController->StackNames(), std::vector<std::string>{"Popup_BattleFieldInfo"});
    root->mPopupController->ClearPopup();
    // The stage selection answers with the chosen key (its screen comes with the world map).
    auto* stage = csStageController::GetInstance();
    stage->ChangeStage("Map_02_01");
    EXPECT_TRUE(Cover()->gameObject()->activeSelf());
    // ChangeStage() starts the cover and leaves the stage alone. The swap happens once the screen
    // is black, within the next 0.4 seconds, and the cover then fades out again. Code that reads
    // the map key right after the call still gets the old stage.
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    engine.run(0.4f);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_02_01");
    EXPECT_EQ(stage->mMapObj->name(), "Desert");
    engine.run(0.4f);
    EXPECT_FALSE(Cover()->gameObject()->activeSelf());
}

TEST_F(HudTest, SynergyIconsShowTheTierOfEachClass) {
    auto* root = LoadBattle();
    // The scene's components need a frame before the synergy controller is used.
    engine.step(1.0f / 60);
    auto* synergy = csSynergyController::GetInstance();
    ASSERT_NE(synergy, nullptr);
    // Class rows: the first tier at 2 heroes, the fever at 4. Each hero placed refreshes its icon.
    for (auto [key, heroes] : {std::pair{"Class_1", 1}, std::pair{"Class_2", 2}, std::pair{"Class_3", 4}})
        for (int i = 0; i < heroes; ++i)
            synergy->AddHero(key);
    // An icon is hidden through its parent object, and index i stands for Class_(i + 1). One hero
    // of Class_1 is below the first tier, two of Class_2 reach it, and four of Class_3 reach the
    // fever.
    auto parentShown = [&](int i) {
        return root->mSynergyIconUISpriteList[i]->gameObject()->parent()->activeSelf();
    };
    EXPECT_FALSE(parentShown(0));
    EXPECT_TRUE(parentShown(1));
    EXPECT_EQ(root->mSynergyIconUISpriteList[1]->sprite, "Synergy_Devil");
    EXPECT_TRUE(parentShown(2));
    EXPECT_EQ(root->mSynergyIconUISpriteList[2]->sprite, "Synergy_Wizard_Fever");
    EXPECT_FALSE(parentShown(5));
    // Drops Class_3 from 4 heroes to 3, which loses the fever but still holds the first tier, so
    // the icon changes back and does not vanish.
    synergy->SubHero("Class_3");
    EXPECT_EQ(root->mSynergyIconUISpriteList[2]->sprite, "Synergy_Wizard");
}

TEST_F(HudTest, TheCoverCallsBackAtTheEndOfEachFadeInOrder) {
    LoadBattle();
    engine.run(0.5f);
    auto* cover = Cover();
    std::vector<std::string> calls;
    // The second fade is started from inside the first one's callback, so the cover must accept a
    // new request at that point. A fade takes between 0.2 and 0.4 seconds: nothing is called at
    // 0.2, "in" has arrived at 0.4, and "out" by 0.8. The lambdas capture locals by reference,
    // which holds because both fades end within the test.
    cover->ShowBlackCover([&] {
        calls.push_back("in");
        cover->HideBlackCover([&] { calls.push_back("out"); }, true);
    });
    EXPECT_TRUE(cover->gameObject()->activeSelf());
    engine.run(0.2f);
    EXPECT_TRUE(calls.empty());
    engine.run(0.2f);
    EXPECT_EQ(calls, std::vector<std::string>{"in"});
    EXPECT_TRUE(cover->gameObject()->activeSelf());
    engine.run(0.4f);
    EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
    EXPECT_FALSE(cover->gameObject()->activeSelf());

    // A hide callback without auto-hide leaves the cover up; without a callback it always goes.
    cover->HideBlackCover([&] { calls.push_back("kept"); }, false);
    engine.run(0.4f);
    EXPECT_EQ(calls.back(), "kept");
    EXPECT_TRUE(cover->gameObject()->activeSelf());
    cover->HideBlackCover({}, false);
    engine.run(0.4f);
    EXPECT_FALSE(cover->gameObject()->activeSelf());
}

TEST_F(HudTest, AToastShowsForItsTimeAndANewOneRestartsIt) {
    auto* root = LoadBattle();
    auto* toast = root->mPopupController->mToastMessage.get();
    ASSERT_NE(toast, nullptr);
    root->mPopupController->ShowToastMessage("first", 2);
    engine.run(1.0f);
    root->mPopupController->ShowToastMessage("second", 2);
    // Now 2.5 seconds after the first toast but 1.5 after the second. A timer left from the first
    // would have hidden it already; 0.6 more passes the second one's own two seconds.
    engine.run(1.5f);
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    EXPECT_EQ(toast->mMessageLabel->text, "second");
    engine.run(0.6f);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
}

TEST_F(HudTest, AFollowBarStandsOverItsUnitOnScreen) {
    LoadBattle();
    auto* unit = engine.createObject("Unit");
    unit->setLocalPosition({0.5f, 0.2f, 0});
    auto* barObject = engine.createObject("HpBar");
    barObject->addComponent<eng::UiRect>();
    auto* bar = barObject->addComponent<csFollowHpBar>();
    // The target and the object to show or hide are set before the first frame; the camera is
    // found by the bar itself, as checked below.
    bar->mTarget = unit;
    auto* fill = engine.createObject("Fill", barObject);
    bar->mObject = fill;
    std::vector<bool> seen;
    bar->onChange = [&](bool visible) { seen.push_back(visible); };
    engine.step(1.0f / 60);

    auto* camera = eng::Camera::main(engine);
    ASSERT_EQ(bar->mCamera.get(), camera);
    EXPECT_EQ(barObject->position(), (eng::Vec3{0.5f, 0.2f, 0}));
    // 1080 pixels over a view fitted to 2 × 1.0 high: 540 pixels a world unit, from the centre.
    const eng::Vec3 screen = camera->worldToScreenPoint(barObject->position());
    // 0.5 × 540 = 270 pixels right of the centre at 960, and 0.2 × 540 = 108 above the centre at
    // 540.
    EXPECT_NEAR(screen.x, 960 + 270, 0.5f);
    EXPECT_NEAR(screen.y, 540 + 108, 0.5f);

    // 3.0 × 540 = 1620 pixels from the centre, well beyond the half width of 960, so the unit is
    // off screen.
    unit->setLocalPosition({3.0f, 0.2f, 0});
    engine.step(1.0f / 60);
    engine.step(1.0f / 60);
    EXPECT_FALSE(fill->activeSelf());
    // Reported on a change, not on each frame: two frames off screen give a single false after the
    // first true.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // A hidden bar is not moved along; it keeps its last place on screen.
    EXPECT_EQ(barObject->position().x, 0.5f);
}

TEST_F(HudTest, DragArrowsLightOnePerFrameAndGoOutOnTheWayBack) {
    LoadBattle();
    auto* guide = engine.findFirst<csDragArrowController>(true);
    ASSERT_NE(guide, nullptr);
    const float anchor = guide->gameObject()->position().x;
    // The guide's fields are set by hand, so the arrows can be watched without a real press.
    guide->mIsPlay = true;
    guide->mLastOpenIndex = 0;
    guide->mDragPos = {anchor + 1.0f, 0, 0}; // past three arrows 0.28 apart, short of the fourth
    auto lit = [&] {
        int n = 0;
        for (auto& arrow : guide->mRightList)
            n += arrow->activeSelf();
        return n;
    };
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        engine.step(1.0f / 60);
        counts.push_back(lit());
    }
    // Three arrows end at 3 × 0.28 = 0.84 and a fourth would need 1.12, so at 1.0 the count climbs
    // by one a frame and then holds at 3.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_TRUE(guide->mMoveState);
    EXPECT_TRUE(guide->mTargetObj->activeSelf());
    // The target mark stands at the drag position itself, not at the last lit arrow.
    EXPECT_FLOAT_EQ(guide->mTargetObj->position().x, anchor + 1.0f);

    // 0.05 is short of the first arrow, so the three lit ones go out one a frame, and mMoveState
    // is false once none is left.
    guide->mDragPos = {anchor + 0.05f, 0, 0};
    counts.clear();
    for (int i = 0; i < 4; ++i) {
        engine.step(1.0f / 60);
        counts.push_back(lit());
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_FALSE(guide->mMoveState);

    guide->ChangeArrow(true);
    EXPECT_EQ(guide->mRightList[0]->getComponent<eng::Image>()->sprite, "Loading_Red");
    guide->mIsPlay = false;
    // The changed sprite stays until the list is refreshed, which puts the normal arrow picture
    // back.
    guide->RefreshList();
    EXPECT_EQ(guide->mRightList[0]->getComponent<eng::Image>()->sprite, "Ui_Icon_Castle_Stage_Big");
}

TEST_F(HudTest, TheDragGuideFollowsThePressTheBarAndTheWayBack) {
    LoadBattle();
    auto* guide = engine.findFirst<csDragArrowController>(true);
    ASSERT_NE(guide, nullptr);
    auto* grid = guide->mDragGrid.get();
    ASSERT_NE(grid, nullptr);
    // Kept because the press moves the grid sideways only; its height must be the same afterwards.
    const eng::Vec3 gridAt = grid->position();

    // The press: the grid under the hero's x at its own height, the arrow running.
    guide->BeginDrag(0.7f);
    EXPECT_TRUE(grid->activeSelf());
    EXPECT_FLOAT_EQ(grid->position().x, 0.7f);
    EXPECT_FLOAT_EQ(grid->position().y, gridAt.y);
    EXPECT_TRUE(guide->mIsPlay);
    // The target mark is switched on by the guide's frame update, not by BeginDrag() itself.
    engine.step(1.0f / 60);
    EXPECT_TRUE(guide->mTargetObj->activeSelf());

    // Over the hero bar: only the hero's icon shows; the arrow stops.
    guide->mLastOpenIndex = 2;
    guide->HoldOverBar({0.2f, -0.5f, 0}, "Icon_Hero_01");
    EXPECT_FALSE(grid->activeSelf());
    EXPECT_FALSE(guide->mTargetObj->activeSelf());
    EXPECT_FALSE(guide->mInfoObj->activeSelf());
    EXPECT_FALSE(guide->mIsPlay);
    // Asserted before use, since the next lines go through it to the icon's image.
    ASSERT_TRUE(guide->mCharacterDrag);
    EXPECT_TRUE(guide->mCharacterDrag->activeSelf());
    EXPECT_EQ(guide->mCharacterDrag->getComponent<eng::Image>()->sprite, "Icon_Hero_01");

    // Back over the field: the grid at the hero, the arrow from its first step.
    guide->BackOverField({-0.4f, 0.02f, 0});
    EXPECT_FALSE(guide->mCharacterDrag->activeSelf());
    EXPECT_TRUE(grid->activeSelf());
    EXPECT_FLOAT_EQ(grid->position().x, -0.4f);
    EXPECT_TRUE(guide->mInfoObj->activeSelf());
    EXPECT_TRUE(guide->mIsPlay);
    EXPECT_EQ(guide->mLastOpenIndex, 0);
}

} // namespace

namespace {

TEST_F(HudTest, EachBattleSceneHasItsOwnVideoBuffManagerForTheUnits) {
    LoadBattle();
    auto* first = csBuffVideoManager::GetExisting();
    ASSERT_NE(first, nullptr);
    // Units reach the buffs through this link, so it must lead to the same manager that the scene
    // holds.
    EXPECT_EQ(links::VideoBuffs::Get(), first);
    first->StartBuff(links::VideoBuffs::VideoBuff_ATT);
    // The Ref turns null when its manager is destroyed, while the plain pointer would be left
    // dangling. That is why first is not used after the second load.
    const eng::Ref<csBuffVideoManager> firstRef = first;
    LoadBattle();
    EXPECT_EQ(firstRef.get(), nullptr) << "the old scene's manager went with its scene";
    auto* second = csBuffVideoManager::GetExisting();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(links::VideoBuffs::Get(), second);
    // Built again from the stored end time.
    EXPECT_TRUE(second->IsBuff_Enable(links::VideoBuffs::VideoBuff_ATT));
}

} // namespace
