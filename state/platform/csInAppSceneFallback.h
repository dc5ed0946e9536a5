#pragma once
#include "state/links/InAppScenes.h"

/// What the package grants do of the scenes' part while no scene provides it: the popups through the
/// manager, the
/// automatic chest opening's start stored as both scenes do, the rotation index from its counter.
class csInAppSceneFallback : public links::InAppScenes {
public:
    /// The provided scenes, or the fallback of this run.
    static links::InAppScenes* Scenes();

    // The popups open through the manager's show operations (stand-ins until their screens land).
    void ShowPopup_DailyDia(csPopupController* manager, const std::string& title, const std::string& name1,
                            const std::string& value1, const std::string& name2, const std::string& value2,
                            const std::string& sprite, bool isMonth) override;
    void ShowPaymentPopup(csPopupController* manager, const std::string& honor, const std::string& gem,
                          const std::string& className, const std::string& count) override;
    void ShowPopup_RandomHero(csPopupController* manager, const std::string& heroKey,
                              const std::vector<csTableRow>& candidates, bool isSendMail) override;
    void ShowPopup_RandomPack(csPopupController* manager, const std::vector<csTableRow>& rewards,
                              bool isSendMail) override;
    /// Stores the start of the opening as both scenes do; the battle's timer and icon need the scene.
    void AutoBoxOpenStart(bool battle) override;
    /// The counter "Shop_Rotate_Index" modulo 4; a counter at 0 is first set to a random 1 to 11.
    int GetRotationIndex() override;
    /// Nobody listens to the video buffs while their manager is not in the game.
    void OnRefreshPurchaseState() override {}
};
