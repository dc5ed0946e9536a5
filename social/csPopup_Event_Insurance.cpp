/*
 * Drives the event pass popups, where a popup has up to four missions of three tiers and each tier
 * offers a default and a bonus reward. A popup's RefreshUI writes the period line and hands each
 * row its mission and tier through SetIndex; the row then reads the event's rules back through its
 * popup. Claims and pass flags are strings in csPlayerSecure, read afresh on each redraw, so what
 * is shown follows what is stored. A purchase comes back through callbacks that set the event's
 * flag and redraw.
 */
#include "social/csPopup_Event_Insurance.h"

#include <algorithm>

#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
// play is true only straight after a claim; a redraw passes false, so a cover opened earlier shows
// without its trigger being fired again.
void OpenCover(const eng::Ref<eng::Animator>& cover, bool shown, bool play) {
    auto* animator = cover.get();
    if (!animator) return;
    animator->gameObject()->setActive(shown);
    if (play) animator->setTrigger("On");
}

} // namespace

// The tier row

csPopup_Event_Insurance_Item::csPopup_Event_Insurance_Item() {
    bind("ButtonActionGetRewardDefault", [this] { ButtonActionGetRewardDefault(); });
    bind("ButtonActionGetRewardBonus", [this] { ButtonActionGetRewardBonus(); });
}

// The popup's Event is virtual, which lets one row class serve the mission pass and the New Year
// alike. Null means no popup or an event without missions.
const csEventPassRules::Event* csPopup_Event_Insurance_Item::Event() const {
    auto* popup = mPopupController.get();
    return popup ? popup->Event() : nullptr;
}

// The missions are numbered 0 to 3. An index outside that, or no event, counts as no progress.
long long csPopup_Event_Insurance_Item::Counter() const {
    const auto* event = Event();
    if (!event || mTypeIndex < 0 || mTypeIndex > 3) return 0;
    return csCashItemInfoManager::GetInstance()
        ->GetItemCount(event->counters[static_cast<std::size_t>(mTypeIndex)])
        .ToInt64();
}

// Tiers run 0 to 2 within a mission. Zero stands for no such tier, and RefreshUI draws nothing for
// it.
int csPopup_Event_Insurance_Item::Need() const {
    const auto* event = Event();
    if (!event || mTypeIndex < 0 || mTypeIndex > 3 || mIndex < 0 || mIndex > 2) return 0;
    return event->needs[static_cast<std::size_t>(mTypeIndex)][static_cast<std::size_t>(mIndex)];
}

void csPopup_Event_Insurance_Item::Toast(const char* key) const {
    auto* popup = mPopupController.get();
    if (auto* popups = popup ? popup->GetPopupController() : nullptr)
        popups->ShowToastMessage(LO::String(key), 2);
}

// The popup and both indices must be set before the redraw, since Event, Counter and Need read
// them.
void csPopup_Event_Insurance_Item::SetIndex(csEventPassPopup* popup, int mission, int tier) {
    mPopupController = eng::Ref<csEventPassPopup>(popup);
    mTypeIndex = mission;
    mIndex = tier;
    RefreshUI();
}

void csPopup_Event_Insurance_Item::RefreshUI() {
    const auto* event = Event();
    const int need = Need();
    // Leaving here also keeps a zero need out of the division for the bar.
    if (!event || need <= 0) return;
    const long long count = Counter();
    if (auto* text = mCountText.get())
        text->text = "(" + std::to_string(count) + "/" + std::to_string(need) +
                     LO::String(event->units[static_cast<std::size_t>(mTypeIndex)]) + ")";
    // The division is done on whole thousandths: 7 of 30 gives 7000 / 30 = 233, a fill of 0.233,
    // while 45 of 30 gives 1.5 and is capped at 1.
    if (auto* bar = mSliderImage.get())
        bar->setFillAmount(std::min(1.0f, static_cast<float>(count * 1000 / need) / 1000.0f));
    const bool reached = count >= need;
    // Any non-empty value under the claim key counts as taken, not just the "Y" written by the
    // claim.
    const bool taken =
        !Value(csEventPassRules::ClaimKey(event->defaultClaimPrefix, mTypeIndex, mIndex)).empty();
    OpenCover(mOpenCoverAnimator_Default, taken, false);
    Show(mEnableBase_Default, !taken && reached);
    // Without the pass only the lock is put on; the bonus cover and its enabled base keep the
    // state they had.
    if (Value(event->passFlag) == "Y") {
        Show(mLockCoverBase_Bonus, false);
        const bool bonusTaken =
            !Value(csEventPassRules::ClaimKey(event->bonusClaimPrefix, mTypeIndex, mIndex)).empty();
        OpenCover(mOpenCoverAnimator_Bonus, bonusTaken, false);
        Show(mEnableBase_Bonus, !bonusTaken && reached);
    } else {
        Show(mLockCoverBase_Bonus, true);
    }
}

