#pragma once
#include <string>
#include <vector>

#include "core/csServiceLink.h"
#include "core/csTableInfoManager.h"

class csPopupController;

/// What the package grants need of the battle scene, the town, the shop and the video buffs: the
/// reveal and payment popups, the item bar, automatic chest opening, the rotation shop's index and
/// the video-buff refresh. Those screens are not in the game yet; until they are, a provider set
/// through `csServiceLink<csInAppSceneLink>` stands in, and without one `Fallback` does what can be
/// done without them (no popups, the rotation index from its counter).
class csInAppSceneLink {
public:
    virtual ~csInAppSceneLink() = default;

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
    /// `csItemButtonController::RefreshList` of the current scene.
    virtual void RefreshItemBar() = 0;
    /// `AutoBoxOpenStart` of the current battle scene (battle true) or town.
    virtual void AutoBoxOpenStart(bool battle) = 0;
    /// `csPopup_Shop_Rotation::Get_Rotation_Index`, 0 to 3.
    virtual int GetRotationIndex() = 0;
    /// `csBuffVideoManager::OnRefreshPurchaseState`.
    virtual void OnRefreshPurchaseState() = 0;

    /// The provider, or the fallback of this run.
    static csInAppSceneLink* Get();

    class Fallback;
};

class csInAppSceneLink::Fallback : public csInAppSceneLink {
public:
    void ShowPopup_DailyDia(csPopupController*, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, bool) override {}
    void ShowPaymentPopup(csPopupController*, const std::string&, const std::string&, const std::string&,
                          const std::string&) override {}
    void ShowPopup_RandomHero(csPopupController*, const std::string&, const std::vector<csTableRow>&,
                              bool) override {}
    void ShowPopup_RandomPack(csPopupController*, const std::vector<csTableRow>&, bool) override {}
    void RefreshItemBar() override {}
    /// Stores the start of the opening as both scenes do; the battle's timer and icon need the scene.
    void AutoBoxOpenStart(bool battle) override;
    /// The counter "Shop_Rotate_Index" modulo 4; a counter at 0 is first set to a random 1 to 11.
    int GetRotationIndex() override;
    /// Nobody listens to the video buffs while their manager is not in the game.
    void OnRefreshPurchaseState() override {}
};
