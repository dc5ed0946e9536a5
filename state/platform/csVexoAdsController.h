#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Component.h"

/// The rewarded-ad facade every ad button goes through: `IsReady` to enable the button, `ShowAD`
/// to play an ad and hear when it was watched. Owners of the ad-free package are rewarded at once.
/// A manager on the kept scene object "VexoAdsController".
class csVexoAdsController : public eng::Component {
public:
    static csVexoAdsController* GetVexoAdsController();
    /// Makes sure the ad manager runs.
    void CustomInit();

    /// A rewarded ad is loaded (the ad-free package does not count).
    bool IsReady() const;
    /// Calls the listener with true at once for an owner of the ad-free package; otherwise shows the
    /// ad, and the listener hears once: true in the frame after the ad reported its reward, false
    /// when it closed without one, or at once when no ad was ready.
    void ShowAD(const csEventReceiver::Listening_Bool& listener);
};
