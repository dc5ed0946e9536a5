#pragma once
#include <string>

#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_HeroHouse;

/// One row of the hero house: a hero (with its dispatch), an open empty slot, or a closed slot
/// with its price. The row object is named after the hero it shows, else "Slot_" and its index.
class csPopup_HeroHouse_List : public eng::RecycledListRow {
public:
    eng::Ref<csPopup_HeroHouse> mController;
    int mIndex = -1;
    std::string mHeroKey;
    eng::Ref<eng::SceneObject> mHeroObj, mOpenObj, mCloseObj;
    eng::Ref<eng::Image> mHeroSprite, mTypeSprite, mPriceType;
    eng::Ref<eng::Label> mLevelLabel, mClassLabel, mStrongLabel, mTypeLabel, mPriceLabel;
    eng::Ref<eng::SceneObject> mDispatchObj;
    eng::Ref<eng::Label> mDispatchTimeLabel, mDispatchLabel;
    eng::Ref<eng::Image> mDispatchButton;

    csPopup_HeroHouse_List();

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int index);
    void RefreshState();
    /// Draws the row as "Hero", "Open" or "Close".
    void RefreshSlot(const std::string& heroKey, const std::string& state);

    /// Back to the hero bar; an away hero asks first, a hero back from a dispatch collects instead.
    void ButtonActionMoveToSlot();
    void SlotToMove();
    void ButtonActionSlotOpen();
    void ButtonActionShowHeroInfo();
    /// Starts a dispatch, collects one that ended, or says the hero is away.
    void ButtonActionDispatch();
    /// "SlotOpenYes" buys the slot; "DispatchOutYes" moves the hero back.
    void Listener(const std::string& tag);

    void DispatchTimeLabel();
    void Refresh_FlowTIme() { DispatchTimeLabel(); }
    void Refresh_TimerDone(const std::string& key);

    void onEnable() override;
    void onDisable() override;

private:
    void DrawDispatch();
    void Collect();
    void BuySlot();
    void Toast(const std::string& key) const;
};
