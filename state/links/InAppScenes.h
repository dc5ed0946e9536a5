#pragma once
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/links/ServiceLink.h"

class csPopupController;

/// What the package grants need of the battle scene, the town, the shop and the video buffs:
/// automatic chest opening, the rotation shop's index and the video-buff refresh (the reveal and
/// payment popups open through the popup manager; the item bar follows the chest lists and the
/// inventory through their notices). A provider set through `links::ServiceLink<links::InAppScenes>`
/// stands in for those parts, and without one the grants use `csInAppSceneFallback`.
namespace links {

class InAppScenes {
public:
    virtual ~InAppScenes() = default;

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
