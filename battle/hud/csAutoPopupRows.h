#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csBattleSceneController;

/// The switch rows both auto play popups share: auto skill (row 0), the hero speed-up (row 1),
/// the automatic gold collection (row 2, shown only) and the chest pick-up (row 3), each drawn
/// from its stored "Y"/"N" state. Auto skill and the speed-up are paid by a rewarded ad unless
/// owned for good; the chest pick-up needs its developed item. What changes the running battle
/// goes through the battle scene's root (either battle scene); with none only the stored values
/// change.
class csAutoPopupRows : public csPopupBase {
public:
    /// Per row, the object shown while the row is on, and the one shown while it is off.
    std::vector<eng::Ref<eng::SceneObject>> mOnObjList;
    std::vector<eng::Ref<eng::SceneObject>> mOffObjList;
    /// The rows' state keys, in row order; filled when the popup shows.
    std::vector<std::string> mAutoStateKey;

    csAutoPopupRows();

    /// Each row on when its state key holds "Y", off otherwise.
    void RefreshList();

    void ButtonAction_1_On();
    void ButtonAction_1_Off();
    void ButtonAction_2_On();
    void ButtonAction_2_Off();
    void ButtonAction_4_On();
    void ButtonAction_4_Off();

    /// The ad steps: "VexoAddSkillYes" and "VexoAdsSpeddUpYes" play an ad and have the scene pay
    /// it once watched; their "_NoHave" forms grant at once without one.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

protected:
    /// Appends the four rows' state keys.
    void FillStateKeys();
    void SetRow(std::size_t row, bool on);
    static csBattleSceneController* Scene();

private:
    /// 1200 s of speed-up, the scene told, row 1 on.
    void GrantSpeedUp();
    /// Stores what the ad pays, plays it, and once watched logs the event and has the scene pay.
    static void ShowAdThenPay(const std::string& reward, const std::string& analyticsEvent);
};
