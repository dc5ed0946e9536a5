/*
 * Shows one buff's level, state and remaining time, fed from csBuffVideoManager in two ways. A
 * change event from the manager redraws the item through RefreshUI, while a one-second timer
 * rewrites just the time text through RefreshTimeUI. The subscription lasts from onEnable to
 * onDisable; the timer and the first full draw begin in start. CreateItems builds the three items
 * and wires their labels, marks and button.
 */
#include "battle/hud/csUiVideoBuffItem.h"

#include <string>

#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "state/playerdata/csRecordJson.h"

namespace {

const char* const kInfinite = "\xE2\x88\x9E:\xE2\x88\x9E"; // "∞:∞"

} // namespace

csUiVideoBuffItem::csUiVideoBuffItem() {
    bind("InvokeRepeat_1Sec", [this] { InvokeRepeat_1Sec(); });
    bind("ButtonAction_Popup", [this] { ButtonAction_Popup(); });
}

void csUiVideoBuffItem::start() {
    // The check prevents a second repeating timer beside one already running; the first tick has
    // no delay and later ones come a second apart.
    if (!isInvoking("InvokeRepeat_1Sec")) invokeRepeating("InvokeRepeat_1Sec", 0, 1);
    RefreshUI();
}

void csUiVideoBuffItem::onEnable() {
    auto* manager = csBuffVideoManager::GetInstance();
    // Kept so that onDisable removes the token from the manager that issued it, without asking for
    // the instance again.
    mFollowed = eng::Ref<csBuffVideoManager>(manager);
    // The handler holds a checked reference instead of a bare this, so a call arriving after the
    // item is gone does nothing.
    eng::Ref<csUiVideoBuffItem> self(this, liveness());
    mChangeToken = manager->OnChangeVideoBuffState.add([self](csBuffVideoManager::VideoBuff buff, bool on) {
        if (self) self->ChangeVideoBuffState(buff, on);
    });
}

void csUiVideoBuffItem::onDisable() {
    if (auto* manager = mFollowed.get()) manager->OnChangeVideoBuffState.remove(mChangeToken);
    mFollowed = nullptr;
}

void csUiVideoBuffItem::RefreshUI() {
    auto* manager = csBuffVideoManager::GetInstance();
    const auto* info = manager->FindBuffInfo(mCurrentBuff);
    const bool enabled = info && info->mEnableState;
    if (auto* label = mLevelText.get())
        label->text = "Lv." + std::to_string(manager->GetBuffLevel(mCurrentBuff));
    std::string time;
    bool running = enabled;
    // A purchased package overrides the buff's own state: the running mark is on and the time is
    // infinite even when the buff is disabled or has no info.
    if (manager->IsPurchase_BuffPackage()) {
        running = true;
        time = kInfinite;
    } else {
        time = enabled ? csStringUtill::GetChangeToTimeString(static_cast<int>(info->mRemainTime)) : "--:--";
    }
    if (auto* mark = mLoadingBaseObj.get()) mark->setActive(running);
    if (auto* label = mTimeText.get()) label->text = time;
    const std::int64_t goal = info ? info->mGoalExp : 0;
    // Reaching the goal exactly counts: with a goal of 10, experience 9 leaves the mark off and 10
    // turns it on.
    if (auto* mark = mNotiBaseObj.get())
        mark->setActive(csRecordJson::Low32(manager->GetCurrentEXP(mCurrentBuff)) >= goal);
}

void csUiVideoBuffItem::RefreshTimeUI() {
    auto* label = mTimeText.get();
    if (!label) return;
    auto* manager = csBuffVideoManager::GetInstance();
    if (manager->IsPurchase_BuffPackage()) {
        label->text = kInfinite;
        return;
    }
    // Judged by the time left and not by the enabled flag that RefreshUI uses, so the text turns
    // to dashes at zero without waiting for a change event.
    const std::int64_t left = manager->GetRemainTime(mCurrentBuff);
    label->text = left <= 0 ? "--:--" : csStringUtill::GetChangeToTimeString(static_cast<int>(left));
}

void csUiVideoBuffItem::ButtonAction_Popup() {
    auto* root = csGameController::GetGameController();
    // Without a scene root or its popup controller the tap does nothing.
    if (auto* popups = root ? root->mPopupController.get() : nullptr) popups->ShowPopup_VideoBuff();
}

void csUiVideoBuffItem::CreateItems(eng::Engine& engine, eng::SceneObject* parent) {
    // The loop index is cast to the buff type, so the order of these names has to follow the
    // enum's values.
    const char* names[] = {"VideoBuff_ATT", "VideoBuff_HP", "VideoBuff_GOLD"};
    auto* holder = engine.createObject("VideoBuffs", parent);
    for (int i = 0; i < 3; ++i) {
        auto* object = engine.createObject(names[i], holder);
        auto* item = object->addComponent<csUiVideoBuffItem>();
        item->mCurrentBuff = static_cast<csBuffVideoManager::VideoBuff>(i);
        item->mLevelText = engine.createObject("Level", object)->addComponent<eng::Label>();
        item->mLoadingBaseObj = engine.createObject("Running", object);
        item->mNotiBaseObj = engine.createObject("LevelUpMark", object);
        auto* timeBase = engine.createObject("TimeBase", object);
        item->mTimeTextBaseObj = timeBase;
        item->mTimeText = engine.createObject("Time", timeBase)->addComponent<eng::Label>();
        object->addComponent<eng::Button>()->addBinding(item, "ButtonAction_Popup");
    }
}
