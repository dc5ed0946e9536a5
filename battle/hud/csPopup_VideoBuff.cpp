/*
 * Draws three buff rows from the buff manager and turns their buttons into ads or level-ups. The
 * popup keeps no buff values: each refresh asks the manager again, so a change only needs the
 * matching refresh to be called. Level and bonus, experience, and time left are drawn by separate
 * methods, because the time changes every second and the others only on events or taps.
 * Subscriptions live from CustomOnEnable to CustomOnDisable. Row position is the shared key: the
 * template, the row table and the index sent by each button must agree on it.
 */
#include "battle/hud/csPopup_VideoBuff.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csUIProgressSliceType.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csRecordJson.h"

namespace {

using VideoBuff = csBuffVideoManager::VideoBuff;
// The order must match the rows pushed in RegisterTemplate and the index mapping in both button
// methods; otherwise a row would show one buff and start another.
constexpr VideoBuff kRows[] = {csBuffVideoManager::VideoBuff_ATT, csBuffVideoManager::VideoBuff_HP,
                               csBuffVideoManager::VideoBuff_GOLD};

// Returns null when the row, the path or the component is missing, so the callers skip that part
// of a row instead of failing.
template <class T> T* Child(eng::SceneObject* row, std::string_view path) {
    auto* object = row ? row->find(path) : nullptr;
    return object ? object->getComponent<T>() : nullptr;
}
void SetText(eng::SceneObject* row, std::string_view path, const std::string& text) {
    if (auto* label = Child<eng::Label>(row, path)) label->text = text;
}
void SetCover(eng::SceneObject* row, bool shown) {
    if (auto* cover = row ? row->find("DisableCoverBtn") : nullptr) cover->setActive(shown);
}
// A buff without an info entry has a goal of 0, which the callers treat as already reached.
std::int64_t GoalOf(csBuffVideoManager* manager, VideoBuff buff) {
    const auto* info = manager->FindBuffInfo(buff);
    return info ? info->mGoalExp : 0;
}

} // namespace

csPopup_VideoBuff::csPopup_VideoBuff() {
    bind("CustomInvokeRepeater", [this] { CustomInvokeRepeater(); });
    // The button's argument arrives as text. Text that is no number becomes 0, the attack row.
    bindText("ButtonAction_VideoShow", [this](const std::string& index) {
        ButtonAction_VideoShow(csNumberText::ParseInt32Or(index, 0));
    });
    bindText("ButtonAction_LevelUp", [this](const std::string& index) {
        ButtonAction_LevelUp(csNumberText::ParseInt32Or(index, 0));
    });
}

void csPopup_VideoBuff::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    // Showing the popup again while the repeater runs must not start a second one. The name has to
    // be the one bound in the constructor.
    if (!isInvoking("CustomInvokeRepeater")) invokeRepeating("CustomInvokeRepeater", 0, 1);
    RefreshUI();
    Refresh_ExpUI();
    // The time pass comes last because it sets the covers too, and it alone takes the purchased
    // package into account.
    RefreshUI_Time();
}

void csPopup_VideoBuff::RefreshUI() {
    auto* manager = csBuffVideoManager::GetInstance();
    // Stops at the shorter of the two lists, so a template with fewer or more rows stays within
    // bounds.
    for (std::size_t i = 0; i < mItemContainer.size() && i < std::size(kRows); ++i) {
        auto* row = mItemContainer[i].get();
        const VideoBuff buff = kRows[i];
        SetText(row, "LevelText", "Lev." + std::to_string(manager->GetBuffLevel(buff)));
        // The cast cuts the fraction instead of rounding: a value of 12.7 would read "+12%".
        const auto bonus = static_cast<long long>(manager->GetBuffValue(buff));
        SetText(row, "ValueBase/Number_Text", "+" + std::to_string(bonus) + "%");
        SetCover(row, !manager->IsBuff_Enable(buff));
    }
}

