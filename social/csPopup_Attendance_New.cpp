/*
 * Shows the new player's seven-gift board and mails the next gift when none has been taken yet for
 * this turn. ShowPopup leads into InitData, which prepares the hero list, reads the stored count,
 * shows earned stamps and calls GetItem if a gift is open. GetItem picks the gift by that count,
 * saves it and stamps the board at once. Every path through InitData ends in "Exit" or "Getting",
 * the two states in which CloseObject agrees to close.
 */
#include "social/csPopup_Attendance_New.h"

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "social/csDailyRewards.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}

} // namespace

csPopup_Attendance_New::csPopup_Attendance_New() {
    bind("ButtonActionNotShowToday", [this] { ButtonActionNotShowToday(); });
}

void csPopup_Attendance_New::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    InitData();
}

void csPopup_Attendance_New::InitData() {
    RefreshState_TodayShow();
    // The list is built once per object. The table is checked first because the fourth gift draws
    // from this list.
    if (mRandomSSList.empty()) {
        if (!csTableInfoManager::GetInstance()->GetTableDataContainer(
                csTableInfoManager::TABLEKEY_TableSoldier)) {
            // Without heroes no gift is made, but the board must still close.
            Debug::LogError("The new player's gifts need the hero table");
            mGetState = "Exit";
            return;
        }
        mRandomSSList = csDailyRewards::UnlimitedSSHeroes();
    }
    mGetCount = csDailyRewards::StoredCount("NewPlayerGetCount");
    if (mGetCount >= kGifts) {
        // All seven were given: nothing more to take, and the count stays.
        mGetState = "Exit";
        // The state must be "Exit" before this call, since CloseObject ignores any other state but
        // "Getting". The popup therefore closes during its own ShowPopup, and a due time reward
        // still opens.
        CloseObject();
        return;
    }
    // Stops at the shorter of the count and the list, so a board with fewer stamps than gifts is
    // no problem.
    for (int i = 0; i < mGetCount && i < static_cast<int>(mStampList.size()); ++i)
        if (auto* stamp = mStampList[static_cast<std::size_t>(i)].get()) stamp->setActive(true);
    if (Value("NewPlayerGetState") != "Y") {
        mGetState = "Ready";
        GetItem();
    } else {
        mGetState = "Exit";
    }
}

void csPopup_Attendance_New::RefreshState_TodayShow() {
    if (auto* tick = mCheckBoxItem.get()) tick->setActive(Value("Popup_Attendance_New_NotShowToday") == "Y");
}

void csPopup_Attendance_New::GetItem() {
    auto& random = eng::Engine::current().random();
    std::string item, description, count = "1";
    // The cases are counted from 0: a stored count of 3 means three gifts were given and picks the
    // fourth, a drawn hero.
    switch (mGetCount) {
    case 0:
        item = "Gold", description = "C", count = "30000";
        break;
    case 1:
        item = "Hero", description = "Hero_47";
        break;
    case 2:
        item = "Item", description = csDailyRewards::RandomItemKey("S", random);
        break;
    case 3:
        item = "Hero", description = csDailyRewards::Draw(mRandomSSList, random);
        break;
    case 4:
        item = "Gem", description = "C", count = "100";
        break;
    case 5:
        item = "Item", description = csDailyRewards::RandomItemKey("SS", random);
        break;
    case 6:
        item = "RainBow", description = "C", count = "60";
        break;
    default:
        mGetState = "Exit";
        return;
    }
    // Checked before anything is stored, so a failed draw leaves count and flag untouched and the
    // same gift is tried again at a later opening.
    if (description.empty()) {
        Debug::LogError("New player gift " + std::to_string(mGetCount) + " draws from an empty list");
        mGetState = "Exit";
        return;
    }
    csSavePoint save;
    csDailyRewards::SendGiftMail(item, description, count);
    // True at count 6, the seventh and last gift, which ends the new-player state.
    if (mGetCount == kGifts - 1) SetValue("NewPlayerState", "N");
    // The stored value runs one ahead, "Count_1" after the first gift, while the member keeps the
    // old number as the index of the stamp shown below.
    SetValue("NewPlayerGetCount", "Count_" + std::to_string(mGetCount + 1));
    SetValue("NewPlayerGetState", "Y");
    save.UploadWhole();
    // The gift's stamp lands as it is taken, so the first close press closes the board.
    if (mGetCount >= 0 && mGetCount < static_cast<int>(mStampList.size()))
        csDailyRewards::ShowStamp(mStampList[static_cast<std::size_t>(mGetCount)].get(), "Check");
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_701"), 2);
    mGetState = "Getting";
}

void csPopup_Attendance_New::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "CheckEnd") mGetState = "Exit";
}

void csPopup_Attendance_New::CloseObject() {
    if (mGetState != "Getting" && mGetState != "Exit") return;
    mGetState = "Exit";
    // The time reward is opened before this popup closes, while the controller is still at hand.
    // Without a controller only the close happens.
    if (Value("QuitRewardState") == "Y")
        if (auto* popups = GetPopupController()) popups->ShowPopup_TimeReward();
    csPopupBase::CloseObject();
}

void csPopup_Attendance_New::ButtonActionNotShowToday() {
    // Uses a key of its own, so the choice made here does not affect the 28-day board.
    SetValue("Popup_Attendance_New_NotShowToday",
             Value("Popup_Attendance_New_NotShowToday") == "Y" ? "N" : "Y");
    RefreshState_TodayShow();
}