void csPopup_Event_Insurance_Item::ButtonActionGetRewardDefault() {
    const auto* event = Event();
    if (!event) return;
    const std::string key = csEventPassRules::ClaimKey(event->defaultClaimPrefix, mTypeIndex, mIndex);
    // Taken is tested before reached, so a tier claimed earlier gives its own toast whatever the
    // counter now says.
    if (!Value(key).empty()) return Toast("Text_1_222");
    if (Counter() < Need()) return Toast("Text_1_221");
    // The claim is stored before the mail goes out, so another press finds the key set and sends
    // no second mail.
    SetValue(key, "Y");
    SendRewardMail(false);
    // These two are changed directly rather than through RefreshUI, because only here should the
    // cover play its opening.
    Show(mEnableBase_Default, false);
    OpenCover(mOpenCoverAnimator_Default, true, true);
}

void csPopup_Event_Insurance_Item::ButtonActionGetRewardBonus() {
    const auto* event = Event();
    if (!event) return;
    // The pass is tested first: without it the press leads to the sale, even on a tier that is not
    // reached.
    if (Value(event->passFlag) != "Y") {
        if (auto* popup = mPopupController.get()) popup->ButtonActionSHowBuyPassPopup();
        return;
    }
    const std::string key = csEventPassRules::ClaimKey(event->bonusClaimPrefix, mTypeIndex, mIndex);
    if (!Value(key).empty()) return Toast("Text_1_222");
    if (Counter() < Need()) return Toast("Text_1_221");
    SetValue(key, "Y");
    SendRewardMail(true);
    Show(mEnableBase_Bonus, false);
    OpenCover(mOpenCoverAnimator_Bonus, true, true);
}

// Neither the progress nor the claim key is tested here, so a caller must have checked both and
// stored the claim.
void csPopup_Event_Insurance_Item::SendRewardMail(bool bonus) {
    const auto* event = Event();
    if (!event) return;
    Toast("Text_1_701");
    csEventPassRules::SendRewardMails(*event, mTypeIndex, mIndex, bonus, eng::Engine::current().random());
}

// The popups