void csPopup_VideoBuff::Refresh_ExpUI() {
    auto* manager = csBuffVideoManager::GetInstance();
    for (std::size_t i = 0; i < mItemContainer.size() && i < std::size(kRows); ++i) {
        auto* row = mItemContainer[i].get();
        const VideoBuff buff = kRows[i];
        // ButtonAction_LevelUp reads the experience through the same Low32 call, so the button's
        // face and what a tap does agree.
        const int exp = csRecordJson::Low32(manager->GetCurrentEXP(buff));
        const std::int64_t goal = GoalOf(manager, buff);
        // The text is not capped, unlike the bar: 150 of 120 reads "150/120" while the fill of
        // 1.25 is cut to 1. At 30 of 120 the fill is 0.25.
        SetText(row, "BtnLevelUP/ProgressBG/CountText", std::to_string(exp) + "/" + std::to_string(goal));
        // A goal of 0 (no experience table) counts as reached.
        const float fill = goal > 0 ? static_cast<float>(exp) / static_cast<float>(goal) : 1.0f;
        if (auto* bar = Child<csUIProgressSliceType>(row, "BtnLevelUP/ProgressBG/ProgressImg"))
            bar->SetProgressValue(std::min(fill, 1.0f));
        // Reaching the goal exactly is enough for the enabled face.
        if (auto* face = Child<eng::Image>(row, "BtnLevelUP"))
            face->sprite = exp < goal ? mDisable_Btn_Sprite : mEnable_Btn_Sprite;
    }
}

void csPopup_VideoBuff::RefreshUI_Time() {
    auto* manager = csBuffVideoManager::GetInstance();
    const bool package = manager->IsPurchase_BuffPackage();
    for (std::size_t i = 0; i < mItemContainer.size() && i < std::size(kRows); ++i) {
        auto* row = mItemContainer[i].get();
        const VideoBuff buff = kRows[i];
        // The package goes before the single buff: its fixed text replaces the countdown and the
        // row stays uncovered, whatever time the buff has left.
        if (package) {
            SetText(row, "TimeCountBase/TimeCount", LO::UILabelString("Text_1_2325"));
            SetCover(row, false);
        } else if (manager->IsBuff_Enable(buff)) {
            SetText(
                row, "TimeCountBase/TimeCount",
                csStringUtill::GetChangeToTimeStringWithHour(static_cast<int>(manager->GetRemainTime(buff))));
            SetCover(row, false);
        } else {
            SetText(row, "TimeCountBase/TimeCount", "-");
            SetCover(row, true);
        }
    }
}

// The arguments are not needed, since all rows are read afresh from the manager. The time text is
// left to the repeater, which catches up within a second.
void csPopup_VideoBuff::OnChangeVideoBuffState(VideoBuff, bool) {
    RefreshUI();
}

void csPopup_VideoBuff::ButtonAction_VideoShow(int index) {
    Debug::Log("ButtonAction_VideoShow :" + std::to_string(index));
    // Any index other than 0 or 1 means gold, in step with the third row.
    const VideoBuff buff = index == 0   ? csBuffVideoManager::VideoBuff_ATT
                           : index == 1 ? csBuffVideoManager::VideoBuff_HP
                                        : csBuffVideoManager::VideoBuff_GOLD;
    auto* ads = csVexoAdsController::GetVexoAdsController();
    // Without a loaded ad the tap ends in a toast and the buff is left as it was.
    if (!ads->IsReady()) {
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_2245"), 2);
        return;
    }
    // The buff is paid even when the popup has closed while the ad played.
    eng::Ref<csPopup_VideoBuff> self(this, liveness());
    ads->ShowAD([self, buff](bool watched) {
        // An ad that was not watched to its reward changes nothing, so no redraw is needed either.
        if (!watched) return;
        csBuffVideoManager::GetInstance()->StartBuff(buff);
        if (!self) return;
        // The time is redrawn at once as well, so the new countdown does not wait for the next
        // tick.
        self->RefreshUI();
        self->RefreshUI_Time();
    });
}

