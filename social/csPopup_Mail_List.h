#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csPopup_Mail;

/// One row of the mailbox's list: the mail's title, message and what it brings. The row object
/// is named after the mail ("Mail_" and its number) so that a path picks exactly one.
class csPopup_Mail_List : public eng::RecycledListRow {
public:
    eng::Ref<csPopup_Mail> mPopupController;
    eng::Ref<eng::Label> mTitleText;
    eng::Ref<eng::Label> mDescText;
    int mCurrentIndex = -1;
    std::vector<eng::Ref<eng::SceneObject>> mItemInfoContainer;
    std::shared_ptr<csRecord> mInfo = std::make_shared<csRecord>();

    csPopup_Mail_List();

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int index);
    /// Draws the mail at the row's index; nothing before the list gives one or while it is empty.
    void RefreshState();
    /// Opens the mail in the read view; offline only a toast.
    void ButtonActionRead();

    /// The reward of a mail in its slots: the row's own (readView false) or the read view's.
    static void ShowReward(const std::vector<eng::Ref<eng::SceneObject>>& slots, const csRecord& mail,
                           bool readView);
    /// The picture code of a chest grade ("C" gives "D"), "" for a grade without one.
    static std::string ChestCode(const std::string& grade);
    /// True when the internet is reachable.
    static bool CheckNetwork();
};
