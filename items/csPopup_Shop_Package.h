#pragma once
#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Shop;

/// The shop's package page: the hero speed-up for gems or an ad, which the page grants itself, and
/// the store packages, which it only starts (the grant sets the flags its covers follow). For the
/// random hero packages it picks the hero first, among those that can still take a copy, so a
/// package that would grant nothing is never sold.
class csPopup_Shop_Package : public csEventReceiver {
public:
    eng::Ref<csPopup_Shop> mShopController;
    /// The 15 offers, by the index their buttons and covers use.
    std::vector<eng::Ref<eng::SceneObject>> mItemContainer;
    std::vector<int> mRandomSList;
    std::vector<int> mRandomSSList;
    std::string mRandomHerokey;
    bool mRandomHeroState = false;
    int mHeroRandomGetCount = 0;
    eng::Ref<eng::SceneObject> mFirstInfoObj;
    eng::Ref<eng::SceneObject> mSecondInfoObj;
    eng::Ref<eng::Label> mSSRandom_2_CountLabel;
    bool mButtonState = true;

    csPopup_Shop_Package();

    void onEnable() override;
    void RefreshState();
    void CheckInit_List();
    void RefreshList();
    /// Whether the hero at `index` of the list, or else another one tried in random order, can
    /// take the package; `mRandomHerokey` ends on the accepted hero. `sub`: the hero must need more
    /// than 3 copies beyond those it holds.
    bool HeroKeySettig(std::vector<int> list, int index, bool sub);
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    void ButtonActionSlot_1();
    void ButtonActionSlot_8();
    void ButtonActionSlot_9();
    void ButtonActionVexoAdsSlot_1();
    void ButtonActionSlot_2();
    void ButtonActionSlot_3();
    void ButtonActionSlot_4();
    void ButtonActionSlot_5();
    void ButtonActionHonorPackage();
    void ButtonActionDevilBoxPackage();
    void ButtonActionDragonBox();
    void ButtonActionAutoBoxOpen();
    void ButtonActionAutoBoxOpen_Month();
    void ButtonActionSlot_6();
    void ButtonActionSlot_7();
    void ButtonActionSlot_12();
    void ButtonActionSlot_13();
    void ButtonActionFirstInfo();
    void ButtonActionSecondInfo();
    void ButtonStateUnLock() { mButtonState = true; }

private:
    void SpeedUpAsk(int offer, const char* yesTag);
    void GrantSpeedUp(const std::string& time, bool always);
    /// A one-time package: starts once per 3 s and only while its flag is not "Y".
    void OneTime(const char* flag, const char* productId);
    bool DrawHero(const std::vector<int>& list, bool sub, const char* grade);
    void Lock();
    void Purchase(const std::string& productId);
};
