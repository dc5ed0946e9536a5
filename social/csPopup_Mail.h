#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "social/csMailClaim.h"
#include "state/playerdata/csRecordJson.h"

class csPopup_Indicator;
class csPopup_Mail_GetItem;

/// The mailbox: lists the player's mails (the local ones and the server's), opens one in the read
/// view and claims it, or claims every unread mail of the simple kinds at once.
///
/// A claim deletes the mail first and grants it only once the deletion is confirmed, so a mail
/// the server would not delete can never be claimed twice; everything a grant needs (its fields,
/// numbers, table rows, room) is checked before the deletion, and a claim that cannot go ahead
/// keeps its mail. A request that gets no answer ends the busy state with a message.
class csPopup_Mail : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Mail";
    /// How long the list may take before the screen gives up on it.
    static constexpr float kLoadTimeout = 8;

    eng::Ref<csPopup_Mail_GetItem> mGetPopup;
    eng::Ref<eng::Label> mListLabel;
    eng::Ref<eng::SceneObject> mEmptyLabel;
    std::vector<std::shared_ptr<csRecord>> mMailDataContailner;
    eng::Ref<eng::RecycledListView> mScrollView;
    eng::Ref<eng::SceneObject> mItemListContainerObj;
    eng::Ref<eng::SceneObject> mReadPopupObj;
    std::vector<eng::Ref<eng::SceneObject>> mItemInfoContainer;
    eng::Ref<eng::Image> mGetButton;
    eng::Ref<eng::Label> mMessageLabel;
    std::shared_ptr<csRecord> mSelectMail = std::make_shared<csRecord>();
    bool mIsProcessing = false;
    eng::Ref<csPopup_Indicator> mIndicator;

    csPopup_Mail();

    void ShowPopup(csPopupController* popupController) override;
    /// Loads the list, giving up after kLoadTimeout.
    void LoadAndRefresh();
    /// The load's time-out: a toast, the busy state ends, and the screen closes as the back key would.
    void CancelMailInfoLoad();
    void SetProcessingState(bool processing);
    void RefreshList();
    void ShowReadPopup(const std::shared_ptr<csRecord>& mail);
    /// Claims the mail open in the read view.
    void ButtonActionGetItem();
    /// Claims every mail of gold, gems, badges, rainbow gems, contract tickets, memory chips and
    /// heroes in one deletion, read or not.
    void ButtonAction_GetRewardAll_CashType();
    /// Deletes the mail, then (once confirmed) runs the grant, uploads once and reloads the list.
    /// The reward, when given, is kept on the device from before the deletion until that upload.
    void DeleteAndRefresh(const std::string& mailNo, std::function<csMailClaim::Granted()> grant = {},
                          std::optional<csReward> kept = {});
    void ReadPopupClose();
    void ButtonAcionDeleteMail() { RefreshList(); }
    void CloseObject() override;
    void ButtonActionEscape() override;
    bool IsReadPopupShown() const;

private:
    void Toast(const std::string& text);
    void ShowGranted(const csMailClaim::Granted& granted);
    /// A deletion or a claim of all that was refused or got no answer: the busy state ends.
    void RequestFailed();
};
