/*
 * Runs a pay negotiation: the player sees the current and offered pay, may raise the offered rate,
 * and signs to make the offer the new pay. Honor, gems or a watched video buy a raise; each path
 * sets mDealState and starts two timers, whose handlers DealState and DealEnd show the mark and
 * then settle the result. mRate carries the offer between these steps, and ButtonActionShow leads
 * from a result panel back to the offer. Signing stores the new pay and starts the dove countdown.
 */
#include "scenes/csPopup_Newdeal.h"

#include "core/assets/csBGMManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csNewdealRules.h"
#include "state/clock/csLocalPushManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csReward.h"

namespace {

using Wallet = links::CashWallet;
using csSecureText::SetValue;
using eng::Engine;
using eng::SceneObject;
namespace rules = csNewdealRules;

std::int32_t DealCount() {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("DealCount"));
}

void Show(const eng::Ref<SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

std::string Read(const eng::Ref<eng::Label>& label) {
    auto* l = label.get();
    return l ? l->text : std::string();
}

std::string PercentText(float rate) {
    std::string text = LO::String("Text_1_39");
    const std::string value = std::to_string(rules::Percent(rate));
    // Only the first mark is replaced; a text without one is shown unchanged.
    if (const auto at = text.find("[VALUE]"); at != std::string::npos) text.replace(at, 7, value);
    return text;
}

bool NetworkUp() {
    return csTimerCheckedUtill::GetInstance()->CheckNetwork();
}

} // namespace

csPopup_Newdeal::csPopup_Newdeal() {
    // These names are the link to the methods: BuildNewdeal gives them to the buttons and
    // StartTimers to invoke, so a name changed here must change there too.
    bind("ButtonActionNormalDeal", [this] { ButtonActionNormalDeal(); });
    bind("ButtonActionNormalDeal_AD", [this] { ButtonActionNormalDeal_AD(); });
    bind("ButtonActionGemDeal", [this] { ButtonActionGemDeal(); });
    bind("ButtonActionSign", [this] { ButtonActionSign(); });
    bind("ButtonActionShow", [this] { ButtonActionShow(); });
    bind("ButtonActionTwitter", [this] { ButtonActionTwitter(); });
    bind("CloseObject", [this] { CloseObject(); });
    bind("DealState", [this] { DealState(); });
    bind("DealEnd", [this] { DealEnd(); });
}

void csPopup_Newdeal::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    // The rate must be set before RefreshLabels, which works out the offered pay from it.
    mRate = rules::StartRate(rules::YearPay());
    RefreshLabels();
    auto* ads = csVexoAdsController::GetVexoAdsController();
    // The video button shows only if a video is ready at opening; the press checks again, as that
    // may have changed by then.
    Show(mVideoButtonObj, ads && ads->IsReady());
}

void csPopup_Newdeal::RefreshLabels() {
    const std::int32_t pay = rules::YearPay();
    // The next pay is counted in units of ten thousand. The year text takes the units, while the
    // day text needs the whole amount: 250 units are passed on as 2500000.
    const std::int64_t next = rules::NextPayUnits(pay, mRate);
    Write(mYearLabel, rules::YearPayText(pay));
    Write(mDayLabel, rules::DayPayText(pay));
    Write(mNextYearLabel, rules::NextYearPayText(next));
    Write(mNextDayLabel, rules::DayPayText(next * 10000));
    Write(mRateLabel, rules::RateText(mRate));
    // The prices are kept in members because the deal buttons charge these same values, so the
    // player pays what the labels show. They depend on the deal count and are worked out again on
    // each return to the offer.
    mHonorPrice = rules::HonorPrice(pay, DealCount());
    mGemPrice = rules::GemPrice(pay, DealCount());
    Write(mHonorPriceLabel, std::to_string(mHonorPrice));
    Write(mGemPriceLabel, std::to_string(mGemPrice));
}

void csPopup_Newdeal::Toast(const std::string& key) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString(key), 2);
}

void csPopup_Newdeal::ShowWaiting() {
    Show(mOfferObj, false);
    Show(mFailObj, false);
    Show(mSignObj, false);
    Show(mWaitObj, true);
}

void csPopup_Newdeal::StartTimers() {
    invoke("DealState", kMarkSeconds);
    invoke("DealEnd", kEndSeconds);
}

