#include "state/clock/csLocalPushManager.h"

#include "core/events/csSingleton.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace {
// A record of calls, not a queue: the oldest go once it is this long.
constexpr std::size_t kKeptRequests = 100;
} // namespace

csLocalPushManager* csLocalPushManager::GetInstance() {
    return csSingletonInstance<csLocalPushManager>("LocalPushManager");
}

void csLocalPushManager::Keep(Request request) {
    if (mRequests.size() >= kKeptRequests) mRequests.erase(mRequests.begin());
    mRequests.push_back(std::move(request));
}

void csLocalPushManager::RegistPush(const std::string& title, const std::string& message, float delaySeconds,
                                    int id) {
    Keep({"RegistPush", title, message, delaySeconds, id});
    // The player's switch would decide here whether a platform service got the notification.
    const bool pushOn = engine().prefs().getString("IsPushOn") != "N";
    (void)pushOn;
}

void csLocalPushManager::ClearPush(int id) {
    Keep({"ClearPush", "", "", 0, id});
}

void csLocalPushManager::ClearPushAll() {
    Keep({"ClearPushAll", "", "", 0, 0});
}

void csLocalPushManager::onApplicationPause(bool paused) {
    if (paused) (void)engine().find("GameController");
}
