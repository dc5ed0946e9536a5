/*
 * Checks rewarded ads from request to answer. Creating the facade initialises the ad service, the
 * first load follows the consent step one frame later, and a filled load makes an ad ready for
 * ShowAD. The service may report a reward or a close from its own thread; the report is kept until
 * the next frame, when the listener hears it once on the main thread. Ad-free owners, a missing ad
 * and a second show are answered inside ShowAD itself.
 */
#include "state/platform/csVexoAdsController.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Platform.h"
#include "state/platform/csADXManager.h"
#include "tests/state/StoreTestSupport.h"

namespace {

class csVexoAdsControllerTest : public store_test::StoreTest {
protected:
    eng::PlatformAds& Ads() { return engine->platform().ads(); }
    /// The facade with its first ad requested (the consent step answers in the next frame).
    csVexoAdsController* Started() {
        auto* ads = csVexoAdsController::GetVexoAdsController();
        Frames(1);
        return ads;
    }
    /// A listener that records each answer and whether it came on the main thread.
    csEventReceiver::Listening_Bool Recorder(std::vector<bool>& answers) {
        // The calling thread is taken as the main one, so Recorder must be called from the test's
        // thread. answers is held by reference and has to outlive the listener.
        return [&answers, main = std::this_thread::get_id()](bool watched) {
            EXPECT_EQ(std::this_thread::get_id(), main) << "the listener runs on the main thread";
            answers.push_back(watched);
        };
    }
};

TEST_F(csVexoAdsControllerTest, AdFreeOwnersAreRewardedAtOnceWithoutAnAd) {
    Secure().SetString("vozuvored_video_buff_5000_Purcased", "Y");
    auto* ads = csVexoAdsController::GetVexoAdsController();
    std::vector<bool> answers;
    ads->ShowAD(Recorder(answers));
    EXPECT_EQ(answers, std::vector<bool>{true}) << "synchronously, with no ad loaded";
    EXPECT_FALSE(ads->IsReady()) << "the ad-free package does not make an ad ready";
    ads->ShowAD(nullptr); // no listener: nothing to call
    Frames(3);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(Ads().shows().empty());
}

TEST_F(csVexoAdsControllerTest, AWatchedAdRewardsOnceOnTheMainThreadInTheNextFrame) {
    auto* ads = csVexoAdsController::GetVexoAdsController();
    EXPECT_EQ(Ads().initializeCount(), 1);
    EXPECT_TRUE(Ads().loads().empty()) << "the first load waits for the consent step";
    Frames(1);
    ASSERT_EQ(Ads().loads().size(), 1u);
    EXPECT_EQ(Ads().loads()[0].unitId, csADXManager::kRewardedAdUnitId);
    EXPECT_TRUE(Ads().loads()[0].extras.empty());
    EXPECT_FALSE(ads->IsReady());
    Ads().fill();
    EXPECT_TRUE(ads->IsReady());

    std::vector<bool> answers;
    ads->ShowAD(Recorder(answers));
    ASSERT_EQ(Ads().shows().size(), 1u);
    // The service reports from its own thread, twice before the frame reads the flag.
    std::thread service([this] {
        Ads().earnReward();
        Ads().earnReward();
    });
    // Joined first, so both reports are in before answers is found empty: only the frame may call
    // the listener.
    service.join();
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The reward has already been answered, so this close adds no false; it only brings the load
    // count from 1 to 2.
    Ads().close("user closed");
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Ads().loads().size(), 2u) << "a closed ad requests the next";
}

TEST_F(csVexoAdsControllerTest, NoAdShowsNothingAndSaysSoAtOnce) {
    auto* ads = Started();
    std::vector<bool> answers;
    ads->ShowAD(Recorder(answers));
    EXPECT_TRUE(Ads().shows().empty());
    EXPECT_EQ(answers, std::vector<bool>{false});
    // With no ad on screen there is nothing to reward, and the listener answered above is not
    // called again.
    EXPECT_FALSE(Ads().earnReward());
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(csVexoAdsControllerTest, ASecondShowWhileAnAdIsOnScreenIsRefusedAndTheFirstKeepsItsAnswer) {
    auto* ads = Started();
    std::vector<bool> first, second;
    Ads().fill();
    ads->ShowAD(Recorder(first));
    ads->ShowAD(Recorder(second));
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(Ads().shows().size(), 1u);
    Ads().earnReward();
    Ads().close();
    Frames(1);
    EXPECT_EQ(first, std::vector<bool>{true}) << "a reward and a close in one frame: only the reward";
}

TEST_F(csVexoAdsControllerTest, AClosedAdAnswersFalseOnceOnTheMainThreadAndTheNextAdIsItsOwn) {
    auto* ads = Started();
    std::vector<bool> first, second;
    Ads().fill();
    ads->ShowAD(Recorder(first));
    std::thread service([this] { Ads().close("no reward"); });
    service.join();
    EXPECT_TRUE(first.empty()) << "the close is told in the frame";
    Frames(1);
    EXPECT_EQ(first, std::vector<bool>{false}) << "closed without a reward";

    // The close requested this ad. Its reward goes to second alone, as first already had its one
    // answer.
    Ads().fill();
    ads->ShowAD(Recorder(second));
    Ads().earnReward();
    Frames(1);
    EXPECT_EQ(first, std::vector<bool>{false});
    EXPECT_EQ(second, std::vector<bool>{true});
}

TEST_F(csVexoAdsControllerTest, FailedLoadsRetryAtOnceOneAtATime) {
    Started();
    auto* manager = csADXManager::GetInstance();
    // Ignored while a load is under way. Each failure then starts one new load: 1 + 2 = 3
    // requests, of which one is still open.
    manager->LoadRewardedAd(); // one is loading already
    EXPECT_EQ(Ads().loads().size(), 1u);
    Ads().failLoad("no fill");
    Ads().failLoad("no fill");
    EXPECT_EQ(Ads().loads().size(), 3u);
    EXPECT_EQ(Ads().loadingCount(), 1);
}

TEST_F(csVexoAdsControllerTest, NonPersonalisedConsentAsksForNonPersonalisedAds) {
    // Set before Started, because the first request already carries the consent. State 2 adds
    // npa=1; with the default state the extras are empty.
    Ads().consentState = 2;
    Started();
    ASSERT_EQ(Ads().loads().size(), 1u);
    EXPECT_EQ(Ads().loads()[0].extras, (std::map<std::string, std::string>{{"npa", "1"}}));
}

} // namespace
