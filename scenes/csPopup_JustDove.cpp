/*
 * Sells an early call of the black dove for gems or honor and counts down the time left until it
 * would come. CustomOnEnable takes the elapsed time from the clock, fixes both prices and starts
 * the countdown, which ShowTime and TimeInvoke keep going by calling each other once a second.
 * Either button pays first and then ends in CallDove, which resets the dove's timing, marks it as
 * due and closes the popup.
 */
#include "scenes/csPopup_JustDove.h"

#include <cmath>

#include "battle/flow/csMainGameController.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Engine.h"
#include "scenes/csDoveRules.h"
#include "scenes/csNewdealRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csReward.h"

namespace {

using Wallet = links::CashWallet;
using csSecureText::SetValue;
using eng::Engine;
using eng::SceneObject;

void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

} // namespace

csPopup_JustDove::csPopup_JustDove() {
    bind("ButtonActionGem", [this] { ButtonActionGem(); });
    bind("ButtonActionHonor", [this] { ButtonActionHonor(); });
    bind("TimeInvoke", [this] { TimeInvoke(); });
}

void csPopup_JustDove::CustomOnEnable() {
    auto* clock = csTimerCheckedUtill::GetInstance();
    // The clock is read only here; from then on TimeInvoke adds one to mElapsed per tick, so
    // enabling the popup again is what brings it back in line.
    mElapsed = static_cast<std::int64_t>(clock->GetTime()) - clock->GetDoveStartTime();
    mLength = clock->GetDoveEndTime();
    // Drops a tick left over from an earlier enable; otherwise two chains would run and the
    // countdown would go at double speed.
    cancelInvoke("TimeInvoke");
    ShowTime();

    const std::int32_t pay = csNewdealRules::YearPay();
    // The prices are kept in members so that the buttons charge the same amounts the labels show.
    mGemPrice = csDoveRules::CallGemPrice(pay);
    mHonorPrice = csDoveRules::CallHonorPrice(
        csCashItemInfoManager::GetInstance()->GetItemCount("BlackDoveCreateHonorCount").ToInt64());
    Write(mGemPriceLabel, std::to_string(mGemPrice));
    Write(mHonorPriceLabel, std::to_string(mHonorPrice));
    // From kHighPay upwards the honor call is not offered. The sprite sits on the button's own
    // object, so deactivating that object hides the label and price as well.
    if (pay >= csNewdealRules::kHighPay) {
        if (auto* sprite = mHonorButtonSprite.get()) {
            sprite->sprite = "Ui_Button_Popup_01";
            sprite->gameObject()->setActive(false);
        }
    }
    Write(mYearLabel, csNewdealRules::YearPayText(pay));
    // Dividing by 365.0 keeps the fraction for floor to drop: a pay of 4000 is about 10.96 a day
    // and shows 10.
    Write(mDayLabel, std::to_string(static_cast<std::int64_t>(std::floor(pay / 365.0))));
}

void csPopup_JustDove::ShowTime() {
    const std::int64_t left = mLength - mElapsed;
    Write(mTimeLabel, csDoveRules::CountdownText(left));
    // Each call schedules just one more tick, so the chain ends by itself once the time left
    // reaches 0. With length 600 and 590 elapsed, ten more ticks follow.
    if (left > 0) invoke("TimeInvoke", 1);
}

void csPopup_JustDove::TimeInvoke() {
    ++mElapsed;
    ShowTime();
}

void csPopup_JustDove::ButtonActionGem() {
    // The network is checked before Pay, so a failed check costs no gems.
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    if (!csReward{"Gem", "", std::to_string(mGemPrice), ""}.Pay()) return;
    SetValue("BlackDoveCreateType", "Gem");
    CallDove();
}

void csPopup_JustDove::ButtonActionHonor() {
    if (!csReward{"Honor", "", std::to_string(mHonorPrice), ""}.Pay()) return;
    // The count rises only after a successful payment. It feeds CallHonorPrice, so it bears on the
    // price worked out the next time the popup is enabled.
    csCashItemInfoManager::GetInstance()->AddItemCount("BlackDoveCreateHonorCount", BigAmount(1));
    SetValue("BlackDoveCreateType", "Honor");
    CallDove();
}

// Callers must have taken the payment already, as nothing is checked here. The start time is reset
// both in the store and in the clock object, so the two agree. The "Y" state is written whether or
// not a battle is running; with one, the dove is also created at once.
void csPopup_JustDove::CallDove() {
    SetValue("DoveStartServerTime", "Time_0");
    auto* clock = csTimerCheckedUtill::GetInstance();
    clock->mDoveStartTime = 0;
    clock->mDoveCreateTime = 0;
    SetValue("BlackDoveCreateState", "Y");
    if (auto* battle = csMainGameController::GetInstance()) battle->BlackDoveCreate();
    CloseObject();
}

namespace {

using csTemplateParts::Button;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;

SceneObject* BuildJustDove(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_JustDove::kTemplateName);
    auto* call = root->addComponent<csPopup_JustDove>();
    KeyLabel(engine, root, "Title", "JustDove_Title");
    call->mTimeLabel = Label(engine, root, "Time");
    call->mYearLabel = Label(engine, root, "YearPay");
    call->mDayLabel = Label(engine, root, "DayPay");
    auto* gem = Button(engine, root, "Button_Gem", call, "ButtonActionGem")->gameObject();
    KeyLabel(engine, gem, "Label", "JustDove_Gem");
    call->mGemPriceLabel = Label(engine, gem, "Price");
    auto* honor = Button(engine, root, "Button_Honor", call, "ButtonActionHonor")->gameObject();
    // Added to the button object itself rather than to a child, which CustomOnEnable relies on to
    // hide the whole button.
    call->mHonorButtonSprite = honor->addComponent<eng::Image>("Ui_Button_Popup_02");
    KeyLabel(engine, honor, "Label", "JustDove_Honor");
    call->mHonorPriceLabel = Label(engine, honor, "Price");
    KeyLabel(engine, Button(engine, root, "Button_Close", call, "ButtonActionEscape")->gameObject(), "Label",
             "JustDove_Close");
    return root;
}

} // namespace

void csPopup_JustDove::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildJustDove);
}
