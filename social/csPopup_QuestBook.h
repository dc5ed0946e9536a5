#pragma once
#include <memory>
#include <string>

#include "core/events/csNotice.h"
#include "core/popups/csPopupBase.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

/// The quest book: the eight quest slots, the quests held in the quest store with their progress,
/// the detail page of one, its reward paid straight into the wallet once it is complete, giving a
/// quest up, and buying locked slots with gems.
class csPopup_QuestBook : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_QuestBook";
    static constexpr int kSlots = 8;

    eng::Ref<eng::RecycledListView> mScrollView;
    eng::Ref<eng::SceneObject> mListObjectContainer;
    eng::Ref<eng::SceneObject> mGiveUpPopup;
    eng::Ref<eng::Image> mWeekTypeSprite;
    eng::Ref<eng::Image> mDayTypeSprite;
    eng::Ref<eng::Label> mInfoLabel;
    eng::Ref<eng::Image> mMoneyType;
    eng::Ref<eng::Label> mRewardLabel;
    eng::Ref<eng::Label> mDescText;
    /// The quest on the detail page (the store's live record), or none.
    std::shared_ptr<csRecord> mSelectQuest;
    int mSelectIndex = 0;
    std::string mRewardType;
    std::string mRewardValue;

    csPopup_QuestBook();

    void ShowPopup(csPopupController* popupController) override;
    /// Redraws the slots and the quests left today, and clears the detail page.
    void RefreshState();
    /// State "N" clears the detail page; any other shows the quest at the index.
    void RefreshRightPage(int index, const std::string& state);
    void SetRightPage(int index);
    /// Fills a Monster quest's missing `Map` from the first stage whose monsters name its enemy.
    void MonsterMapRepair(int index, csRecord& quest);
    /// Turns a Middle quest's `EnemyKey` into its boss and fills `Map` from the stage of that boss.
    void MiddleMapRepair(int index, csRecord& quest);

    /// Pays a complete quest's reward and removes it.
    void ButtonActionGet();
    void ButtonActionGiveUp();
    void ButtonActionGiveUpOk();
    void ButtonActionGiveUpNo();
    void ButtonActionDailyOn() { RefreshState(); }
    /// The weekly list is empty.
    void ButtonActionWeekOn() {}
    void CloseObject() override;
    void ButtonActionEscape() override { CloseObject(); }

    void Toast(const std::string& key);
    /// Drops the quest on the detail page, as a confirmed give-up does.
    void DropSelected();

private:
    /// Progress made while the book is open (a kill, a tower floor) redraws the slots.
    csNoticeSubscription mQuestsHeard;
};
