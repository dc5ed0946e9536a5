#pragma once
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/links/ServiceLink.h"

class csPopupController;

/// What the package grants need of the battle scene, the town, the shop and the video buffs: the
/// reveal and payment popups, automatic chest opening, the rotation shop's index and the video-buff
/// refresh (the item bar follows the chest lists and the inventory through their notices). Those screens are
/// not in the game yet; until they are, a provider set through `links::ServiceLink<links::InAppScenes>`
/// stands in, and without one the grants use `csInAppSceneFallback`.
namespace links {

class InAppScenes {
public:
    virtual ~InAppScenes() = default;

    /// `csPopup_DailyDia::ShowPopup`.
    virtual void ShowPopup_DailyDia(csPopupController* manager, const std::string& title,
                                    const std::string& name1, const std::string& value1,
                                    const std::string& name2, const std::string& value2,
                                    const std::string& sprite, bool isMonth) = 0;
    /// `csPopup_GetPurchaseCash::ShowPopup` (badges, gems, chest grade, chest count).
    virtual void ShowPaymentPopup(csPopupController* manager, const std::string& honor,
                                  const std::string& gem, const std::string& className,
                                  const std::string& count) = 0;
    /// `csHeroRollingController::ShowPopup`: the drawn hero among its candidates.
    virtual void ShowPopup_RandomHero(csPopupController* manager, const std::string& heroKey,
                                      const std::vector<csTableRow>& candidates, bool isSendMail) = 0;
    /// `csPopup_RandomPack::ShowPopup`.
    virtual void ShowPopup_RandomPack(csPopupController* manager, const std::vector<csTableRow>& rewards,
                                      bool isSendMail) = 0;
    /// `AutoBoxOpenStart` of the current battle scene (battle true) or town.
    virtual void AutoBoxOpenStart(bool battle) = 0;
    /// `csPopup_Shop_Rotation::Get_Rotation_Index`, 0 to 3.
    virtual int GetRotationIndex() = 0;
    /// `csBuffVideoManager::OnRefreshPurchaseState`.
    virtual void OnRefreshPurchaseState() = 0;

    /// The provider, or none while those screens are not in the game.
    static InAppScenes* Get() { return ServiceLink<InAppScenes>::Get(); }
};

} // namespace links
