#pragma once
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "battle/flow/csTownLinks.h"
#include "core/links/ChangeNotices.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csMainGameController;

/// The tab bar over the bottom panels: Hero, Item and Map, each with a counter; one panel shows at
/// a time. The Map tab works in the normal battle only.
class csBottomTapController : public eng::Component, public csBottomTabs {
public:
    enum Tab { Tab_Hero = 0, Tab_Item = 1, Tab_Map = 2 };

    /// The town's root when the bar stands in the town.
    eng::Ref<csTownRoot> mHouseController;
    eng::Ref<csMainGameController> mMainController;
    /// Counters of the Hero, Item and Map tabs.
    std::vector<eng::Ref<eng::Label>> mListCountLabel;
    eng::Ref<eng::SceneObject> mHeroTabObj;
    eng::Ref<eng::SceneObject> mItemTabObj;
    eng::Ref<eng::SceneObject> mMapTabObj;
    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Ref<eng::SceneObject> mItemObj;
    eng::Ref<eng::SceneObject> mMapObj;
    std::vector<eng::Ref<eng::ScrollView>> mScrollView;
    int mSelectIndex = Tab_Hero;

    csBottomTapController();

    int GetSelectIndex() const override { return mSelectIndex; }
    void HeroCount() override;
    void ItemCount() override;
    void MapCount() override;
    void ButtonActionTapHero() override { SelectTab(Tab_Hero); }
    void ButtonActionTapItem() { SelectTab(Tab_Item); }
    void ButtonActionTapMap() { SelectTab(Tab_Map); }
    void ButtonActionRePositionEnd();

    /// Every counter at once (the Item panel starts hidden, so its bar would not count it before
    /// the tab is opened), then the Hero counter on each roster change and the Item counter on each
    /// inventory or chest list change.
    void start() override;
    void onDestroy() override;

private:
    csNoticeSubscription mRosterHeard;
    csNoticeSubscription mItemsHeard;
    csNoticeSubscription mChestsHeard;
    void SelectTab(int tab);
    void SetCount(int tab, const std::string& text);
    /// The tutorial listener of the battle scene while the tutorial runs, else none.
    void TellTutorial(const char* tag);
};