void csPopup_Newdeal::HonorOrVideoRaise() {
    const std::int32_t pay = rules::YearPay();
    // From kHighPay on there is no draw and the step is always 1; below it the step is drawn from
    // 1 upwards. HonorRaise builds on the current mRate, so raises add to what was reached before.
    const int u = pay < rules::kHighPay ? engine().random().range(1, 6) : 1;
    mRate = rules::HonorRaise(mRate, pay, u);
}

void csPopup_Newdeal::ButtonActionNormalDeal() {
    // Without a network the press ends here, before any price is taken.
    if (!NetworkUp()) return;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // The save point is created before the payment and uploaded after the roll, so it spans both.
    // A refused payment returns without an upload.
    csSavePoint save;
    if (!csReward{"Honor", "", std::to_string(mHonorPrice), ""}.Pay()) {
        Toast("Text_1_128");
        return;
    }
    // CloseObject is blocked from here until DealEnd. This follows the payment, so a refused one
    // leaves the popup free to close.
    mIsCloseState = false;
    ShowWaiting();
    // A draw of 70 or more fails: 69 still raises the rate, 70 does not. The honor is spent either
    // way, and a failure leaves mRate as it was.
    if (engine().random().range(0, 100) >= 70) {
        mDealState = "Fail";
    } else {
        Show(mRollMarkObj[0], true);
        HonorOrVideoRaise();
        mDealState = "VerySuccess";
    }
    StartTimers();
    save.UploadWhole();
}

void csPopup_Newdeal::ButtonActionNormalDeal_AD() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (!NetworkUp()) return;
    auto* ads = csVexoAdsController::GetVexoAdsController();
    if (!ads || !ads->IsReady()) {
        Toast("Text_1_2245");
        return;
    }
    // The answer comes after the video, when the popup may be gone. The callback therefore holds a
    // reference and checks it instead of using this.
    eng::Ref<csPopup_Newdeal> self(this);
    ads->ShowAD([self](bool watched) {
        auto* screen = self.get();
        // A video not watched to the callback's satisfaction changes nothing. A watched one always
        // gets the raise, without the chance of failure that the honor deal has.
        if (!screen || !watched) return;
        screen->mIsCloseState = false;
        screen->ShowWaiting();
        Show(screen->mRollMarkObj[0], true);
        screen->HonorOrVideoRaise();
        screen->mDealState = "VerySuccess";
        csSavePoint save;
        screen->StartTimers();
        save.UploadWhole();
    });
}

void csPopup_Newdeal::ButtonActionGemDeal() {
    if (!NetworkUp()) return;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // This check only spares the player a question they could not afford to answer with yes; the
    // gems are taken later, in GemDealYes.
    if (csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Wallet::CashStateType_GEM) <
        BigAmount(mGemPrice)) {
        Toast("Text_1_127");
        return;
    }
    auto* popups = GetPopupController();
    if (!popups) return;
    eng::Ref<csPopup_Newdeal> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* screen = self.get(); screen && yes) screen->Listener("GemDealYes");
        },
        LO::UILabelString("Text_1_360"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

void csPopup_Newdeal::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "GemDealYes") GemDealYes();
}

void csPopup_Newdeal::GemDealYes() {
    if (!NetworkUp()) return;
    // The balance is taken again at the yes: a wallet that fell short meanwhile rolls nothing.
    if (!csReward{"Gem", "", std::to_string(mGemPrice), ""}.Pay()) {
        Toast("Text_1_127");
        return;
    }
    Show(mRollMarkObj[1], true);
    mIsCloseState = false;
    ShowWaiting();
    const std::int32_t pay = rules::YearPay();
    // Gems get higher steps than honor or video: the draw starts at 3 instead of 1, and from
    // kHighPay on the fixed step is 2 instead of 1. There is no failing draw here.
    const int u = pay >= rules::kHighPay ? 2 : engine().random().range(3, 6);
    mRate = rules::GemRaise(mRate, pay, u);
    mDealState = "VerySuccess";
    StartTimers();
}

void csPopup_Newdeal::ButtonActionSign() {
    // Signing reuses the waiting panel without its caption; ButtonActionShow turns the caption on
    // again for the next roll.
    Show(mWaitCaptionObj, false);
    Show(mWaitObj, true);
    Show(mOfferObj, false);
    mDealState = "Success";
    StartTimers();
}

void csPopup_Newdeal::DealState() {
    // Only "Fail" gets the fail mark; a signing and a raise share the success mark.
    Show(mDealState == "Fail" ? mFailMarkObj : mSuccessMarkObj, true);
}

