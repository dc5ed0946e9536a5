#pragma once
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Shop;

/// The shop's left panel: one store offer a day, moving on by one on the first show of each game
/// day. The grant of "vozuvored_rotation_9000" reads the same index, so what is shown is what is
/// given.
class csPopup_Shop_Rotation : public eng::Component {
public:
    eng::Ref<csPopup_Shop> mPopupController;
    eng::Ref<eng::Label> mTimeText;
    eng::Ref<eng::Label> mPriceText;
    eng::Ref<eng::SceneObject> mPurchasedCoverObj;
    std::vector<eng::Ref<eng::SceneObject>> mRotationList;

    csPopup_Shop_Rotation();

    /// The day's index: the counter "Shop_Rotate_Index" modulo 4; a counter at 0 first becomes 1 to 11.
    static int Get_Rotation_Index();
    void ShowRotaion();
    void ButtonAction_BuyPackage();
    void ButtonAction_ItemInfo(int index);
    void RefreshOnPurchase(const std::string& productId);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    csMulticast<const std::string&>::Token mRefreshToken = 0;
};
