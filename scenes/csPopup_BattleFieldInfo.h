#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

class csPopup_BattleFieldInfo;

/// One reward of the selected stage: six groups of which one shows (currency, chest, hero, item,
/// memory, ticket), and the clear mark once the stage's first clear is taken.
class csPopup_BattleFieldInfo_Reward : public eng::Component {
public:
    std::array<eng::Ref<eng::SceneObject>, 6> mGroups;
    eng::Ref<eng::Image> mCashImage_Large;
    eng::Ref<eng::Image> mCashImage_Small;
    eng::Ref<eng::Label> mCashLabel;
    eng::Ref<eng::Image> mBoxBottomImage;
    eng::Ref<eng::Image> mBoxTopImage;
    eng::Ref<eng::Image> mHeroImage;
    eng::Ref<eng::Label> mHeroClassLabel;
    eng::Ref<eng::Image> mItemImage;
    eng::Ref<eng::Image> mTicketImage;
    eng::Ref<eng::Label> mTicketLabel;
    eng::Ref<eng::SceneObject> mClearMark;

    /// Shows the cell and the group of the type ("Gold", "Gem", "Honor", "RainBow", "ItemBox",
    /// "Hero", "Item", "Memory_Chip", "Memory_Unknown", "Memory_Hero", "Ticket_GetRandomHero");
    /// `key` is the hero or item key where the type needs one. An unknown type changes no group.
    void ShowGetPopup(const std::string& type, const std::string& count, bool isClear,
                      const std::string& key = {});
    void HideObject();

    /// The chest sprites' letters for a chest grade ("C" -> "D", ...); empty for an unknown grade.
    static std::string BoxLetters(const std::string& grade);

private:
    void OnlyGroup(int group);
};

/// A stage of the list: caption, clear icon, the "here" hero icon on the current stage and the
/// lock of a stage whose prerequisite is not cleared.
class csPopup_BattleFieldInfo_Item : public eng::DataScrollerCell {
public:
    int mIndex = -1;
    eng::Ref<csPopup_BattleFieldInfo> mPopup;
    eng::Ref<eng::Image> mBgImage;
    eng::Ref<eng::SceneObject> mClearIcon;
    eng::Ref<eng::Label> mCaption;
    eng::Ref<eng::SceneObject> mHereIcon;
    eng::Ref<eng::SceneObject> mLockImage;

    csPopup_BattleFieldInfo_Item();
    void SetIndex(int index);
    void RefreshCellView();
    void refreshCellView() override { RefreshCellView(); }
    /// Selects this stage, locked or not.
    void ButtonAction_Select();
};

/// The stage selection ("Popup_BattleFieldInfo"): the StageLevel stages of a grade tab and a map
/// type, each stage's first-clear rewards, and Done, which hands the chosen key to the opener
/// when the stage's prerequisite is cleared.
class csPopup_BattleFieldInfo : public csPopupBase,
                                public csOpenedWith<csBattleFieldInfoArgs>,
                                public eng::DataScrollerSource {
public:
    static constexpr const char* kTemplateName = "Popup_BattleFieldInfo";
    enum SelectGradeType {
        SelectGradeType_Normal = 0,
        SelectGradeType_Hard = 1,
        SelectGradeType_Expert = 2,
        SelectGradeType_Master = 3,
    };
    enum SelectMapType {
        SelectMapType_Grass = 0,
        SelectMapType_Desert = 1,
        SelectMapType_Cave = 2,
        SelectMapType_Winter = 3,
        SelectMapType_LostKingdom = 4,
        SelectMapType_FireWorld = 5,
        SelectMapType_Hell = 6,
        SelectMapType_Heaven = 7,
    };
    static constexpr std::array<const char*, 4> MapGradeKey{"Normal", "Hard", "Expert", "Master"};
    static constexpr float kCellHeight = 150;

    std::vector<eng::Ref<eng::Image>> mGradeTabs;
    std::vector<eng::Ref<eng::Image>> mMapTypeTabs;
    eng::Ref<eng::DataScroller> mScroller;
    eng::Ref<eng::Image> mBackground;
    eng::Ref<eng::Label> mStageNameLabel;
    eng::Ref<eng::SceneObject> mLeftArrow;
    eng::Ref<eng::SceneObject> mRightArrow;
    std::array<eng::Ref<csPopup_BattleFieldInfo_Reward>, 7> mRewards;

    csPopup_BattleFieldInfo();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const csBattleFieldInfoArgs& args) override;
    void ButtonActionTab(int grade);
    void ButtonAction_Left();
    void ButtonAction_Right();
    void ButtonActionDone();
    void ButtonActionEscape() override { CloseObject(); }

    SelectGradeType GetGradeType() const { return mGrade; }
    SelectMapType GetMapType() const { return mMapType; }
    int GetSelectedIndex() const { return mSelectedIndex; }
    void SetSelectedIndex(int index);
    /// The row at that index of the current list, or none.
    const csTableRow* GetMapInfo(int index) const;
    std::size_t CurrentCount() const { return mCurrentList.size(); }
    static std::string Map_TypeToString(int type);
    void Refresh_RightTab();

    int numberOfCells(eng::DataScroller& scroller) override;
    float cellViewSize(eng::DataScroller& scroller, int dataIndex) override;
    eng::DataScrollerCell* cellView(eng::DataScroller& scroller, int dataIndex) override;

    /// Registers the screen's template over the stand-in.
    static void Register(eng::Engine& engine);

private:
    void BuildCurrentList();
    void RefreshTabs();
    void RefreshArrowsAndType();
    void Refresh_Reward_Item();
    void RefreshCells();

    csMulticast<const std::string&> mListener;
    std::map<std::string, std::vector<csTableRow>> mRowsByGrade;
    std::vector<csTableRow> mCurrentList;
    SelectGradeType mGrade = SelectGradeType_Normal;
    SelectMapType mMapType = SelectMapType_Grass;
    int mSelectedIndex = -1;
};
