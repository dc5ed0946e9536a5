#pragma once
#include <string>

#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csPopup_QuestBook;

/// One slot of the quest book: locked with its price, open and empty, or showing the quest held
/// at its index with its progress. The row object is named "QuestSlot_" and the slot number.
class csPopup_QuestBook_List : public eng::RecycledListRow {
public:
    enum QuestState {
        QuestState_Close = 0,
        QuestState_None = 1,
        QuestState_Ing = 2,
        QuestState_Complete = 3,
    };

    eng::Ref<csPopup_QuestBook> mQuestControlelr;
    eng::Ref<eng::SceneObject> mLockObj;
    eng::Ref<eng::SceneObject> mUnLockObj;
    eng::Ref<eng::Label> mPriceLabel;
    eng::Ref<eng::SceneObject> mIngObj;
    eng::Ref<eng::Image> mIngProgress;
    eng::Ref<eng::Label> mIngCountLabel;
    eng::Ref<eng::SceneObject> mCompleteObj;
    eng::Ref<eng::Image> mCompleteProgress;
    eng::Ref<eng::Label> mCompleteCountLabel;
    eng::Ref<eng::Image> mMonsterSprite;
    eng::Ref<eng::Label> mInfoLabel;
    int mQuestIndex = 0;
    int mOpenCount = 0;
    csRecord mInfo;
    QuestState mState = QuestState_Close;
    int mPrice = 10;

    csPopup_QuestBook_List();

    /// The price of a locked slot in gems: ten a slot above the first, never below 0.
    static int SlotPrice(int slot);

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int slot);
    void RefreshState() { RefreshList_Day(); }
    void RefreshList_Day();
    /// The weekly list shows nothing.
    void RefreshList_Week() {}
    void RefreshSlotPrice();
    /// A quest shows on the book's detail page; a locked or empty slot only says so.
    void ButtonActionList();
    /// Buys the locked slot with gems at its price.
    void ButtonActionSlotOpen();
};
