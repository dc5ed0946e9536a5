/*
 * Fills three reward popups as they open: each ShowPopup runs the base ShowPopup first, then
 * writes its arguments or stored player values into the widgets, skipping a widget whose reference
 * is empty. The stored QuitRewardState links two of them: while it is "Y" an offline reward is
 * waiting, and closing csPopup_DailyDia with the month flag set opens csPopup_TimeReward. That
 * popup mails the gems and sets the state to "N", so the next opening finds nothing to give.
 */
#include "social/csRewardNotices.h"

#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMailController.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}

} // namespace

csPopup_DailyDia::csPopup_DailyDia() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_DailyDia::ShowPopup(csPopupController* popups, const csDailyDiaArgs& args) {
    csPopupBase::ShowPopup(popups);
    mIsMonth = args.isMonth;
    SettingPopup(args.title, args.firstName, args.firstValue, args.secondName, args.secondValue,
                 args.secondSprite);
}

void csPopup_DailyDia::SettingPopup(const std::string& title, const std::string& firstName,
                                    const std::string& firstValue, const std::string& secondName,
                                    const std::string& secondValue, const std::string& secondSprite) {
    SetText(mTitleLabel, title);
    SetText(mFirstNameLabel, firstName);
    SetText(mFirstValueLabel, firstValue);
    SetText(mSecondNameLabel, secondName);
    // The colour of the second value follows its icon: exactly "Ui_Icon_Dia" gives light blue, any
    // other sprite name pale yellow.
    const char* colour = secondSprite == "Ui_Icon_Dia" ? "<Color=#50ECFFFF>" : "<Color=#FFEBBDFF>";
    SetText(mSecondValueLabel, colour + secondValue + "</Color>");
    if (auto* sprite = mSecondValueSprite.get()) sprite->sprite = secondSprite;
}

void csPopup_DailyDia::ButtonActionClose() {
    // The reward popup is opened before this one closes. Without the month flag a waiting reward
    // simply stays pending.
    if (mIsMonth && Value("QuitRewardState") == "Y")
        if (auto* popups = GetPopupController()) popups->ShowPopup_TimeReward();
    csPopupBase::CloseObject();
}

void csPopup_GetPurchaseCash::ShowPopup(csPopupController* popups, const csPaymentArgs& args) {
    csPopupBase::ShowPopup(popups);
    SetText(mHonorLabel, args.honor);
    SetText(mGemLabel, args.gem);
    if (auto* top = mTopBoxSprite.get()) top->sprite = "box_" + args.className + "_2";
    if (auto* bottom = mBottomBoxSprite.get()) bottom->sprite = "box_" + args.className + "_1";
    SetText(mBoxCountLabel, args.count);
}

csPopup_TimeReward::csPopup_TimeReward() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_TimeReward::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    if (Value("QuitRewardState") != "Y") {
        csPopupBase::CloseObject();
        return;
    }
    std::string countText = Value("QuitRewardCount");
    // A stored "Count_12" becomes "12", which is parsed, shown and mailed. Text that does not
    // parse yields -1 and so takes the same way out as a negative count, before anything is
    // mailed.
    if (countText.rfind("Count_", 0) == 0) countText.erase(0, 6);
    const int count = csNumberText::ParseInt32Or(countText, -1);
    if (count < 0) {
        // Left pending: the next download may bring a number.
        Debug::LogError("The offline reward's count \"" + countText + "\" is no number");
        csPopupBase::CloseObject();
        return;
    }
    SetText(mGemCountLabel, countText);
    std::string line = LO::UILabelString("Text_1_601");
    // Puts twice the gem count in place of the seven characters of the placeholder, so 12 gems
    // show "24". A text without the placeholder is shown unchanged.
    if (const auto at = line.find("[VALUE]"); at != std::string::npos)
        line.replace(at, 7, std::to_string(2 * count));
    SetText(mTimeLabel, line);
    const std::string text = LO::UILabelString("Text_1_600");
    csMailController::CreateLocalMail(text, text, "Gem", "1", countText, "");
    // Written only after the mail is created; this is the value the check at the top reads on the
    // next opening.
    csPlayerSecure::GetInstance()->SetString("QuitRewardState", "N");
    csPlayerSecure::GetInstance()->SetString(
        "QuitServerTime", "Time_" + std::to_string(csTimerCheckedUtill::GetInstance()->GetTime()));
}