void csPopup_Newdeal::DealEnd() {
    const std::int32_t deals = DealCount();
    Show(mWaitObj, false);
    if (mDealState == "Success") {
        csBGMManager::PlayEffect("Sound_0_04_success");
        // The count is widened to 64 bits before the addition, so the largest 32-bit count does
        // not overflow. Both a signing and a raise add one, which enters the prices at the next
        // refresh.
        SetValue("DealCount", "Count_" + std::to_string(static_cast<std::int64_t>(deals) + 1));
        Show(mSignObj, true);
        // The old pay is copied from the offer's labels, which keep their text while hidden and
        // have not been refreshed since the offer was shown.
        Write(mSignLabel[0], Read(mYearLabel));
        Write(mSignLabel[1], Read(mDayLabel));
        // The new pay is worked out before "YearDrovel" is overwritten below, so the raise applies
        // to the old pay. With 120 units, 1200000 is stored.
        const std::int64_t units = rules::NextPayUnits(rules::YearPay(), mRate);
        Write(mSignLabel[2], rules::NextYearPayText(units));
        const std::int64_t newPay = units * 10000;
        Write(mSignLabel[3], rules::DayPayText(newPay));
        csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(newPay));
        SetValue("CurrentYear", Read(mSignLabel[0]));
        SetValue("NextYear", Read(mSignLabel[2]));
        SetValue("YearPer", "Per_" + std::to_string(rules::Percent(mRate)));
        Write(mPercentLabel[0], PercentText(mRate));
        // Only a signing starts the countdown; a raise merely improves the offer.
        StartDoveCountdown(newPay);
    } else if (mDealState == "VerySuccess") {
        csBGMManager::PlayEffect("Sound_0_06_great_success");
        SetValue("DealCount", "Count_" + std::to_string(static_cast<std::int64_t>(deals) + 1));
        Show(mRaiseObj, true);
        Write(mPercentLabel[1], PercentText(mRate));
    } else {
        // A failed roll is not a finished raise: the count stays.
        csBGMManager::PlayEffect("Sound_0_05_fail");
        Show(mFailObj, true);
    }
    // Every outcome, a failure included, lets the popup close again.
    mIsCloseState = true;
}

void csPopup_Newdeal::StartDoveCountdown(std::int64_t newPay) {
    auto* clock = csTimerCheckedUtill::GetInstance();
    // The time is read once, so the stored start and the one given to the running clock cannot
    // differ.
    const std::int32_t now = clock->GetTime();
    SetValue("DoveStartServerTime", "Time_" + std::to_string(now));
    const std::int32_t delay = rules::DoveDelaySeconds(newPay);
    Debug::Log("알림 :" + std::to_string(delay) + "초 뒤에 비둘기가 찾아옵니다.");
    SetValue("BlackDoveCreateType", "NULL");
    auto* push = csLocalPushManager::GetInstance();
    // The notice of an earlier countdown is cleared under the same id first, so that it does not
    // come beside the new one.
    push->ClearPush(kDovePushId);
    push->RegistPush(LO::String("Text_1_2237"), LO::String("Text_1_272"), static_cast<float>(delay),
                     kDovePushId);
    SetValue("DoevCreateTime", "Time_" + std::to_string(delay));
    // The clock object gets the same start and length as the stored values, which keeps the
    // running countdown in step with the saved one.
    clock->mDoveStartTime = now;
    clock->mDoveCreateTime = delay;
    SetValue("BlackDoveCreateState", "N");
}

void csPopup_Newdeal::ButtonActionShow() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    Show(mOfferObj, true);
    // The marks sit inside the waiting panel and keep their own visibility when it hides. Without
    // being hidden here, a mark from the last roll would show again as soon as the next wait
    // begins.
    for (const auto* hidden : {&mWaitObj, &mSuccessMarkObj, &mFailMarkObj, &mFailObj, &mSignObj, &mRaiseObj,
                               &mRollMarkObj[0], &mRollMarkObj[1]})
        Show(*hidden, false);
    Show(mWaitCaptionObj, true);
    // The rate is left alone, so a raise just won appears in the offer, while the prices follow
    // the new deal count.
    RefreshLabels();
}

void csPopup_Newdeal::CloseObject() {
    // While a paid or watched roll is running the press is ignored, so the popup cannot close
    // before DealEnd has settled it.
    if (!mIsCloseState) return;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    csPopupBase::CloseObject();
}

namespace {

using csTemplateParts::Button;
using csTemplateParts::Hidden;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;

SceneObject* Object(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent);
}