void csPopup_VideoBuff::ButtonAction_LevelUp(int index) {
    Debug::Log("ButtonAction_LevelUp:" + std::to_string(index));
    const VideoBuff buff =
        index == 0 || index == 1 ? static_cast<VideoBuff>(index) : csBuffVideoManager::VideoBuff_GOLD;
    auto* manager = csBuffVideoManager::GetInstance();
    // Repeats the test behind the button's face, because the disabled face is only a sprite and
    // the button still sends taps. A goal of 0 lets any experience from 0 upwards through to the
    // manager.
    if (csRecordJson::Low32(manager->GetCurrentEXP(buff)) < GoalOf(manager, buff)) return;
    manager->TryTo_LevelUp(buff);
    RefreshUI();
    // A new level can bring a new goal, so the experience part is redrawn along with level and
    // bonus.
    Refresh_ExpUI();
}

// Remembers which manager it subscribed to, so that CustomOnDisable removes the tokens from that
// same object. There is one token per event, so calls have to alternate with CustomOnDisable. The
// callbacks test the popup before using it.
void csPopup_VideoBuff::CustomOnEnable() {
    auto* manager = csBuffVideoManager::GetInstance();
    mFollowed = eng::Ref<csBuffVideoManager>(manager);
    eng::Ref<csPopup_VideoBuff> self(this, liveness());
    mExpToken = manager->OnAddVideoExpState.add([self] {
        if (self) self->Refresh_ExpUI();
    });
    mChangeToken = manager->OnChangeVideoBuffState.add([self](VideoBuff buff, bool enabled) {
        if (self) self->OnChangeVideoBuffState(buff, enabled);
    });
}

void csPopup_VideoBuff::CustomOnDisable() {
    // A manager that no longer exists took its event lists with it, so there is nothing to remove.
    if (auto* manager = mFollowed.get()) {
        manager->OnAddVideoExpState.remove(mExpToken);
        manager->OnChangeVideoBuffState.remove(mChangeToken);
    }
    mFollowed = nullptr;
}

void csPopup_VideoBuff::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_VideoBuff", [](eng::Engine& e,
                                                                    eng::SceneObject* parent) {
        auto* root = e.createObject("Popup_VideoBuff", parent);
        auto* popup = root->addComponent<csPopup_VideoBuff>();
        popup->mEnable_Btn_Sprite = "Ui_Button_LevelUp_Able";
        popup->mDisable_Btn_Sprite = "Ui_Button_LevelUp_Unable";
        const char* names[] = {"Row_ATT", "Row_HP", "Row_GOLD"};
        for (int i = 0; i < 3; ++i) {
            // The child names below form the paths the refresh methods search for, such as
            // "ValueBase/Number_Text". A renamed object would simply stop being updated, without
            // an error.
            auto* row = e.createObject(names[i], root);
            e.createObject("LevelText", row)->addComponent<eng::Label>();
            e.createObject("Number_Text", e.createObject("ValueBase", row))->addComponent<eng::Label>();
            e.createObject("TimeCount", e.createObject("TimeCountBase", row))->addComponent<eng::Label>();
            auto* video = e.createObject("BtnVideo", row)->addComponent<eng::Button>();
            video->addBinding(popup, "ButtonAction_VideoShow", std::to_string(i));
            auto* levelUp = e.createObject("BtnLevelUP", row);
            levelUp->addComponent<eng::Image>();
            levelUp->addComponent<eng::Button>()->addBinding(popup, "ButtonAction_LevelUp",
                                                             std::to_string(i));
            auto* progress = e.createObject("ProgressBG", levelUp);
            e.createObject("CountText", progress)->addComponent<eng::Label>();
            auto* barObject = e.createObject("ProgressImg", progress);
            auto* bar = barObject->addComponent<csUIProgressSliceType>();
            bar->mCurrentImageRect = barObject->addComponent<eng::UiRect>();
            // The cover lies over the row and plays the ad too, as the row's whole face does.
            auto* cover = e.createObject("DisableCoverBtn", row);
            cover->addComponent<eng::Button>()->addBinding(popup, "ButtonAction_VideoShow",
                                                           std::to_string(i));
            // The push order gives the row its index, the same number its three buttons send as
            // text.
            popup->mItemContainer.push_back(row);
        }
        e.createObject("Button_Close", root)->addComponent<eng::Button>()->addBinding(popup, "CloseObject");
        return root;
    });
}