csEventPassPopup::csEventPassPopup() {
    bind("ButtonActionSHowBuyPassPopup", [this] { ButtonActionSHowBuyPassPopup(); });
    bind("ButtonActionBuyPass", [this] { ButtonActionBuyPass(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csEventPassPopup::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    // RefreshUI is virtual, so a popup with parts of its own, such as the New Year's cover, has
    // them drawn on opening too.
    RefreshUI();
}

void csEventPassPopup::RefreshPeriod() {
    // The four keys come as start, end, delayed start and delayed end. A holder of the pass sees
    // the delayed pair (2 and 3), others the plain one (0 and 1).
    const auto keys = PeriodKeys();
    const bool held = Value(PassFlag()) == "Y";
    const std::string start = Value(keys[held ? 2 : 0]);
    const std::string end = Value(keys[held ? 3 : 1]);
    const std::string text = csEventPassRules::PeriodText(start, end);
    if (auto* label = mDateText.get())
        if (!text.empty() || ClearsMissingPeriod()) label->text = text;
}

// The default Lists gives four null pointers, so a popup that has no tier lists, like the
// Christmas one, refreshes its period alone. Short lists and empty references are passed over.
void csEventPassPopup::RefreshUI() {
    RefreshPeriod();
    const auto lists = Lists();
    for (int tier = 0; tier < 3; ++tier)
        for (int mission = 0; mission < 4; ++mission) {
            auto* list = lists[static_cast<std::size_t>(mission)];
            if (!list || tier >= static_cast<int>(list->size())) continue;
            if (auto* row = (*list)[static_cast<std::size_t>(tier)].get()) row->SetIndex(this, mission, tier);
        }
}

void csEventPassPopup::ButtonActionSHowBuyPassPopup() {
    if (Value(PassFlag()) == "Y") {
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_156"), 2);
        return;
    }
    // The price is asked for on each opening of the panel.
    if (auto* price = mPriceText.get())
        price->text = csZavikInAppManager::GetInstance()->GetInAppItemPrice(csEventPassRules::kPassProduct);
    if (auto* panel = mBuyPassPopupBase.get()) panel->setActive(true);
}

void csEventPassPopup::ButtonActionBuyPass() {
    if (ShowsPanelWhileBuying())
        if (auto* panel = mBuyPassPopupBase.get()) panel->setActive(true);
    // The grant sets the mission pass's flag alone; the pass bought here must be this event's too.
    const std::string flag = PassFlag();
    eng::Ref<csEventPassPopup> self(this);
    csZavikInAppManager::GetInstance()->BuyProduct(csEventPassRules::kPassProduct,
                                                   [flag, self](bool granted) {
                                                       if (!granted) return;
                                                       // The flag was copied as a string and is stored
                                                       // before the popup is looked at, so the pass counts
                                                       // even when the popup is gone. The redraw needs the
                                                       // flag already in place.
                                                       SetValue(flag, "Y");
                                                       if (auto* popup = self.get()) popup->RefreshUI();
                                                   });
}

// The product id is ignored: any purchase announced while the popup listens hides the panel and
// redraws.
void csEventPassPopup::RefreshOnPurchase(const std::string&) {
    if (auto* panel = mBuyPassPopupBase.get()) panel->setActive(false);
    RefreshUI();
}

// Closes one layer at a time: an open pass panel first, the popup itself on the next press. The
// back key takes the same path.
void csEventPassPopup::ButtonActionClose() {
    if (auto* panel = mBuyPassPopupBase.get(); panel && panel->activeSelf()) {
        panel->setActive(false);
        return;
    }
    CloseObject();
}

void csEventPassPopup::CustomOnEnable() {
    eng::Ref<csEventPassPopup> self(this);
    // The token is kept because CustomOnDisable needs it to remove this listener.
    mPurchaseToken =
        csZavikInAppManager::GetInstance()->OnRefreshOnPurchase.add([self](const std::string& id) {
            if (auto* popup = self.get()) popup->RefreshOnPurchase(id);
        });
}

void csEventPassPopup::CustomOnDisable() {
    if (mPurchaseToken) csZavikInAppManager::GetInstance()->OnRefreshOnPurchase.remove(mPurchaseToken);
    // Zero means not listening, so a second disable removes nothing.
    mPurchaseToken = 0;
}

// The order is the one RefreshPeriod indexes by; swapping the pairs would show holders the wrong
// period.
std::array<const char*, 4> csPopup_Event_Insurance::PeriodKeys() const {
    const auto& event = csEventPassRules::MissionPass();
    return {event.start, event.end, event.delayStart, event.delayEnd};
}

csPopup_Event_Newyear::csPopup_Event_Newyear() {
    bind("ButtonActionShowPixiePopup", [this] { ButtonActionShowPixiePopup(); });
}

void csPopup_Event_Newyear::RefreshUI() {
    csEventPassPopup::RefreshUI();
    // Drawn on every refresh, so the cover also appears right after a purchase. The key must stay
    // the same as PassFlag's.
    if (auto* cover = mBuyClosedBase.get()) cover->setActive(Value("IsBuyNewYearEventPass") == "Y");
}

void csPopup_Event_Newyear::ButtonActionShowPixiePopup() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_Event_Pixie();
}

std::array<const char*, 4> csPopup_Event_Newyear::PeriodKeys() const {
    const auto& event = csEventPassRules::NewYear();
    return {event.start, event.end, event.delayStart, event.delayEnd};
}

csPopup_Event_Xmas::csPopup_Event_Xmas() {
    bind("ButtonActionShowPixiePopup", [this] { ButtonActionShowPixiePopup(); });
}

void csPopup_Event_Xmas::ButtonActionShowPixiePopup() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_Event_Pixie();
}

// Event is null for this popup, so the keys are written out here, in the same order as the others.
std::array<const char*, 4> csPopup_Event_Xmas::PeriodKeys() const {
    return {"GAME_EVENT_XMAS_EVENT_START", "GAME_EVENT_XMAS_EVENT_END", "GAME_EVENT_XMAS_DELAY_EVENT_START",
            "GAME_EVENT_XMAS_DELAY_EVENT_END"};
}
