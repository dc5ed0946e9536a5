/*
 * Puts the check for the ad-free package in front of the ad manager. Getting the facade also gets
 * csADXManager, so the manager is there before the first question or ad.
 */
#include "state/platform/csVexoAdsController.h"

#include "core/events/csSingleton.h"
#include "state/platform/csADXManager.h"
#include "state/playerdata/csPlayerSecure.h"

csVexoAdsController* csVexoAdsController::GetVexoAdsController() {
    auto* facade = csSingletonInstance<csVexoAdsController>("VexoAdsController");
    csADXManager::GetInstance();
    return facade;
}

void csVexoAdsController::CustomInit() {
    csADXManager::GetInstance();
}

bool csVexoAdsController::IsReady() const {
    return csADXManager::GetInstance()->IsReady_Rewarded();
}

void csVexoAdsController::ShowAD(const csEventReceiver::Listening_Bool& listener) {
    if (csPlayerSecure::GetInstance()->GetString("vozuvored_video_buff_5000_Purcased") == "Y") {
        // The listener runs inside this call, before ShowAD returns.
        if (listener) listener(true);
        return;
    }
    csADXManager::GetInstance()->Show_Rewarded(listener);
}
