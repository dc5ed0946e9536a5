/*
 * Drives the engine's scripted ad service through a consent request and the life of two rewarded
 * ads. The consent answer arrives with the next engine step. The ad test plays the ad network
 * itself by calling fill, failLoad, earnReward and close, and the notices given at creation write
 * into one list whose order is checked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"

TEST(PlatformAds, ConsentAnswersNextFrameWithTheScriptedState) {
    eng::Engine engine;
    auto& ads = engine.platform().ads();
    ads.consentState = 2;
    std::vector<int> heard;
    ads.initialize("app-1", true, [&](int state) { heard.push_back(state); });
    EXPECT_TRUE(heard.empty());
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(ads.appId(), "app-1");
    EXPECT_TRUE(ads.consentByLocation());
}

TEST(PlatformAds, AnAdShowsOnlyWhenLoadedAndSendsItsNotices) {
    eng::Engine engine;
    auto& ads = engine.platform().ads();
    std::vector<std::string> heard;
    eng::PlatformAds::RewardedNotices notices;
    notices.failedToLoad = [&](const std::string& e) { heard.push_back("fail:" + e); };
    notices.closed = [&](const std::string& m) { heard.push_back("closed:" + m); };
    notices.rewardEarned = [&] { heard.push_back("reward"); };
    const int ad = ads.createRewardedAd("unit-1", notices);

    // Without a load this is ignored: nothing enters shows(), so earnReward() finds no ad to
    // reward and returns false.
    ads.show(ad); // not loaded
    EXPECT_TRUE(ads.shows().empty());
    EXPECT_FALSE(ads.earnReward());

    ads.load(ad, {{"npa", "1"}});
    ASSERT_EQ(ads.loads().size(), 1u);
    EXPECT_EQ(ads.loads()[0].unitId, "unit-1");
    EXPECT_EQ(ads.loads()[0].extras.at("npa"), "1");
    // load() records the request, and the ad counts as loaded after fill() has answered it.
    EXPECT_FALSE(ads.isLoaded(ad));
    EXPECT_TRUE(ads.fill());
    EXPECT_TRUE(ads.isLoaded(ad));
    ads.show(ad);
    EXPECT_FALSE(ads.isLoaded(ad)) << "a shown ad is used up";
    EXPECT_TRUE(ads.earnReward());
    EXPECT_TRUE(ads.close("done"));
    // The close above ended the showing, so this one returns false and adds no second "closed:"
    // entry.
    EXPECT_FALSE(ads.close());

    const int second = ads.createRewardedAd("unit-1", notices);
    ads.load(second);
    EXPECT_TRUE(ads.failLoad("no fill"));
    EXPECT_FALSE(ads.failLoad("nothing loading"));
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed:done", "fail:no fill"}));
}
