#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csPopup_Shop;

/// The shop's chest page: a free chest once a period (8 hours), the stored free chests that gem
/// packs add, and the dragon chest for 240 gems, five a day. Each chest opens at once in the chest
/// opening screen. The period runs on the player data, so closing the shop only stops the ticking.
class csPopup_Shop_Box : public csEventReceiver {
public:
    static constexpr int kDragonBoxGems = 240;

    eng::Ref<csPopup_Shop> mShopController;
    eng::Ref<eng::Label> mFreeBoxTime;
    eng::Ref<eng::Image> mFreeBoxTimeProgress;
    eng::Ref<eng::Image> mFreeOpenButton;
    eng::Ref<eng::Label> mFreeBoxCount;
    int mMaxTime = 28800;

    csPopup_Shop_Box();

    void RefreshState() { Refresh(); }
    void Refresh();
    void FreeBoxTimeSetting();
    void FreeBoxTimeStart();
    void TimeCount();
    void TimeLabel();
    void ButtonActionFreeBoxGet();
    void ButtonActionShopBoxGet();
    void ButtonActionDragonBoxBuy();
    /// "GemBoxOpenYes": the dragon chest is bought.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    bool CheckNetwork();
    void ButtonActionTestReset();

private:
    void ShowEnd();
    void Open(const std::string& key, int index);
};
