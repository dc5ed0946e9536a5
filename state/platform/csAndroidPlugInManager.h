#pragma once
#include <string>

#include "engine/Component.h"

/// Opens links (the store page, the game's pages elsewhere, shared posts) and vibrates the phone.
/// A manager on the kept scene object "AndroidPlugInManager".
class csAndroidPlugInManager : public eng::Component {
public:
    static csAndroidPlugInManager* GetInstance();
    void CustomInit() {}

    /// Opens the URL with the platform (browser or store).
    void MoveOtherProcess(const std::string& url);
    void ViberatingDevice();

    // Ad networks, popups and lookups this build does without.
    void ShowMessage(const std::string&) {}
    void ShowAd_ADMOB() {}
    void ShowAd_ADMOB_TOP() {}
    void HideAd_ADMOB() {}
    void ShowAd_ADAM() {}
    void ShowAd_ADAM_TOP() {}
    void HideAd_ADAM() {}
    void ShowExitPopup(const std::string&) {}
    void ShowRecommandPopup(const std::string&) {}
    void InitAdmobCPM() {}
    void ShowAdmobCPM() {}
    void GetLanguageCode() {}
    void CheckPermission() {}
};
