#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"

/// The new player's seven gifts, one each game day the board is opened, each sent by mail; seven
/// stamps show the gifts taken.
class csPopup_Attendance_New : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Attendance_New";
    static constexpr int kGifts = 7;

    std::vector<eng::Ref<eng::SceneObject>> mStampList;
    /// The gifts taken when the board opened, which is the new stamp's index.
    int mGetCount = 0;
    std::string mGetState;
    std::vector<std::string> mRandomSSList;
    eng::Ref<eng::SceneObject> mCheckBoxItem;

    csPopup_Attendance_New();

    void ShowPopup(csPopupController* popupController) override;
    void InitData();
    void RefreshState_TodayShow();
    void GetItem();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void CloseObject() override;
    void ButtonActionEscape() override { CloseObject(); }
    void ButtonActionNotShowToday();
};
