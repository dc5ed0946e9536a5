#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csEventReceiver.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_HeroBook_New;
class csPopup_HeroBook_New_List;

/// One hero of the hero book's list tab: portrait, class, name, a mark for a battle or town hero
/// and a closed cover over a hero the player does not own. A tap shows the hero on the book's card.
class csPopup_HeroBook_New_List_Cell : public csEventReceiver {
public:
    std::string mHeroKey;
    int mCurrentIndex = -1;
    eng::Ref<csPopup_HeroBook_New> mBookController_New;
    eng::Ref<csPopup_HeroBook_New_List> mHeroListController;
    eng::Ref<eng::Image> mHeroSprite, mClassSprite, mAcquisitionImage;
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::SceneObject> mBody, mBattleMark, mHouseMark, mCloseCover;

    csPopup_HeroBook_New_List_Cell();
    void SetIndex(int index);
    void SetHeroKey(const std::string& heroKey);
    void ButtonActionShow();
};

/// A row of seven cells.
class csPopup_HeroBook_New_List_Row : public eng::DataScrollerCell {
public:
    std::array<eng::Ref<csPopup_HeroBook_New_List_Cell>, 7> mHeroList;
    int mCurrentIndex = -1;

    void SetIndex(int index);
    void refreshCellView() override;
};

/// The list tab of the hero book: every hero of the hero table, seven to a row, in the order of the
/// sort choice "HeroListPopup_SortState": "1" (or none) by grade, SS first; "2" by level, the owned
/// heroes first. Heroes that tie keep the table's order reversed, its last hero first.
class csPopup_HeroBook_New_List : public csEventReceiver, public eng::DataScrollerSource {
public:
    static constexpr float kRowHeight = 220;
    eng::Ref<csPopup_HeroBook_New> mHeroController;
    std::vector<csTableRow> mHeroInfoList;
    eng::Ref<eng::DataScroller> mScroller;
    eng::ViewFactory mCellItem;
    eng::Ref<eng::SceneObject> mSortBox, mSortCheck_1, mSortCheck_2;
    eng::Ref<eng::Label> mSortLabel;

    csPopup_HeroBook_New_List();
    /// Fills the list once.
    void Init();
    void ShowHeroList();
    void ButtonAction_ShowSort();
    void ButtonActionSort(int index);
    void RefreshSortState();
    /// Lists the table's heroes in the order of the stored choice.
    void SortList();

    int numberOfCells(eng::DataScroller& scroller) override;
    float cellViewSize(eng::DataScroller& scroller, int dataIndex) override;
    eng::DataScrollerCell* cellView(eng::DataScroller& scroller, int dataIndex) override;
};