SceneObject* BuildNewdeal(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Newdeal::kTemplateName);
    auto* deal = root->addComponent<csPopup_Newdeal>();
    KeyLabel(engine, root, "Title", "Newdeal_Title");

    auto* offer = Object(engine, root, "Offer");
    deal->mOfferObj = offer;
    deal->mYearLabel = Label(engine, offer, "YearPay");
    deal->mDayLabel = Label(engine, offer, "DayPay");
    deal->mNextYearLabel = Label(engine, offer, "NextYearPay");
    deal->mNextDayLabel = Label(engine, offer, "NextDayPay");
    deal->mRateLabel = Label(engine, offer, "Rate");
    auto* honor = Button(engine, offer, "Button_HonorDeal", deal, "ButtonActionNormalDeal")->gameObject();
    KeyLabel(engine, honor, "Label", "Newdeal_HonorDeal");
    deal->mHonorPriceLabel = Label(engine, honor, "Price");
    auto* gem = Button(engine, offer, "Button_GemDeal", deal, "ButtonActionGemDeal")->gameObject();
    KeyLabel(engine, gem, "Label", "Newdeal_GemDeal");
    deal->mGemPriceLabel = Label(engine, gem, "Price");
    auto* video = Button(engine, offer, "Button_VideoDeal", deal, "ButtonActionNormalDeal_AD")->gameObject();
    KeyLabel(engine, video, "Label", "Newdeal_VideoDeal");
    deal->mVideoButtonObj = video;
    KeyLabel(engine, Button(engine, offer, "Button_Sign", deal, "ButtonActionSign")->gameObject(), "Label",
             "Newdeal_Sign");

    auto* wait = Hidden(engine, root, "Waiting");
    deal->mWaitObj = wait;
    deal->mWaitCaptionObj = Object(engine, wait, "Caption");
    KeyLabel(engine, deal->mWaitCaptionObj.get(), "Label", "Newdeal_Waiting");
    deal->mSuccessMarkObj = Hidden(engine, wait, "SuccessMark");
    deal->mFailMarkObj = Hidden(engine, wait, "FailMark");
    // Index 0 marks a roll by honor or video, index 1 a roll by gems.
    deal->mRollMarkObj[0] = Hidden(engine, wait, "RollMark_0");
    deal->mRollMarkObj[1] = Hidden(engine, wait, "RollMark_1");

    auto* fail = Hidden(engine, root, "Fail");
    deal->mFailObj = fail;
    KeyLabel(engine, fail, "Label", "Newdeal_Fail");
    KeyLabel(engine, Button(engine, fail, "Button_Back", deal, "ButtonActionShow")->gameObject(), "Label",
             "Newdeal_Back");

    auto* sign = Hidden(engine, root, "Signed");
    deal->mSignObj = sign;
    // The order must match the indexes DealEnd writes: 0 and 1 take the old year and day pay, 2
    // and 3 the new ones.
    const char* signNames[4] = {"OldYearPay", "OldDayPay", "NewYearPay", "NewDayPay"};
    for (int i = 0; i < 4; ++i)
        deal->mSignLabel[i] = Label(engine, sign, signNames[i]);
    deal->mPercentLabel[0] = Label(engine, sign, "Percent");
    KeyLabel(engine, Button(engine, sign, "Button_Back", deal, "ButtonActionShow")->gameObject(), "Label",
             "Newdeal_Back");
    Button(engine, sign, "Button_Share", deal, "ButtonActionTwitter");

    auto* raise = Hidden(engine, root, "Raised");
    deal->mRaiseObj = raise;
    // Index 1 belongs to the raise panel and index 0 to the signed panel; DealEnd writes only the
    // one it shows.
    deal->mPercentLabel[1] = Label(engine, raise, "Percent");
    KeyLabel(engine, Button(engine, raise, "Button_Back", deal, "ButtonActionShow")->gameObject(), "Label",
             "Newdeal_Back");

    KeyLabel(engine, Button(engine, root, "Button_Close", deal, "CloseObject")->gameObject(), "Label",
             "Newdeal_Close");
    // The panels share the middle of the screen; only one shows at a time.
    for (auto* panel : {offer, wait, fail, sign, raise})
        csTemplateParts::Place(panel, {0.5f, 0.5f}, {700, 560}, {640, 50}, {0, -56});
    return root;
}

} // namespace

void csPopup_Newdeal::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildNewdeal);
}
