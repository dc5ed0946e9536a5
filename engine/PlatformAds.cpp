/*
 * Runs each ad through the states created, loading, loaded, showing and done. The game's calls
 * start the loading and the showing; the scripting calls make the other moves, each on the first
 * ad found in the state it needs. Ad notices run directly inside the scripting call, while the
 * consent answer waits a frame in a coroutine.
 */
#include "engine/PlatformAds.h"

#include "engine/Component.h"
#include "engine/Engine.h"

namespace eng {

namespace {

Routine DeliverConsent(PlatformAds::ConsentDone done, int state) {
    co_await nextFrame();
    if (done) done(state);
}

} // namespace

void PlatformAds::initialize(const std::string& appId, bool consentByLocation, ConsentDone done) {
    ++mInitializeCount;
    mAppId = appId;
    mConsentByLocation = consentByLocation;
    // The consent state is copied here, so changing it before the next frame does not alter this
    // answer.
    Engine::current().globalRunner().startRoutine(DeliverConsent(std::move(done), consentState));
}

int PlatformAds::createRewardedAd(const std::string& unitId, RewardedNotices notices) {
    // Handles only grow and the map is ordered by them, so the scans below go in creation order,
    // not load order: if ad 2 is loaded before ad 1, fill() still completes ad 1 first.
    const int handle = mNextAd++;
    mAds[handle] = Ad{unitId, std::move(notices), State::Created};
    return handle;
}

PlatformAds::Ad* PlatformAds::find(int ad) {
    auto it = mAds.find(ad);
    return it == mAds.end() ? nullptr : &it->second;
}

const PlatformAds::Ad* PlatformAds::find(int ad) const {
    auto it = mAds.find(ad);
    return it == mAds.end() ? nullptr : &it->second;
}

void PlatformAds::load(int ad, std::map<std::string, std::string> extras) {
    Ad* a = find(ad);
    if (!a) return;
    // Any earlier state is overwritten, so a used ad can be loaded again under the same handle.
    a->state = State::Loading;
    mLoads.push_back({ad, a->unitId, std::move(extras)});
}

bool PlatformAds::isLoaded(int ad) const {
    const Ad* a = find(ad);
    return a && a->state == State::Loaded;
}

void PlatformAds::show(int ad) {
    Ad* a = find(ad);
    if (!a || a->state != State::Loaded) return;
    a->state = State::Showing;
    mShows.push_back(ad);
}

int PlatformAds::loadingCount() const {
    int n = 0;
    for (const auto& [id, ad] : mAds)
        if (ad.state == State::Loading) ++n;
    return n;
}

bool PlatformAds::fill() {
    for (auto& [id, ad] : mAds) {
        if (ad.state != State::Loading) continue;
        ad.state = State::Loaded;
        return true;
    }
    return false;
}

bool PlatformAds::failLoad(const std::string& error) {
    for (auto& [id, ad] : mAds) {
        if (ad.state != State::Loading) continue;
        // Set before the notice runs, so a nested failLoad() moves on to another ad instead of
        // failing this one twice.
        ad.state = State::Done;
        // A copy: the game may create and load the next ad from inside the notice.
        auto notice = ad.notices.failedToLoad;
        if (notice) notice(error);
        return true;
    }
    return false;
}

bool PlatformAds::earnReward() {
    for (auto& [id, ad] : mAds) {
        if (ad.state != State::Showing) continue;
        auto notice = ad.notices.rewardEarned;
        // The ad stays showing, so the reward comes before close() and a second call sends the
        // notice again.
        if (notice) notice();
        return true;
    }
    return false;
}

bool PlatformAds::close(const std::string& message) {
    for (auto& [id, ad] : mAds) {
        if (ad.state != State::Showing) continue;
        ad.state = State::Done;
        auto notice = ad.notices.closed;
        if (notice) notice(message);
        return true;
    }
    return false;
}

} // namespace eng
