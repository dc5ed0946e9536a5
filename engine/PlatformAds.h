#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

/// The rewarded video ad service as a scripted fake. The game initialises it, creates rewarded ads
/// with their notices, loads and shows them; the test plays the service's side (fill or fail a
/// load, earn a reward, close the ad). Like the real service, notices arrive whenever the service
/// sends them: inside the scripting call, which may run on any thread.
class PlatformAds {
public:
    using ConsentDone = std::function<void(int consentState)>;
    /// The three notices a rewarded ad sends.
    struct RewardedNotices {
        std::function<void(const std::string& error)> failedToLoad;
        std::function<void(const std::string& message)> closed;
        std::function<void()> rewardEarned;
    };
    struct LoadRequest {
        int ad = 0;
        std::string unitId;
        std::map<std::string, std::string> extras;
    };
    /// The consent state the consent step reports: 0 unknown, 1 personalised, 2 non-personalised.
    int consentState = 1;

    /// Starts the service; the consent step reports done in the next frame.
    void initialize(const std::string& appId, bool consentByLocation, ConsentDone done);
    /// A new rewarded ad for the unit; its notices go to `notices`. Returns its handle (from 1).
    int createRewardedAd(const std::string& unitId, RewardedNotices notices);
    /// Requests the ad; it stays loading until the test fills or fails it.
    void load(int ad, std::map<std::string, std::string> extras = {});
    bool isLoaded(int ad) const;
    /// Shows a loaded ad (it is then used up); an ad not loaded shows nothing.
    void show(int ad);

    // Scripting: the service's side.
    /// Completes the oldest loading ad; false when none is loading.
    bool fill();
    /// Fails the oldest loading ad with the error text; false when none is loading.
    bool failLoad(const std::string& error);
    /// The showing ad reports an earned reward; false when none is showing.
    bool earnReward();
    /// The showing ad closes; false when none is showing.
    bool close(const std::string& message = "closed");

    // What the game asked.
    int initializeCount() const { return mInitializeCount; }
    const std::string& appId() const { return mAppId; }
    bool consentByLocation() const { return mConsentByLocation; }
    const std::vector<LoadRequest>& loads() const { return mLoads; }
    /// Handles of the ads shown, in order.
    const std::vector<int>& shows() const { return mShows; }
    int loadingCount() const;

private:
    enum class State { Created, Loading, Loaded, Showing, Done };
    struct Ad {
        std::string unitId;
        RewardedNotices notices;
        State state = State::Created;
    };
    Ad* find(int ad);
    const Ad* find(int ad) const;

    std::map<int, Ad> mAds;
    int mNextAd = 1;
    int mInitializeCount = 0;
    std::string mAppId;
    bool mConsentByLocation = false;
    std::vector<LoadRequest> mLoads;
    std::vector<int> mShows;
};

} // namespace eng
