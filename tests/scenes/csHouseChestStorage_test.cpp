/*
 * Plays one path from start to end: a chest waiting in the town's storage is opened by watching a
 * rewarded ad. Set-up seeds the player's values, loads the town, stores a chest and opens the
 * storage popup. The test then presses the row's ad button, confirms, earns the reward and closes
 * the ad. Both halves share the engine and the town pointer, and the popup on top is looked up
 * afresh after each change.
 */
#include <gtest/gtest.h>

#include "battle/hud/csAddBoxList.h"
#include "battle/hud/csAddBoxPopupController.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Choice.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "items/csPopup_ChestOpen.h"
#include "scenes/csHouseController.h"
#include "scenes/csSceneBuilders.h"
#include "state/platform/csVexoAdsController.h"
#include "state/stores/csGameInfoController.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// The town's extra chest storage, opened by its button, holding one counting chest.
class HouseChestStorageTest : public ::testing::Test, protected memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        // These go in before the scene is loaded, so the town's start-up already finds them.
        SetValue("TutorialSate", "Y");
        SetValue("Check_1_1_6", "Y");
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        SetValue("GetIncentiveState_12", "Y");
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        csSceneBuilders::Register(engine);
        engine.load("SceneHouse");
        Frames(1);
        town = csHouseController::GetInstance();
        ASSERT_NE(town, nullptr);
        // Start-up may have put up pages of its own; they are dropped so that the storage popup is
        // what Top() finds.
        town->mPopupController->ClearPopup();
        // Stored before the button is pressed, so the popup has a row to build and
        // mListButton.front() is this chest.
        csGameInfoController::GetInstance()->AddItemInfo("AddBox", csRecord{{"Key", "Box_1_4"},
                                                                            {"StartServerTime", "0"},
                                                                            {"OpenIngTime", "0"},
                                                                            {"EndTime", "600"},
                                                                            {"OpenState", "Ing"},
                                                                            {"Name", "Field"},
                                                                            {"Class", "C"}});
        town->ButtonActionAddBox();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0f / 60);
    }
    eng::SceneObject* Top() { return town->mPopupController->mCurrentShowedObject.get(); }
    template <class T> T* TopAs() { return Top() ? Top()->getComponent<T>() : nullptr; }

    eng::Engine engine;
    csHouseController* town = nullptr;
};

TEST_F(HouseChestStorageTest, AWatchedAdOpensTheRowsChestInTheTown) {
    auto* storage = TopAs<csAddBoxPopupController>();
    ASSERT_NE(storage, nullptr);
    auto* row = storage->mListButton.front().get();
    ASSERT_TRUE(row->mVexoButton->activeSelf());
    // Called for its effect alone, as the result is dropped; a frame later an ad must be ready to
    // show.
    csVexoAdsController::GetVexoAdsController();
    Frames(1);
    ASSERT_TRUE(engine.platform().ads().fill());
    row->ButtonActionVexoOpen();
    auto* choice = TopAs<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    choice->ButtonActionResult(true);
    // Confirming does not yet close the storage. That comes only after the reward and the end of
    // the ad, as the same check turned round shows below.
    EXPECT_FALSE(storage->mCloseStat);
    ASSERT_TRUE(engine.platform().ads().earnReward());
    Frames(1);
    engine.platform().ads().close();
    Frames(2);
    auto* opening = TopAs<csPopup_ChestOpen>();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->mType, "AddBox");
    EXPECT_EQ(opening->mBoxKey, "Box_1_4");
    EXPECT_TRUE(storage->mCloseStat);
    EXPECT_EQ(Value("VexoAddBoxOpenCount"), "Count_9");
}

} // namespace
