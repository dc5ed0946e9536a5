#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The 28-day attendance board: the current cycle's rewards with a stamp on each day taken, and on
/// the first opening of a game day that day's reward sent by mail.
class csPopup_Attendance : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Attendance";
    static constexpr int kDays = 28;

    std::vector<eng::Ref<eng::Label>> mCountLabel;
    std::vector<eng::Ref<eng::SceneObject>> mStampObj;
    eng::Ref<eng::Image> mReturnItemSprite;
    eng::Ref<eng::SceneObject> mReturnItemOffLabelObj;
    eng::Ref<eng::Label> mInfoLabel;
    eng::Ref<eng::Label> mTitleLabel;
    /// The day within the cycle, then after the reward the new attendance total.
    int mCount = 0;
    std::string mGetState;
    /// The stamps shown, which is also today's stamp.
    int mAgoCount = 0;
    std::string mXmlKey;
    std::vector<std::string> mRandomSSList;
    eng::Ref<eng::SceneObject> mCheckBoxItem;

    csPopup_Attendance();

    void ShowPopup(csPopupController* popupController) override;
    void RefreshState_TodayShow();
    void CheckLogin();
    void RefreshList();
    /// Takes today's reward; a reward row that cannot be paid leaves the day untaken.
    void ItemGet();
    std::string GetItem(const std::vector<std::string>& grades);
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void CloseObject() override;
    void ButtonActionEscape() override { CloseObject(); }
    void ButtonActionNotShowToday();

private:
    /// The mails of the row, or none when it cannot be paid (logged).
    struct Mail {
        std::string item, description, count;
    };
    bool PlanMails(std::vector<Mail>& mails);
};
