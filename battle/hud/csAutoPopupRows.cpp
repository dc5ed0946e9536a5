/*
 * Draws the auto play switches from stored "Y"/"N" values and changes them when a bound button is
 * pressed. A switch that has to be paid for asks a question first; the answer returns as a tag to
 * Listener, which plays an ad or grants at once. The stored values are reached through
 * csPlayerSecure, while the battle scene is looked up at each use and may be null, so the calls to
 * it are guarded.
 */
#include "battle/hud/csAutoPopupRows.h"

#include "battle/flow/csBattleSceneController.h"
#include "core/text/LO.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikFireBaseAnalytics.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
bool AdReady() {
    return csVexoAdsController::GetVexoAdsController()->IsReady();
}

} // namespace

csAutoPopupRows::csAutoPopupRows() {
    bind("ButtonAction_1_On", [this] { ButtonAction_1_On(); });
    bind("ButtonAction_1_Off", [this] { ButtonAction_1_Off(); });
    bind("ButtonAction_2_On", [this] { ButtonAction_2_On(); });
    bind("ButtonAction_2_Off", [this] { ButtonAction_2_Off(); });
    bind("ButtonAction_4_On", [this] { ButtonAction_4_On(); });
    bind("ButtonAction_4_Off", [this] { ButtonAction_4_Off(); });
}

csBattleSceneController* csAutoPopupRows::Scene() {
    return csBattleSceneController::GetBattleSceneController();
}

// The position of a key is its row index, which is one less than the number in the button names:
// ButtonAction_4_On writes "GetBoxAutoState", the fourth key, and switches row 3.
void csAutoPopupRows::FillStateKeys() {
    for (const char* key : {"SkillAutoState", "HeroSpeedUpState", "GetGoldAutoState", "GetBoxAutoState"})
        mAutoStateKey.emplace_back(key);
}

// The two lists are checked separately, so a row may lack its on or its off object, and an empty
// reference is skipped.
void csAutoPopupRows::SetRow(std::size_t row, bool on) {
    if (row < mOnObjList.size())
        if (auto* object = mOnObjList[row].get()) object->setActive(on);
    if (row < mOffObjList.size())
        if (auto* object = mOffObjList[row].get()) object->setActive(!on);
}

// Runs over mOnObjList alone; a row beyond the keys, or with a value other than "Y", is drawn off.
void csAutoPopupRows::RefreshList() {
    for (std::size_t i = 0; i < mOnObjList.size(); ++i)
        SetRow(i, i < mAutoStateKey.size() && Value(mAutoStateKey[i]) == "Y");
}

void csAutoPopupRows::ButtonAction_1_On() {
    if (Value("SkillAutoVexoAds") == "Y") {
        SetValue("SkillAutoState", "Y");
        SetRow(0, true);
        return;
    }
    auto* popups = GetPopupController();
    if (!popups) return;
    // The answer may come after this popup is gone. The reference carries its liveness, so both
    // callbacks test self before calling Listener.
    eng::Ref<csAutoPopupRows> self(this, liveness());
    if (AdReady()) {
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (yes && self) self->Listener("VexoAddSkillYes");
            },
            LO::UILabelString("Text_1_256"), LO::String("Text_1_60"), LO::String("Text_1_61"));
    } else {
        popups->ShowPopup_MessageDefault(LO::String("Text_1_256"), [self] {
            if (self) self->Listener("VexoAddSkillYes_NoHave");
        });
    }
}

void csAutoPopupRows::ButtonAction_1_Off() {
    if (auto* scene = Scene()) scene->ButtonActionSkillOff();
    SetRow(0, false);
}

void csAutoPopupRows::ButtonAction_2_On() {
    auto* popups = GetPopupController();
    // Tested before the owned case, so pressing again during a running speed-up shows a toast and
    // does not set the time back to 1200.
    if (Value("HeroSpeedUpState") == "Y") {
        if (popups) popups->ShowToastMessage(LO::UILabelString("Text_1_314"), 2);
        return;
    }
    if (Value("HeroSpeedUpState_Always") == "Y") {
        GrantSpeedUp();
        return;
    }
    // Tested this late because the owned speed-up above needs no popup controller.
    if (!popups) return;
    // Whether an ad can play is decided as the question opens.
    const char* tag = AdReady() ? "VexoAdsSpeddUpYes" : "VexoAdsSpeddUpYes_NoHave";
    eng::Ref<csAutoPopupRows> self(this, liveness());
    popups->ShowPopup_Choice(
        [self, tag](bool yes) {
            if (yes && self) self->Listener(tag);
        },
        LO::UILabelString("Text_1_321"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csAutoPopupRows::ButtonAction_2_Off() {
    if (Value("HeroSpeedUpState") != "Y") return;
    if (auto* scene = Scene()) scene->HeroSpeedUpTimeOut();
    SetRow(1, false);
}

void csAutoPopupRows::GrantSpeedUp() {
    // State and time are stored before RefreshHeroSpeedUp, so the scene is told when the new
    // values are already in place.
    SetValue("HeroSpeedUpState", "Y");
    SetValue("HeroSpeedUpTime", "Time_1200");
    if (auto* scene = Scene()) scene->RefreshHeroSpeedUp(true);
    SetValue("EventSlot_1", "Y");
    SetRow(1, true);
}

void csAutoPopupRows::ButtonAction_4_On() {
    if (!csCashItemInfoManager::GetInstance()->GetItemCount("Item_17_Level").IsZero()) {
        SetValue("GetBoxAutoState", "Y");
        SetRow(3, true);
        return;
    }
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString("Text_1_413"), 2);
}

void csAutoPopupRows::ButtonAction_4_Off() {
    SetValue("GetBoxAutoState", "N");
    SetRow(3, false);
}

void csAutoPopupRows::ShowAdThenPay(const std::string& reward, const std::string& analyticsEvent) {
    // The payment does not depend on this popup: a watched ad is paid even when it was closed
    // meanwhile, and an ad not watched is said to have paid nothing.
    csBattleSceneController::ShowRewardedAd(reward, analyticsEvent);
}

// Tags must match those sent by the buttons letter for letter, "Spedd" included; other tags do
// nothing. The ad branches leave the row unchanged, as nothing is paid yet.
void csAutoPopupRows::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "VexoAdsSpeddUpYes") {
        ShowAdThenPay("HeroSpeedUp", "VEXO_AD_SPEED_UP");
    } else if (tag == "VexoAdsSpeddUpYes_NoHave") {
        GrantSpeedUp();
    } else if (tag == "VexoAddSkillYes") {
        ShowAdThenPay("Skill", "VEXO_AD_AUTO_SKILL");
    } else if (tag == "VexoAddSkillYes_NoHave") {
        if (auto* scene = Scene()) scene->AutoSkillVexoAdsOn();
        SetRow(0, true);
    }
}
