#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Component.h"

/// Drives the platform's rewarded video ad service: starts it, keeps one rewarded ad loading or
/// loaded, shows it and answers each `Show_Rewarded` once on the main thread: true when the ad
/// paid its reward, false when it closed without one or none was ready. A manager on the kept
/// scene object "AdManager".
class csADXManager : public eng::Component {
public:
    /// The listener of a rewarded ad: called once, with whether the ad was watched.
    using RewardListener = csEventReceiver::Listening_Bool;

    static inline const std::string kApplicationId = "zavik-idle-battle-android";
    static inline const std::string kRewardedAdUnitId = "zavik-idle-battle-rewarded";

    std::string adxRewardedAdUnitId = kRewardedAdUnitId;
    bool mIsInterstitialLoading = false;
    /// The current rewarded ad's handle at the service; 0 until the first load.
    int rewardedAd = 0;
    bool mIsRewardedAdLoading = false;
    /// Set by the service's reward notice, which may come from any thread; read once per frame.
    std::shared_ptr<std::atomic<bool>> mIsReward = std::make_shared<std::atomic<bool>>(false);
    /// Set by the service's close notice, from any thread too; read once per frame after the reward.
    std::shared_ptr<std::atomic<bool>> mIsClosed = std::make_shared<std::atomic<bool>>(false);
    /// The listener of the ad on screen, until it has its answer.
    RewardListener mRewardListener;

    static csADXManager* GetInstance();
    /// Starts the service; once its consent step is done the first rewarded ad loads.
    void CustomInit();

    bool IsReady_Rewarded() const;
    /// Shows the loaded ad and keeps the listener for its answer; with none loaded (or one still on
    /// screen) the listener hears false at once.
    void Show_Rewarded(const RewardListener& listener);
    /// Requests a new rewarded ad unless one is loading.
    void LoadRewardedAd();

    /// Passes a reported reward, then a reported close, to the listener.
    void update() override;

    // This game shows no banners or interstitials.
    void LoadBannerAd(int) {}
    void LoadInterstitialAd() {}
    void ShowInterstitialAd() {}
    bool IsReady_Interstitial() const { return false; }
    void HandleInterstitialLoaded() { mIsInterstitialLoading = false; }
    void HandleInterstitialFailedToLoad(const std::string&) { mIsInterstitialLoading = false; }
    void HandleInterstitialClosed() { mIsInterstitialLoading = false; }

    /// The consent state the service reported (2: non-personalised ads only).
    int mConsentState = 0;

private:
    void HandleRewardedADFailedToLoad(const std::string& error);
    void HandleRewardedAdClosed();
    /// Hands the listener its one answer.
    void Answer(bool watched);
};
