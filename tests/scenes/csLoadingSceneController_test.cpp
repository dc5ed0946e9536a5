/*
 * Follows the way from the first scene through the loading scene to the intro, and from there to
 * the town. Until the loading scene has run, opening another scene leads back to it; afterwards
 * scenes stay where they were opened. The last test fills the server's saved values, launches into
 * the town and checks that its labels show them and follow later changes to the wallet.
 */
#include <gtest/gtest.h>

#include "LaunchTestSupport.h"
#include "core/assets/csSpriteRESManager.h"
#include "scenes/csHouseController.h"
#include "state/playerdata/csCashItemInfoManager.h"

namespace launch_test {
namespace {

TEST_F(LaunchTest, WhicheverSceneOpensFirstTheLoadingSceneRunsOnceThenTheIntro) {
    engine->load("SceneHouse");
    engine->step(0.1f);
    EXPECT_EQ(engine->activeScene(), "SceneHouse");
    EXPECT_TRUE(RunUntilScene("SceneLoading", 0.3f));
    // The flag is still down while the loading scene is active and is up by the time the intro
    // opens, which is what lets the scenes below stay.
    EXPECT_FALSE(csLoadingSceneController::IsLoaded());
    EXPECT_TRUE(RunUntilScene("SceneIntro", 1));
    EXPECT_TRUE(csLoadingSceneController::IsLoaded());

    for (const char* scene : {"SceneHouse", "SceneStory", "SceneStory_Animation"}) {
        engine->load(scene);
        Run(0.5f);
        EXPECT_EQ(engine->activeScene(), scene);
    }
}

TEST_F(LaunchTest, AnAlreadyLoadedSpriteCacheOpensTheIntroInTheSameStep) {
    csSpriteRESManager::GetInstance()->LoadDefaultResource({});
    Run(0.5f);
    // Guards the test's premise: without a filled cache the intro would not be due in the second
    // step.
    ASSERT_TRUE(csSpriteRESManager::isLoadingDefaultRes());
    engine->load("SceneLoading");
    engine->step(0.1f); // the loading scene is built
    engine->step(0.1f); // it starts, hears the final count at once and asks for the intro
    EXPECT_EQ(engine->activeScene(), "SceneIntro");
}

TEST_F(LaunchTest, TheTownShowsThePlayersValuesAndFollowsTheWallet) {
    ServerHolds(
        R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y","UserNickName":"\\uAC00na","YearDrovel":"700000",)"
        R"("PLAYER_GEM":"12","HeroInfo":[{"Key":"Hero_30","Level":"1","State":"Slot"}]})");
    OpenIntro();
    Start();
    ASSERT_EQ(engine->activeScene(), "SceneHouse");
    auto* town = csHouseController::GetInstance();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->mNickNameLabel->text, "\xEA\xB0\x80na");
    EXPECT_EQ(town->mYearDrovelLabel->text, "700000");
    EXPECT_EQ(town->mGemLabel->text, "12");
    EXPECT_EQ(town->mHeroCountLabel->text, "1");
    // No refresh is called on the town: the label has to change through the wallet alone. The
    // saved values hold no gold, so the total is the 30 added.
    csCashItemInfoManager::GetInstance()->AddItemCount_Cash(links::CashWallet::CashStateType_GOLD,
                                                            BigAmount(30), true);
    EXPECT_EQ(town->mGoldLabel->text, "<Color=#FEEBBDFF>30</Color> <Color=#BBAE8BB8>/ 1,000</Color>");
    EXPECT_EQ(csIntroGameController::GetInstance(), nullptr);

    town->AutoBoxOpenStart();
    EXPECT_EQ(Value("AutoBoxOpenIngTime"), "Time_0");
}

} // namespace
} // namespace launch_test
