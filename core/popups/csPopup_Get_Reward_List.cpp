/*
 * Shows a list of rewards and closes by itself. ShowPopup starts one routine per reward, which
 * waits its turn and fills a freshly built row, while update runs down the countdown text and bar.
 * The countdown, the timer and the bound close action all end in CloseOnce.
 */
#include "core/popups/csPopup_Get_Reward_List.h"

#include <cstdio>

#include "core/logging/Debug.h"
#include "core/popups/csRewardRowBase.h"
#include "engine/Engine.h"

namespace {

std::string Field(const Raradivav::JSON::StringMap& map, std::string_view key) {
    const std::string* value = map.Find(key);
    return value ? *value : std::string();
}

} // namespace

csPopup_Get_Reward_List::csPopup_Get_Reward_List() {
    bind("CloseObject", [this] { CloseOnce(); });
}

void csPopup_Get_Reward_List::ShowPopup(csPopupController* popupController,
                                        const std::vector<Raradivav::JSON::StringMap>& rewards) {
    mPopupController = popupController;
    for (int i = 0; i < int(rewards.size()); ++i)
        startRoutine(AddRow(i, rewards[i]));
    // This delay is a literal, so changing mDurationMax or mTimeCurrent does not move it.
    invoke("CloseObject", 5);
}

// The reward is taken by value because the routine is suspended while it waits and may outlive the
// caller's list.
eng::Routine csPopup_Get_Reward_List::AddRow(int index, Raradivav::JSON::StringMap reward) {
    co_await eng::waitSeconds(0.2f * float(index));
    auto* parent = mRewardsParents.get();
    // The sample object is only tested for presence; the copy itself comes from the builder.
    if (!mRewardBaseBuilder || !mRewardBaseObject) {
        Debug::LogError("Reward list without its sample row");
        co_return;
    }
    auto* row = mRewardBaseBuilder(engine(), parent ? parent : gameObject());
    if (!row) co_return;
    row->setActive(true);
    row->setLocalScale({1, 1, 1});
    if (auto* view = row->getComponent<csRewardRowBase>())
        view->ShowGetPopup(Field(reward, "TYPE"), Field(reward, "COUNT"), false, Field(reward, "DESC"));
    else
        Debug::LogError("Reward row without its row component");
}

void csPopup_Get_Reward_List::update() {
    // Tested before the subtraction, so the frame that uses up the time still draws and the close
    // follows at the next update.
    if (!(mTimeCurrent > 0)) {
        CloseOnce();
        return;
    }
    mTimeCurrent -= engine().time().unscaledDeltaTime;
    if (auto* label = mTimerText.get()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", mTimeCurrent);
        label->text = text;
    }
    if (auto* bar = mTimerProgress.get()) bar->SetProgressValue(mTimeCurrent / mDurationMax);
}

void csPopup_Get_Reward_List::CloseOnce() {
    // The countdown and the 5-second timer race; the first one closes.
    if (mClosing) return;
    mClosing = true;
    cancelInvoke("CloseObject");
    CloseObject();
}
