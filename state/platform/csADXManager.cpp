#include "state/platform/csADXManager.h"

#include <map>

#include "core/logging/Debug.h"
#include "core/events/csSingleton.h"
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
    mRewardListener = listener;
    if (!IsReady_Rewarded()) return;
    Debug::Log("Show");
    Ads().show(rewardedAd);
}

void csADXManager::LoadRewardedAd() {
    if (mIsRewardedAdLoading) return;
    mIsRewardedAdLoading = true;
    auto self = ref();
    eng::PlatformAds::RewardedNotices notices;
    notices.failedToLoad = [self](const std::string& error) {
        if (auto* manager = static_cast<csADXManager*>(self.get()))
            manager->HandleRewardedADFailedToLoad(error);
    };
    notices.closed = [self](const std::string& message) {
        if (auto* manager = static_cast<csADXManager*>(self.get())) manager->HandleRewardedAdClosed(message);
    };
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
    mIsRewardedAdLoading = false;
    LoadRewardedAd();
}

void csADXManager::HandleRewardedAdClosed(const std::string& message) {
    mIsRewardedAdLoading = false;
    Debug::Log("JS: HandleRewardedAdClosed : " + message);
    LoadRewardedAd();
}

void csADXManager::update() {
    if (!mIsReward->exchange(false)) return;
    if (mRewardListener) mRewardListener(true);
}
