#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The development of the game items "Popup_ItemDevelop": account-wide upgrades, one row of the
/// Upgrade table each, in two tabs ("GameItem" and "GameItem_2"), two a row. A game item is
/// offered once its stage is cleared; each level is paid in gold, badges or gems and kept in the
/// wallet counter of its key + "_Level".
class csPopup_ItemDevelop : public csPopupBase {
public:
    enum TabType { TabType_1 = 0, TabType_2 = 1 };

    eng::Ref<eng::RecycledListView> mScrollView;
    eng::Ref<eng::SceneObject> mTap_1_Obj;
    eng::Ref<eng::SceneObject> mTap_2_Obj;
    std::vector<std::string> mNormalInfoContainer;
    std::vector<std::string> mSpecailInfoContainer;
    TabType mCurrentTabType = TabType_1;

    csPopup_ItemDevelop();
    void ShowPopup(csPopupController* popups) override;
    void ButtonActionEscape() override;
    const std::vector<std::string>& GetKeyContainer(TabType tab) const;
    /// The table view of the current tab.
    const char* Kind() const;
    void ButtonActionUpgrade_1();
    void ButtonActionUpgrade_2();
    void SetScrollView();

    static void RegisterTemplate(eng::Engine& engine);

private:
    void SwitchTab(TabType tab);
};
