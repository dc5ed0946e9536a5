#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The hero house ("Popup_HeroHouse", from the battle's house button): 100 rows of slots that hold
/// the heroes kept off the hero bar and out of the village, open empty slots and closed slots for
/// sale. From a hero's row the hero goes back to the hero bar, opens in the hero book or goes on a
/// dispatch; the dispatch dialog and its reward panel are this screen's too. Nothing of its own
/// outlives a showing: slots, the house list and the heroes live in the player data.
class csPopup_HeroHouse : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_HeroHouse";

    eng::Ref<eng::RecycledListView> mScrollView;
    eng::Ref<eng::SceneObject> mHeroListContainer;
    eng::Ref<eng::Label> mTitleCount;
    /// The roster's hero-house list as it stood at the last RefreshList.
    std::vector<std::string> mHousePopupInfo;
    eng::Ref<eng::Label> mDispatchCountLabel;

    // The dispatch dialog and its reward panel.
    eng::Ref<eng::SceneObject> mDispatchObj;
    std::array<eng::Ref<eng::Image>, 4> mTimeButton;
    int mSelectIndex = 0;
    int mSelectTime = 1;
    int mDispatchTime = 0;
    eng::Ref<eng::Label> mDisGoldLabel, mDisHonorLabel, mDisGemLabel, mDisRainbowLabel;
    eng::Ref<eng::SceneObject> mDispatchResultObj;
    eng::Ref<eng::Label> mResultGoldLabel;
    eng::Ref<eng::SceneObject> mResultEtcObj;
    eng::Ref<eng::Image> mResultEtcSprite;
    eng::Ref<eng::Label> mResultEtcLabel;

    csPopup_HeroHouse();

    void CustomOnEnable() override { RefreshList(); }
    /// Redraws the title, the dispatch counter and every row from the current data.
    void RefreshList();
    /// Hides an open dispatch dialog; otherwise closes the house.
    void CloseObject() override;
    void ButtonActionEscape() override { CloseObject(); }
    /// "SelectTime" (info "RESULT": the time index), "DispatchStart" (asks first), "DispatchYes".
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// Opens the dispatch dialog on the hero of that row at that length, or changes its length.
    void ShowDispatchPopup(int rowIndex, int timeIndex);
    void ButtonActionDispatch(int timeIndex) { ShowDispatchPopup(mSelectIndex, timeIndex); }
    void ButtonAction_StartDispatch() { Listener("DispatchYes"); }
    void ButtonActionDispatchClose();
    /// Pays and shows the reward of a dispatch row ("S_5"); false, paying nothing, without the row.
    bool DispatchResultPopup(const std::string& rowKey);
    void ButtonActionDispatchResultClose();

    static void Register(eng::Engine& engine);

private:
    void StartDispatch();
};
