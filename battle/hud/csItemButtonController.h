#pragma once
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "core/links/ChangeNotices.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csBottomTapController;
class csHeroItemButton;

/// The item bar: 15 slots showing the held chests of the list "Box", then the equipment items in
/// battle use, then empty slots up to the unlocked count, then the locked slot on sale; and the
/// button with the counter of the extra chest storage.
class csItemButtonController : public eng::Component, public csItemBar {
public:
    static constexpr int kSlotCount = 15;

    std::vector<eng::Ref<csHeroItemButton>> mListButton;
    eng::Ref<eng::ScrollView> mScrollView;
    eng::Ref<csBottomTapController> mTapController;
    eng::Ref<eng::Label> mAddBoxCount;
    float mCellWidth = 0;
    float mSpacing = 0;

    csItemButtonController();

    void RefreshList() override;
    /// The index-th slot opens its chest after a watched ad.
    bool OpenChestAtOnce(int index) override;
    void RefreshAddBoxCount();
    void ButtonActionAddBox();

    /// The bar refreshes each time it is enabled, once its template has filled it.
    void onEnable() override;
    /// From its start the bar redraws whenever a chest list or the item inventory changes.
    void start() override;
    void onDestroy() override;

private:
    bool mStarted = false;
    csNoticeSubscription mChestsHeard;
    csNoticeSubscription mItemsHeard;
};
