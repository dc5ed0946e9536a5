#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
class Random;
} // namespace eng

/// The choice of the five daily crack dungeons, which enters the chosen one from the town.
class csPopupCrack : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Crack";
    static constexpr int kCracks = 5;

    /// The last animation trigger each crack button was sent.
    std::vector<std::string> mButtonStates = std::vector<std::string>(kCracks);
    int mSelectIndex = -1;
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::Label> mRainbowLabel;
    eng::Ref<eng::Label> mMemoryLabel;
    eng::Ref<eng::SceneObject> mShopSign;
    eng::Ref<eng::SceneObject> mLockCover;

    csPopupCrack();
    void ShowPopup(csPopupController* popups) override;
    void ButtonActionSelectCrack(int index);
    void ButtonActionGoCrackDungeon();
    void ButtonActionEscape() override;

    static bool IsCleared(int index);
    /// "Crack_01" to "Crack_05".
    static std::string CrackKey(int index);
    /// The first stage of the crack, "Crack_01_01" to "Crack_05_01".
    static std::string EntryKey(int index);

private:
    void SendTrigger(int index, const std::string& trigger);
    void ShowDetails();
};

/// A crack run cleared: its gems and memories, then back to the town.
class csPopupCrackDungeonClear : public csPopupBase, public csOpenedWith<csCrackClearArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Crack_Clear";
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::Label> mRainbowLabel;
    eng::Ref<eng::SceneObject> mMemoryPanel;
    eng::Ref<eng::Label> mMemoryLabel;

    csPopupCrackDungeonClear();
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csCrackClearArgs& args) override;
    void ButtonActionEscape() override;
};

/// The crack gate fell: back to the town.
class csPopupCrackDungeonFail : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Crack_Fail";
    void ButtonActionEscape() override;
};

/// The crack's paged help; the battle stands still while it is open.
class csPopupCrackIngameTutorial : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Crack_Ingame_Tuto";
    std::vector<eng::Ref<eng::SceneObject>> mPages;
    int mPage = 0;

    csPopupCrackIngameTutorial();
    void ShowPopup(csPopupController* popups) override;
    void ButtonActionLeft();
    void ButtonActionRight();
    void ButtonActionEscape() override;

private:
    void ShowPage();
};

/// The crack shop's stock and prices.
namespace csCrackShopRules {
/// At most this many offers a stock.
constexpr int kMostOffers = 8;
/// Rolls a stock from the shop table: each row kept by its chance, a hero memory's hero drawn
/// from the heroes of its grade, in table order.
Raradivav::JSON::JSONObject RollStock(eng::Random& random);
} // namespace csCrackShopRules

/// One offer of the crack shop (also the detail of the selected one).
class csPopupCrackShop_Item : public csEventReceiver {
public:
    eng::Ref<eng::SceneObject> mHeroPanel;
    eng::Ref<eng::Image> mHeroIcon;
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::Image> mIcon;
    eng::Ref<eng::Label> mCountLabel;
    eng::Ref<eng::SceneObject> mSelectMark;
    eng::Ref<eng::SceneObject> mBoughtCover;
    eng::Ref<class csPopupCrackShop> mShop;
    std::string mItemKey, mHeroKey;
    bool mBuyState = false;
    bool mSelected = false;

    csPopupCrackShop_Item();
    /// Draws the offer; false (and hidden) when its rows are missing.
    bool SetItem(const std::string& itemKey, const std::string& heroKey, bool bought);
    void SetSelected(bool selected);
    void ButtonActionSelect();
};

class csPopupCrackShop : public csPopupBase, public csOpenedWith<csCrackShopArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Crack_Shop";
    static constexpr int kWidgets = 8;

    /// The stock shown; each purchase hands it back to the cover that rolled it.
    Raradivav::JSON::JSONObject mStock;
    std::function<void(const Raradivav::JSON::JSONObject&)> mOnStockChanged;
    std::vector<eng::Ref<csPopupCrackShop_Item>> mItems;
    eng::Ref<csPopupCrackShop_Item> mDetail;
    eng::Ref<eng::Label> mDescLabel;
    eng::Ref<eng::SceneObject> mBoughtPanel;
    eng::Ref<eng::Image> mPriceIcon;
    eng::Ref<eng::Label> mPriceLabel;
    eng::Ref<eng::Label> mUnknownLabel;
    eng::Ref<eng::Label> mChipLabel;
    int mSelectIndex = 0;

    csPopupCrackShop();
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csCrackShopArgs& args) override;
    void Select(csPopupCrackShop_Item* item);
    void ButtonActionBuy();
    void ButtonActionEscape() override;

private:
    void DrawItems();
    void ShowDetails();
};

namespace csCrackScreens {
/// Registers the crack choice, results, help and shop over the stand-ins.
void Register(eng::Engine& engine);
} // namespace csCrackScreens
