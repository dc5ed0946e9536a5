/*
 * Shows a 28-day attendance board and mails the day's reward when it has not been received yet.
 * ShowPopup loads the hero list, then CheckLogin reads the attendance total and RefreshList splits
 * it into cycle and day, fills the board and calls ItemGet if the day is open. ItemGet has
 * PlanMails work out every mail before it changes any stored value, then raises the total, sends
 * the mails and uploads. The members mXmlKey and mAgoCount, set in RefreshList, tell ItemGet which
 * table row to pay and which stamp to show.
 */
#include "social/csPopup_Attendance.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "social/csDailyRewards.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
// Replaces the first match only; a text without the marker is left as it is.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}
bool IsCurrency(const std::string& word) {
    return word == "Honor" || word == "Gem" || word == "Gold" || word == "RainBow";
}

} // namespace

csPopup_Attendance::csPopup_Attendance() {
    bind("ButtonActionNotShowToday", [this] { ButtonActionNotShowToday(); });
}

void csPopup_Attendance::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    // Must be filled before CheckLogin, since that call can run all the way to PlanMails, which
    // draws heroes from this list.
    mRandomSSList = csDailyRewards::UnlimitedSSHeroes();
    RefreshState_TodayShow();
    CheckLogin();
}

void csPopup_Attendance::RefreshState_TodayShow() {
    if (auto* tick = mCheckBoxItem.get()) tick->setActive(Value("Popup_Attendance_NotShowToday") == "Y");
}

void csPopup_Attendance::CheckLogin() {
    mCount = csNumberText::ParseInt32Or(
        csCashItemInfoManager::GetInstance()->GetItemCount("User_Attend_Check_Count").ToString(), 0);
    RefreshList();
}

void csPopup_Attendance::RefreshList() {
    // Kept aside because mCount is overwritten with the day just below. A total of 30 gives day 30
    // % 28 = 2, the third day of its cycle as days count from 0.
    const int total = mCount;
    const int cycle = csDailyRewards::AttendCycle(total);
    const int day = total % kDays;
    mCount = day;
    if (auto* title = mTitleLabel.get()) title->text = LO::UILabelString("Text_1_661");
    if (auto* info = mInfoLabel.get()) {
        std::string text = LO::UILabelString("Text_1_662");
        Replace(text, "[VALUE]", std::to_string(cycle));
        info->text = text;
    }
    mXmlKey = std::to_string(cycle) + "_" + std::to_string(day);
    const int ago = csDailyRewards::StoredCount("AgoRewardCount") % kDays;
    // On day 0 a new cycle begins, so no stamp from the cycle before may show.
    mAgoCount = day != 0 ? ago : 0;
    auto* tables = csTableInfoManager::GetInstance();
    for (int i = 0; i < kDays; ++i) {
        if (i < static_cast<int>(mStampObj.size()))
            if (auto* stamp = mStampObj[static_cast<std::size_t>(i)].get())
                stamp->setActive(i < day && i < mAgoCount);
        if (i < static_cast<int>(mCountLabel.size()))
            if (auto* label = mCountLabel[static_cast<std::size_t>(i)].get())
                label->text = tables
                                  ->GetTableData(csTableInfoManager::TABLEKEY_AttendTable,
                                                 std::to_string(cycle) + "_" + std::to_string(i), "Count")
                                  .value_or("");
    }
    // Setting "Ready" before ItemGet keeps the board from closing until ItemGet has settled on
    // "Getting" or "Exit".
    if (Value("User_Attend_Check_Received_Today") != "Y") {
        mGetState = "Ready";
        ItemGet();
    } else {
        mGetState = "Exit";
    }
}

