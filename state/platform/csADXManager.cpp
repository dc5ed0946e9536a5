/*
 * Runs a cycle of load, show, answer and reload for one rewarded ad. CustomInit waits for the
 * consent answer before the first load, and a failed load or a close starts the next one. The
 * service's reward and close notices only raise shared flags; update() turns them into the
 * listener's answer on the frame.
 */
#include "state/platform/csADXManager.h"

#include <map>

#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Platform.h"

namespace {

eng::PlatformAds& Ads() {
    return eng::Engine::current().platform().ads();
}

} // namespace

csADXManager* csADXManager::GetInstance() {
    return csSingletonInstance<csADXManager>("AdManager");
}

void csADXManager::CustomInit() {
    // The consent answer comes later, so the callback keeps a ref() handle and checks it instead
    // of using this directly.
    auto self = ref();
    Ads().initialize(kApplicationId, true, [self](int consentState) {
        auto* manager = static_cast<csADXManager*>(self.get());
        if (!manager) return;
        Debug::Log("JS:onADXConsentCompleted : " + std::to_string(consentState));
        manager->mConsentState = consentState;
        manager->LoadRewardedAd();
    });
}

bool csADXManager::IsReady_Rewarded() const {
    return rewardedAd != 0 && Ads().isLoaded(rewardedAd);
}

void csADXManager::Show_Rewarded(const RewardListener& listener) {
    // A listener still held means the ad before has not been answered; replacing it would send
    // that answer to the wrong caller.
    if (!IsReady_Rewarded() || mRewardListener) {
        Debug::LogWarning("No rewarded ad is ready: nothing is paid");
        if (listener) listener(false);
        return;
    }
    Debug::Log("Show");
    mIsReward->store(false);
    mIsClosed->store(false);
    // An ad without a listener still plays; its answer goes nowhere.
    mRewardListener = listener ? listener : RewardListener([](bool) {});
    Ads().show(rewardedAd);
}

void csADXManager::LoadRewardedAd() {
    // The flag stays set from the request until the ad fails or closes, so a loaded or showing ad
    // also blocks a new request.
    if (mIsRewardedAdLoading) return;
    mIsRewardedAdLoading = true;
    auto self = ref();
    eng::PlatformAds::RewardedNotices notices;
    notices.failedToLoad = [self](const std::string& error) {
        if (auto* manager = static_cast<csADXManager*>(self.get()))
            manager->HandleRewardedADFailedToLoad(error);
    };
    // This notice and the next capture the shared flag, not the manager, so the flag outlives the
    // component if a notice comes late.
    notices.closed = [flag = mIsClosed](const std::string&) { flag->store(true); };
    // The service may call this from its own thread: it only raises the flag the frame reads.
    notices.rewardEarned = [flag = mIsReward] { flag->store(true); };
    rewardedAd = Ads().createRewardedAd(adxRewardedAdUnitId, std::move(notices));
    std::map<std::string, std::string> extras;
    if (mConsentState == 2) extras["npa"] = "1";
    Ads().load(rewardedAd, std::move(extras));
}

void csADXManager::HandleRewardedADFailedToLoad(const std::string& error) {
    Debug::Log("AD Failed To Load : ");
    Debug::Log("JS: HandleRewardedADFailedToLoad : " + error);
    // Cleared first, or LoadRewardedAd would return at once.
    mIsRewardedAdLoading = false;
    LoadRewardedAd();
}

void csADXManager::HandleRewardedAdClosed() {
    mIsRewardedAdLoading = false;
    Debug::Log("JS: HandleRewardedAdClosed");
    LoadRewardedAd();
}

void csADXManager::Answer(bool watched) {
    // The member is emptied before the call, so a listener that calls Show_Rewarded from its
    // answer is not refused because of itself.
    auto listener = std::move(mRewardListener);
    mRewardListener = nullptr;
    if (!watched) Debug::LogWarning("The rewarded ad closed without its reward: nothing is paid");
    if (listener) listener(watched);
}

void csADXManager::update() {
    // A reward and the close may land in one frame: the reward is told first.
    if (mIsReward->exchange(false) && mRewardListener) Answer(true);
    if (!mIsClosed->exchange(false)) return;
    HandleRewardedAdClosed();
    if (mRewardListener) Answer(false);
}
