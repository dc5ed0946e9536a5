#pragma once
#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "core/links/ChangeNotices.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csHeroBase;
class csHeroButtonDragDrop;
class csStageController;

/// The hero bar: a fixed row of hero slots bound in roster order to the player's slot heroes, its
/// two count labels, and the per-frame feed of the slot being dragged out of it.
class csHeroButtonController : public eng::Component, public csHeroBar {
public:
    eng::Ref<csStageController> mEnemyController;
    std::vector<eng::Ref<csHeroButtonDragDrop>> mListButton;
    eng::Ref<eng::Label> mCountLabel;
    eng::Ref<eng::Label> mCountLabel_List;
    eng::Ref<eng::ScrollView> mScrollView;
    std::vector<std::string> mHeroKeyList;
    eng::Ref<csHeroButtonDragDrop> mCurrentDragingItem;
    /// The grid of the scroll content: cell width and spacing (UI pixels).
    float mCellWidth = 0;
    float mSpacing = 0;

    csHeroButtonController();

    void Init() override;
    void RefreshList(bool add) override;
    void AllRespawn(int index) override;
    void SetCurrentDragingItem(csHeroButtonDragDrop* slot);
    void ShowHeroBuyPopup();
    /// The battle items' bonuses again on the heroes on the field of the running battle scene
    /// (normal or crack); the item screens call it after an item changes.
    void RefreshValue();
    void DieTimeRefresh() {}
    /// "(" slot heroes "/" unlocked slots ")".
    static std::string CountText(int heroes);
    /// The slot of the running scene's bar that holds this hero, or none.
    static csHeroButtonDragDrop* SlotOf(const csHeroBase& hero);

    /// The bar refreshes each time it is enabled, once its template has filled it, and from then
    /// on whenever the roster changes.
    void onEnable() override {
        if (mStarted) RefreshList(false);
    }
    void start() override;
    void onDestroy() override { mRosterHeard.Reset(); }
    void update() override;

private:
    bool mStarted = false;
    csNoticeSubscription mRosterHeard;
};