bool csPopup_Attendance::PlanMails(std::vector<Mail>& mails) {
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_AttendTable, mXmlKey);
    const std::string* type = row ? row->Find("Type") : nullptr;
    const std::string* countText = row ? row->Find("Count") : nullptr;
    // A missing or unreadable count becomes -1 and so falls under the same refusal as a negative
    // one. A count of 0 is accepted.
    const int count = countText ? csNumberText::ParseInt32Or(*countText, -1) : -1;
    if (!type || type->empty() || count < 0) {
        Debug::LogError("Attendance row " + mXmlKey + " has no reward type or count; the day stays untaken");
        return false;
    }
    if (IsCurrency(*type)) {
        // A currency goes out as one mail carrying the table's own count text, while other types
        // get one mail per piece.
        mails.push_back({*type, "C", *countText});
        return true;
    }
    auto& random = eng::Engine::current().random();
    // Each piece is drawn on its own, so a count of 3 makes three mails of "1", and the same key
    // may come up twice.
    for (int i = 0; i < count; ++i) {
        std::string key;
        if (*type == "Hero") {
            key = csDailyRewards::Draw(mRandomSSList, random);
        } else {
            const std::string* grade = row->Find("Grade");
            key = grade ? GetItem({*grade}) : std::string();
        }
        if (key.empty()) {
            Debug::LogError("Attendance row " + mXmlKey + " draws from an empty list; the day stays untaken");
            // Mails planned so far stay in the vector, but the caller drops them on false, so a
            // row is paid in full or not at all.
            return false;
        }
        mails.push_back({*type, key, "1"});
    }
    return true;
}

void csPopup_Attendance::ItemGet() {
    // The row is read and checked before the day is marked, so a bad row never eats the reward.
    std::vector<Mail> mails;
    if (!PlanMails(mails)) {
        mGetState = "Exit";
        return;
    }
    // Opened only after the plan has succeeded, and before the first stored value changes.
    csSavePoint save;
    const BigAmount total =
        csCashItemInfoManager::GetInstance()->AddItemCount("User_Attend_Check_Count", BigAmount(1));
    // From here mCount holds the new total and no longer the day. Going from 30 to 31 stores
    // "Count_31", and the next opening reads 31 % 28 = 3, so stamps 0 to 2 show.
    mCount = csNumberText::ParseInt32Or(total.ToString(), 0);
    mGetState = "Getting";
    SetValue("AgoRewardCount", "Count_" + std::to_string(mCount));
    SetValue("User_Attend_Check_Received_Today", "Y");
    Debug::Log("mXmlKey: : " + mXmlKey);
    for (const auto& mail : mails)
        csDailyRewards::SendGiftMail(mail.item, mail.description, mail.count);
    // Today's stamp lands as the day is taken, so the first close press closes the board.
    if (mAgoCount >= 0 && mAgoCount < static_cast<int>(mStampObj.size()))
        csDailyRewards::ShowStamp(mStampObj[static_cast<std::size_t>(mAgoCount)].get(), "Check");
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_701"), 2);
    save.UploadWhole();
}

std::string csPopup_Attendance::GetItem(const std::vector<std::string>& grades) {
    std::vector<std::string> keys;
    // Rows without a key are skipped. If none is left, the draw is made from an empty list, and
    // PlanMails refuses an empty result.
    for (const auto& row : csZavikInAppManager::GetRandomItemList(grades, std::vector<std::string>{"Normal"}))
        if (const std::string* key = row.Find("Key")) keys.push_back(*key);
    return csDailyRewards::Draw(keys, eng::Engine::current().random());
}

void csPopup_Attendance::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "CheckEnd") mGetState = "Exit";
}

void csPopup_Attendance::CloseObject() {
    // Unlike a board that waits for its stamp, this one also closes in "Getting", so a missing
    // "CheckEnd" cannot hold it open. Only an unfinished reward blocks it.
    if (mGetState != "Getting" && mGetState != "Exit") return;
    mGetState = "Exit";
    csPopupBase::CloseObject();
}

void csPopup_Attendance::ButtonActionNotShowToday() {
    // Any stored value other than "Y", an unset one included, turns into "Y" on the first press.
    SetValue("Popup_Attendance_NotShowToday", Value("Popup_Attendance_NotShowToday") == "Y" ? "N" : "Y");
    RefreshState_TodayShow();
}
