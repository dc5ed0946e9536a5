/*
 * Runs the recruit screen: a row of hero cards that can be turned over and bought, refilled when a
 * timed window ends. The cards, their flags and the window's times live in the secure player data,
 * so they outlast the screen. ShowHeroBuy is the central redraw: it checks the window first, which
 * may roll new heroes through TimeReset and ListReset, then fills the cards from the stored
 * numbers. Buttons mostly pass through Listener, which checks the network and asks before a
 * purchase; mHeroBuyIndex carries the chosen slot from the press to HeroBuyYes.
 */
#include "heroes/csPopup_HeroRecruit.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/scene/SceneRoots.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "core/text/csStringNumberConverter.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csHeroScreenArt.h"
#include "heroes/csHeroScreenLinks.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/server/csZavikFireBaseAnalytics.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Kind = links::CashWallet::CashStateType;
using csHeroGrowth::Cell;
using csHeroGrowth::IntCell;

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
csCashItemInfoManager* Wallet() {
    return csCashItemInfoManager::GetInstance();
}

/// The text after a stored value's prefix ("Time_", "Index_"); the text itself without one.
std::string Unprefixed(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 tests the start of the text only: "Index_19" gives "19",
    // while a plain "19" comes back unchanged.
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}
// "Time_5400" gives 5400; a missing or unreadable value gives 0, which the window code treats as
// no time.
int TimeValue(const std::string& key) {
    return csNumberText::ParseInt32Or(Unprefixed(Value(key), "Time_"), 0);
}
std::string TimeText(std::int64_t seconds) {
    return "Time_" + std::to_string(seconds);
}

std::string Slot(const char* key, int slot) {
    return key + std::to_string(slot);
}

// For widgets, the object that carries them is switched, not the widget itself. A Ref to a
// SceneObject picks the plain overload below instead.
template <class T> void Show(const eng::Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) target->gameObject()->setActive(active);
}
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* target = ref.get()) target->setActive(active);
}
void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}
void SetInteractable(const eng::Ref<eng::Button>& ref, bool on) {
    if (auto* button = ref.get()) button->interactable = on;
}

using csHeroScreenArt::SynergySprite;

// A type outside the three listed ones is returned as it is and used as the sprite name.
std::string PriceSprite(const std::string& priceType) {
    if (priceType == "HONOR") return "Reword_popup_";
    if (priceType == "ZEM") return "Ui_Icon_Dia";
    if (priceType == "RainBow") return "Ui_Icon_Rainbow";
    return priceType;
}

const csTableRow* SoldierRow(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                           heroKey);
}

// Missing info, a missing entry and unreadable text all give -1, which the callers that index by
// slot test for.
int ResultIndex(const csInfoMap* info) {
    if (!info) return -1;
    auto it = info->find("RESULT");
    return it == info->end() ? -1 : csNumberText::ParseInt32Or(it->second, -1);
}

} // namespace

csPopup_HeroRecruit::csPopup_HeroRecruit() {
    // IngTimer and ProgressUp are bound for invoke(), which calls them by these names; the texts
    // must match those used there.
    bind("IngTimer", [this] { IngTimer(); });
    bind("ProgressUp", [this] { ProgressUp(); });
    bind("ButtonActionShowSelectPage", [this] { ButtonActionShowSelectPage(); });
    bind("ButtonActionShowRandomPage", [this] { ButtonActionShowRandomPage(); });
    bind("ButtonActionListReset", [this] { ButtonActionListReset(); });
    bind("ButtonActionRefres_AD", [this] { ButtonActionRefres_AD(); });
    bind("ButtonAction_Help_Info", [this] { ButtonAction_Help_Info(); });
    bind("ButtonAction_Close_Help_Info", [this] { ButtonAction_Close_Help_Info(); });
    bind("AnimationReset", [this] { AnimationReset(); });
    bind("ButtonActionClose_Custom", [this] { ButtonActionClose_Custom(); });
    bind("ButtonActionBuyPopupClose", [this] { ButtonActionBuyPopupClose(); });
    // The random page's info panel, which the close action hides first.
    bind("ShowRandomGetHeroInfo", [this] { Show(mRandomGetHeroInfoBase, true); });
    bind("ButtonAction_Recruit_Percent", [this] { ButtonAction_Recruit_Percent(); });
    bind("ButtonActionHow_GetTicket", [this] { ButtonActionHow_GetTicket(); });
    bind("ButtonActionUseMileage_L", [this] { ButtonActionUseMileage_L(); });
    bind("ButtonActionUseMileage_LH", [this] { ButtonActionUseMileage_LH(); });
    // These buttons send their slot as text. Unreadable text becomes -1, so a handler must check
    // the range before it indexes the per-slot arrays.
    auto slotMethod = [this](const char* name, void (csPopup_HeroRecruit::*method)(int)) {
        bindText(name, [this, method](const std::string& slot) {
            (this->*method)(csNumberText::ParseInt32Or(slot, -1));
        });
    };
    slotMethod("ButtonActionCheck", &csPopup_HeroRecruit::ButtonActionCheck);
    slotMethod("ButtonActionBuySlot", &csPopup_HeroRecruit::ButtonActionBuySlot);
    slotMethod("ButtonActionBuy", &csPopup_HeroRecruit::ButtonActionBuy);
    slotMethod("ButtonActionShowInfo", &csPopup_HeroRecruit::ButtonActionShowInfo);
    slotMethod("ButtonActionGetRandomHero_Gem", &csPopup_HeroRecruit::ButtonActionGetRandomHero_Gem);
    slotMethod("ButtonActionGetRandomHero_Ticket", &csPopup_HeroRecruit::ButtonActionGetRandomHero_Ticket);
}

// Any stored value other than "Y", including none at all, means the tutorial is still running.
bool csPopup_HeroRecruit::TutorialDone() const {
    return Value("TutorialSate") == "Y";
}

// Nothing stored means the 3 slots a player starts with, and "Count_4" gives 4. The result is held
// between 0 and kSlots because loops use it as a bound for the per-slot arrays.
int csPopup_HeroRecruit::SlotCount() const {
    const std::string stored = Value("HeroBuySlotCount");
    if (stored.empty()) return 3;
    const int count = csNumberText::ParseInt32Or(Unprefixed(stored, "Count_"), 3);
    return count < 0 ? 0 : (count > kSlots ? kSlots : count);
}

void csPopup_HeroRecruit::Toast(const std::string& text) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(text, 2.0f);
}

void csPopup_HeroRecruit::SetTrigger(const std::string& trigger) {
    if (auto* anim = mPanelAnim.get()) anim->setTrigger(trigger);
}

// ---- Opening, pages, closing ----

void csPopup_HeroRecruit::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    ShowHeroBuy();
    // Remembers which animation is playing. The opening and the closing one both end with the tag
    // "CloseExit_END", and Listener tells them apart by this value.
    mAnimationType = "Open";
    SetTrigger("Open");
    if (!TutorialDone()) {
        if (auto* guide = links::HeroScreenScenes::Guide()) {
            // Not every guide takes part in recruiting, so the screen is handed over only to one
            // of the matching type; the empty tag goes to any guide.
            if (auto* keeper = dynamic_cast<links::RecruitTutorialGuide*>(guide))
                keeper->SetHeroBuyController(this);
            guide->Listener("");
        }
    }
    // The ticket part is refreshed only where the screen has its count label.
    if (mTicketCountText) {
        RefreshTicketCount();
        RefreshRandomGetHeroTab();
        RefreshTicketMileageSlider();
    }
    RefreshLevelText();
}

void csPopup_HeroRecruit::CustomOnEnable() {
    ListReset();
    ShowHeroBuy();
    RefreshSlotBuyPrice();
}

void csPopup_HeroRecruit::ButtonActionShowSelectPage() {
    Show(mSelectRecruitBase, true);
    Show(mRandomRecruitBase, false);
    // A cover lies on each open card that has not been turned over, that is, whose
    // "IsCheckedSlot_" value is empty.
    for (int i = 0; i < kSlots; ++i)
        if (Value(Slot("HeroBuySlotOpen_", i)) == "Y")
            Show(mCoverAnimatorList[i], Value(Slot("IsCheckedSlot_", i)).empty());
}

void csPopup_HeroRecruit::ButtonActionShowRandomPage() {
    Show(mSelectRecruitBase, false);
    Show(mRandomRecruitBase, true);
}

void csPopup_HeroRecruit::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    ButtonActionClose_Custom();
}

// The first press hides the info panel if it is showing and goes no further. Otherwise only the
// exit animation starts here; the screen closes when Listener receives "CloseExit_END".
void csPopup_HeroRecruit::ButtonActionClose_Custom() {
    if (auto* info = mRandomGetHeroInfoBase.get(); info && info->activeSelf()) {
        info->setActive(false);
        return;
    }
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (!TutorialDone() && links::SceneRoots::BattleRoot())
        if (auto* guide = links::HeroScreenScenes::Guide()) guide->Listener("TutorialMapTap");
    mAnimationType = "Exit";
    SetTrigger("Exit");
}

void csPopup_HeroRecruit::ButtonAction_Help_Info() {
    Show(mInfoLayer, true);
}
void csPopup_HeroRecruit::ButtonAction_Close_Help_Info() {
    Show(mInfoLayer, false);
}
void csPopup_HeroRecruit::AnimationReset() {
    SetTrigger("Reset");
}

void csPopup_HeroRecruit::RefreshCharge() {
    auto* wallet = Wallet();
    SetText(mGemLabel, csStringNumberConverter::CreateDigitString(
                           wallet->GetItemCount_Cash(Kind::CashStateType_GEM), false));
    SetText(mHonorLabel, csStringNumberConverter::CreateDigitString(
                             wallet->GetItemCount_Cash(Kind::CashStateType_BADGE), false));
    SetText(mRainbowLabel, csStringNumberConverter::CreateDigitString(
                               wallet->GetItemCount_Cash(Kind::CashStateType_RAINBOW_GEM), false));
}

void csPopup_HeroRecruit::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) {
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    if (tag == "SlotBuy") {
        ButtonActionBuySlot(ResultIndex(info));
    } else if (tag == "ButtonActionYes") {
        BuySlotYes();
    } else if (tag == "CloseExit_END") {
        if (mAnimationType == "Exit") {
            // Cleared before closing, so that a repeated end tag does not close the screen twice.
            mAnimationType.clear();
            CloseObject();
            return;
        }
        if (mAnimationType == "Open" && links::SceneRoots::BattleRoot())
            if (auto* guide = links::HeroScreenScenes::Guide()) guide->Listener("HeroBuyPopup");
        mAnimationType.clear();
    } else if (tag == "ShowInfo") {
        const int slot = ResultIndex(info);
        // The bound is the list filled by ShowHeroBuy, which has one entry per slot the player
        // owns, not kSlots.
        if (slot < 0 || slot >= static_cast<int>(mListHeroXmlIndex.size())) return;
        if (auto* popups = GetPopupController()) popups->ShowPopup_HeroBook(mListHeroXmlIndex[slot], "Buy");
    } else if (tag == "ButtonActionListener") {
        // Without a usable index the slot set by ButtonActionBuy stays chosen.
        if (const int slot = ResultIndex(info); slot >= 0) mHeroBuyIndex = slot;
        if (auto* guide = links::HeroScreenScenes::Guide()) {
            // The tutorial buys at once, without the question.
            guide->Listener("");
            HeroBuyYes();
            return;
        }
        auto* popups = GetPopupController();
        if (!popups) return;
        // The answer may come when the screen is gone, so it goes through a Ref and returns as a
        // tag, passing the network check once more.
        eng::Ref<csPopup_HeroRecruit> self(this);
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (auto* screen = self.get(); screen && yes) screen->Listener("HeroBuyYes");
            },
            LO::UILabelString("Text_1_366"), LO::String("Text_1_60"), LO::String("Text_1_61"));
    } else if (tag == "HeroBuyYes") {
        HeroBuyYes();
    } else if (tag == "HeroBuyNo") {
        // With -1, HeroBuyYes finds no hero and buys nothing.
        mHeroBuyIndex = -1;
    }
}

// ---- The window ----

void csPopup_HeroRecruit::TimeRefresh() {
    // The window is measured in two ways: by the stored start and end against the clock, and by
    // mIngTime, the seconds counted while the screen runs. The count carries the window when the
    // clock gives no time, that is, 0 or less.
    const int now = csTimerCheckedUtill::GetInstance()->GetTime();
    const std::string end = Unprefixed(Value("HeroBuyEndTime"), "Time_");
    const std::string counted = Unprefixed(Value("HeroBuyIngTime"), "Time_");
    const int start = TimeValue("HeroBuyStartServerTime");
    mIngTime = counted.empty() ? 0 : std::abs(csNumberText::ParseInt32Or(counted, 0));
    int elapsed = mIngTime;
    // No end stored yet. The start is set back by the seconds already counted: with mMaxTime at
    // 3600, a clock of 10000 and 600 counted, the window runs from 9400 to 13000.
    if (end.empty() || end == "0") {
        if (now > 0) {
            // A window that has already run the counted seconds.
            SetValue("HeroBuyStartServerTime", TimeText(std::int64_t(now) - mIngTime));
            SetValue("HeroBuyEndTime", TimeText(std::int64_t(now) + mMaxTime - mIngTime));
        }
        TimeLabelSetting(mMaxTime, mIngTime);
    } else {
        mEndTime = csNumberText::ParseInt32Or(end, 0);
        if (now > 0) {
            // TimeReset draws the whole screen itself, so nothing remains to be done here.
            if (now >= mEndTime) {
                TimeReset();
                return;
            }
            // With a start of 1000 and 200 counted, a clock of 1300 raises the count to 300. A
            // clock of 1100 leaves it at 200 and moves the start to 900, so clock and count agree
            // again.
            const int sinceStart = now - start;
            // The larger count wins: a lagging device clock moves the start back.
            if (sinceStart > mIngTime) mIngTime = sinceStart;
            if (sinceStart < mIngTime)
                SetValue("HeroBuyStartServerTime", TimeText(std::int64_t(now) - mIngTime));
        }
        elapsed = mIngTime;
    }
    // This test also catches a count raised from outside: the paid and the ad refresh store a full
    // count and then redraw, which ends the window although its end time still lies ahead.
    if (elapsed < mMaxTime) {
        TimeLabelSetting(mMaxTime, elapsed);
        // Only one tick may be pending; a second one would make the count run twice as fast.
        if (!isInvoking("IngTimer")) invoke("IngTimer", 1.0f);
    } else {
        TimeReset();
    }
}

// Ticks once a second and stores the count each time, so a window resumes where it stood. If both
// clock and end time are known, they decide the end; otherwise the count does.
void csPopup_HeroRecruit::IngTimer() {
    mIngTime += 1;
    SetValue("HeroBuyIngTime", TimeText(mIngTime));
    const int now = csTimerCheckedUtill::GetInstance()->GetTime();
    if (now > 0 && mEndTime > 0) {
        if (now >= mEndTime) {
            TimeReset();
            return;
        }
    } else if (mIngTime >= mMaxTime) {
        TimeReset();
        return;
    }
    TimeLabelSetting(mMaxTime, mIngTime);
    if (!isInvoking("IngTimer")) invoke("IngTimer", 1.0f);
}

// Opens a new window. The flag must be set before ListReset, which rolls the heroes and clears it,
// and the times must be stored before ShowHeroBuy, whose TimeRefresh would otherwise find the old
// window finished and come back here.
void csPopup_HeroRecruit::TimeReset() {
    mResetHeroSlot = true;
    mIngTime = 0;
    const int now = csTimerCheckedUtill::GetInstance()->GetTime();
    // Without a clock both times are stored as "Time_0". TimeRefresh reads an end of "0" as none
    // and sets real times once the clock answers.
    std::int64_t start = 0, end = 0;
    if (now > 0) {
        start = now;
        end = std::int64_t(now) + mMaxTime;
    }
    mEndTime = static_cast<int>(end);
    SetValue("HeroBuyStartServerTime", TimeText(start));
    SetValue("HeroBuyEndTime", TimeText(end));
    SetValue("HeroBuyIngTime", TimeText(0));
    TimeLabelSetting(mMaxTime, 0);
    ListReset();
    ShowHeroBuy();
    // Each new window adds one, whether it was reached by waiting, by gems or by an ad.
    Wallet()->AddItemCount("Mileage_RandomHeroTicket", BigAmount(1));
    RefreshTicketMileageSlider();
}

// Splits off at most one hour: a rest of 3725 seconds becomes "01:02:05" and one of 125 becomes
// "00:02:05". A count beyond the window shows as zero. Drawing the label also keeps the tick
// going.
void csPopup_HeroRecruit::TimeLabelSetting(int maxTime, int counted) {
    int rest = maxTime - counted;
    if (rest < 0) rest = 0;
    std::string text = "00:";
    if (rest >= 3600) {
        text = "01:";
        rest -= 3600;
    }
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    SetText(mTimeLabel, text + two(rest / 60) + ":" + two(rest % 60));
    if (!isInvoking("IngTimer")) invoke("IngTimer", 1.0f);
}

// ---- The list ----

std::string csPopup_HeroRecruit::HeroKey(const std::string& number) {
    // The table's keys have at least two digits: "7" and "07" both give "Hero_07", and "19" gives
    // "Hero_19".
    const int n = csNumberText::ParseInt32Or(number, 0);
    return (n <= 9 ? "Hero_0" : "Hero_") + std::to_string(n);
}

std::string csPopup_HeroRecruit::RollNumber(int slot) {
    // During the tutorial the first card is fixed, so it always offers Hero_19.
    if (!TutorialDone() && slot == 0) return "19";
    // A roll can miss every pool (percents short of 100, no event hero): roll again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string number = RandomHero();
        if (!number.empty()) return number;
    }
    // After 20 misses the slot stays without a hero; SlotHeroNumber tries again the next time it
    // is asked.
    return {};
}

// The roll happens when a number is first needed and is then stored, so a card keeps its hero
// across redraws. An empty roll is not stored.
std::string csPopup_HeroRecruit::SlotHeroNumber(int slot) {
    std::string number = Unprefixed(Value(Slot("HeroBuySlotHero_", slot)), "Index_");
    if (number.empty()) {
        number = RollNumber(slot);
        if (!number.empty()) SetValue(Slot("HeroBuySlotHero_", slot), "Index_" + number);
    }
    return number;
}

void csPopup_HeroRecruit::ShowHeroBuy() {
    RefreshCharge();
    // Must come before the cards are read, because an expired window replaces their heroes here.
    TimeRefresh();
    // Puts every open card back to its unsold look. The fill below then marks the sold ones again.
    ListReset();
    mListHeroXmlIndex.clear();
    const int count = SlotCount();
    for (int i = 0; i < count; ++i) {
        const std::string number = SlotHeroNumber(i);
        const std::string key = number.empty() ? std::string() : HeroKey(number);
        // An empty key is added too, so that the position in the list stays equal to the slot
        // number.
        mListHeroXmlIndex.push_back(key);
        const csTableRow* row = key.empty() ? nullptr : SoldierRow(key);
        if (!row) continue;
        const int price = IntCell(*row, "BuyPrice");
        const bool owned = csPlayerInfoManager::GetInstance()->HaveHeroState(key);
        Show(mBuyObjList[i], !owned);
        Show(mBuyHalfObjList[i], owned);
        if (owned) {
            SetText(mBuyHalfPriceLabel[i], std::to_string(price));
            // Whole-number division, the same as in HeroBuyYes: a price of 25 shows and costs 12
            // for a hero already owned.
            SetText(mBuyHalfDownPriceLabel[i], std::to_string(price / 2));
        } else {
            SetText(mBuyPriceLabel[i], std::to_string(price));
        }
        SetSprite(mHeroSprite[i], Cell(*row, "Icon"));
        SetText(mClassLabel[i], csETCUtill::ConverterClass(Cell(*row, "Class")));
        SetText(mNameLabel[i], LO::String(Cell(*row, "Name")));
        if (const char* sprite = SynergySprite(Cell(*row, "Type"))) SetSprite(mSynergyImageList[i], sprite);
        const std::string currency = PriceSprite(Cell(*row, "BuyPriceType"));
        SetSprite(mBuyTypeSprite[i], currency);
        // The half-price view has a currency picture of its own, found by its child's name.
        if (auto* half = mBuyHalfObjList[i].get())
            if (auto* image = half->find("Price_Image"))
                if (auto* sprite = image->getComponent<eng::Image>()) sprite->sprite = currency;
        // Comes last, since the price views switched on above must be hidden again for a sold
        // card.
        if (Value(Slot("CharacterBuyIndex_", i)) == "Y") MarkBought(i);
    }
}

// Changes the look only; callers store "CharacterBuyIndex_" themselves. ListReset and ShowHeroBuy
// undo it for cards that are not sold.
void csPopup_HeroRecruit::MarkBought(int slot) {
    Show(mBuyHalfObjList[slot], false);
    Show(mBuyTypeSprite[slot], false);
    Show(mBuyPriceLabel[slot], false);
    Show(mCompleteObj[slot], true);
    SetInteractable(mBuyButtonList[slot], false);
}

// Draws all cards as open or closed and, when mResetHeroSlot is set, also gives every open one a
// new hero. Closed slots leave the loop early and are never rolled.
void csPopup_HeroRecruit::ListReset() {
    const int count = SlotCount();
    const bool tutorialDone = TutorialDone();
    for (int i = 0; i < kSlots; ++i) {
        const std::string open = Value(Slot("HeroBuySlotOpen_", i));
        // A slot below the stored count is opened here if its own flag is missing or "N", so the
        // count has the last word.
        if ((open.empty() || open == "N") && i < count) SetValue(Slot("HeroBuySlotOpen_", i), "Y");
        if (Value(Slot("HeroBuySlotOpen_", i)) != "Y") {
            Show(mCoverAnimatorList[i], false);
            Show(mOpenList[i], false);
            Show(mCloseList[i], true);
            continue;
        }
        if (tutorialDone) {
            Show(mCoverAnimatorList[i], Value(Slot("IsCheckedSlot_", i)).empty());
        } else {
            // During the tutorial every card lies face up.
            SetValue(Slot("IsCheckedSlot_", i), "Y");
            Show(mCoverAnimatorList[i], false);
        }
        Show(mCompleteObj[i], false);
        Show(mBuyPriceLabel[i], true);
        Show(mBuyTypeSprite[i], true);
        Show(mBuyButtonList[i], true);
        Show(mOpenList[i], true);
        Show(mCloseList[i], false);
        SetInteractable(mBuyButtonList[i], true);
        if (mResetHeroSlot) {
            SetTrigger("Reset");
            // The cover above was still drawn from the old value. TimeReset calls ShowHeroBuy
            // next, and its ListReset lays the covers over the cleared cards.
            SetValue(Slot("IsCheckedSlot_", i), "");
            SetValue(Slot("CharacterBuyIndex_", i), "N");
            const std::string number = RollNumber(i);
            // A failed roll clears the old hero, and SlotHeroNumber rolls again when the card is
            // drawn.
            SetValue(Slot("HeroBuySlotHero_", i), number.empty() ? "" : "Index_" + number);
        }
    }
    // Cleared here so that the redraws which follow do not roll the cards again.
    mResetHeroSlot = false;
}

// Resets a single card, used for a slot just bought. Its open flag must already be "Y", or nothing
// happens.
void csPopup_HeroRecruit::RefreshList(int slot) {
    if (slot < 0 || slot >= kSlots || Value(Slot("HeroBuySlotOpen_", slot)) != "Y") return;
    SetValue(Slot("CharacterBuyIndex_", slot), "N");
    Show(mCompleteObj[slot], false);
    Show(mBuyPriceLabel[slot], true);
    Show(mBuyTypeSprite[slot], true);
    Show(mBuyButtonList[slot], true);
    Show(mOpenList[slot], true);
    Show(mCloseList[slot], false);
    SetInteractable(mBuyButtonList[slot], true);
    // A single roll without RollNumber's repeats; if it misses, the ShowHeroBuy that follows rolls
    // again through SlotHeroNumber.
    const std::string number = RandomHero();
    Debug::Log("ListReset_Index_" + number);
    SetValue(Slot("HeroBuySlotHero_", slot), number.empty() ? "" : "Index_" + number);
}

void csPopup_HeroRecruit::ButtonActionCheck(int slot) {
    // A card is turned over once per window; further presses stop here until a reset empties the
    // flag.
    if (slot < 0 || slot >= kSlots || !Value(Slot("IsCheckedSlot_", slot)).empty()) return;
    SetValue(Slot("IsCheckedSlot_", slot), "Y");
    const std::string number = SlotHeroNumber(slot);
    const csTableRow* row = number.empty() ? nullptr : SoldierRow(HeroKey(number));
    // The grade picks the animation, so a card of class "S" fires "Recruit_S".
    if (auto* cover = mCoverAnimatorList[slot].get())
        cover->setTrigger("Recruit_" + (row ? Cell(*row, "Class") : std::string()));
}

// ---- The roll ----

std::string csPopup_HeroRecruit::RandomHero() {
    // Cuts the number out of the hero key, between the first underscore and the next one or the
    // end: "Hero_07" gives "07". A key without an underscore, such as the empty one of a missed
    // roll, gives an empty number.
    const std::string key = YearHeroSetting();
    const auto cut = key.find('_');
    if (cut == std::string::npos) {
        Debug::Log("herokey : " + key);
        return {};
    }
    const std::string rest = key.substr(cut + 1);
    return rest.substr(0, rest.find('_'));
}

std::string csPopup_HeroRecruit::YearHeroSetting() {
    // Chooses one of three rows of odds by the "YearDrovel" count. Each of the first two rows has
    // an upper bound of its Drovel cell times 10000: with cells 5 and 20, a count of 60000 passes
    // 50000, stays below 200000 and uses row 2.
    const std::int64_t pay = csRecordJson::Low32(Wallet()->GetItemCount("YearDrovel"));
    // Once "EventHeroAllBuy" is "Y", a separate set of rows is used, such as "Get_Hero_1_E".
    const std::string suffix = Value("EventHeroAllBuy") == "Y" ? "_E" : "";
    auto* tables = csTableInfoManager::GetInstance();
    auto row = [&](int n) {
        return tables->GetTableData(csTableInfoManager::TABLEKEY_Get_Hero,
                                    "Get_Hero_" + std::to_string(n) + suffix);
    };
    // A missing row has a bound of 0, so any count from 0 up moves on to the next row.
    auto bound = [](const csTableRow* r) { return std::int64_t(r ? IntCell(*r, "Drovel") : 0) * 10000; };
    const csTableRow* chosen = row(1);
    if (pay >= bound(chosen)) {
        chosen = row(2);
        if (pay >= bound(chosen)) chosen = row(3);
    }
    if (!chosen) {
        Debug::LogError("Recruit roll: no Get_Hero row for the yearly pay");
        return {};
    }
    auto percent = [&](const char* column) { return csHeroGrowth::FloatCell(*chosen, column); };
    return HeroSetting(percent("Class_C"), percent("Class_B"), percent("Class_A"), percent("Class_S"),
                       percent("Class_SS"), percent("Class_SSL"));
}

// Picks a pool by the grades' shares and then a hero from it at random. Heroes with Limited "N"
// are pooled by class, those with "L" or "LR" by that mark, and any other value keeps a hero out
// of the roll.
std::string csPopup_HeroRecruit::HeroSetting(float c, float b, float a, float s, float ss, float l) {
    std::map<std::string, std::vector<std::string>> pools;
    if (const csTableRows* rows = csTableInfoManager::GetInstance()->GetTableDataContainer(
            csTableInfoManager::TABLEKEY_TableSoldier)) {
        for (const std::string& key : rows->Keys()) {
            const csTableRow* row = rows->Find(key);
            const std::string limited = Cell(*row, "Limited");
            if (limited == "N")
                pools[Cell(*row, "Class")].push_back(key);
            else if (limited == "L" || limited == "LR")
                pools[limited].push_back(key);
        }
    }
    auto& random = engine().random();
    // Each share that does not match is taken off the roll. With C 50, B 30 and A 15, a roll of 85
    // drops to 35, then to 5, which is under 15 and picks A.
    float r = random.range(0.0f, 100.0f);
    std::string pool;
    const std::pair<const char*, float> grades[] = {{"C", c}, {"B", b}, {"A", a}, {"S", s}, {"SS", ss}};
    for (const auto& [grade, share] : grades) {
        if (r < share) {
            pool = grade;
            break;
        }
        r -= share;
    }
    // The roll went past all five shares. Until "EventHeroAllBuy" is "Y" that means the event
    // hero, whose key may be empty. After that, the remainder is held against the last share: if
    // the five add up to 97 and that share is 2, a roll of 98 leaves 1 and gives "L", while 99.5
    // leaves 2.5 and gives "LR".
    if (pool.empty()) {
        if (Value("EventHeroAllBuy") != "Y") return Value("EventHeroKey");
        pool = r < l ? "L" : "LR";
    }
    const auto& keys = pools[pool];
    // A class can have a share but no hero; the empty key makes RollNumber try again.
    if (keys.empty()) return {};
    return keys[random.range(0, static_cast<int>(keys.size()))];
}

// ---- Resets and slots ----

void csPopup_HeroRecruit::ButtonActionListReset() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (engine().device().internetReachability == eng::Reachability::NotReachable) {
        Toast(LO::UILabelString("Text_1_388"));
        return;
    }
    // Paid before anything changes, so a refused payment leaves the cards and the window as they
    // are.
    if (!csReward{"Gem", "", "4", ""}.Pay()) {
        Toast(LO::UILabelString("Text_1_127"));
        return;
    }
    Wallet()->AddItemCount("Recruit_Reset_Count", BigAmount(1));
    // Counted past the window's end: the refresh opens a new window.
    SetValue("HeroBuyIngTime", "Time_5400");
    // TimeRefresh reads the raised count, keeps it as the larger one and calls TimeReset, which
    // rolls every open card.
    ShowHeroBuy();
}

void csPopup_HeroRecruit::ButtonActionRefres_AD() {
    // The limit holds when the option is missing or unreadable, too.
    int limit = 100;
    if (auto cell = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Option,
                                                                    "Refresh_Ad_Count", "Value"))
        limit = csNumberText::ParseInt32Or(*cell, 100);
    auto* wallet = Wallet();
    if (wallet->GetItemCount("Refresh_AD_Count_Recruit") >= BigAmount(limit)) {
        std::string text = LO::String("Text_1_2246");
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(limit));
        Toast(text);
        return;
    }
    auto* ads = csVexoAdsController::GetVexoAdsController();
    const bool ready = ads->IsReady();
    Debug::Log(std::string("ButtonActionRefres_AD ") + (ready ? "True" : "False"));
    if (!ready) {
        Toast(LO::String("Text_1_1800"));
        return;
    }
    eng::Ref<csPopup_HeroRecruit> self(this);
    ads->ShowAD([self](bool watched) {
        auto* screen = self.get();
        // The daily count, the reset count and the new window all depend on a finished ad and a
        // screen that still exists, so an ad broken off uses up nothing.
        if (!screen || !watched) return;
        auto* wallet = Wallet();
        wallet->AddItemCount("Refresh_AD_Count_Recruit", BigAmount(1));
        csZavikFireBaseAnalytics::GetInstance()->AddLoging("VEXO_AD_RESET_RECRUIT");
        wallet->AddItemCount("Recruit_Reset_Count", BigAmount(1));
        SetValue("HeroBuyIngTime", "Time_5400");
        screen->ShowHeroBuy();
    });
}

void csPopup_HeroRecruit::ButtonActionBuySlot(int slot) {
    // The pressed slot is only noted. BuySlotYes opens the next slot in order, whichever one was
    // pressed.
    mBuyIndex = slot;
    auto* popups = GetPopupController();
    if (!popups) return;
    eng::Ref<csPopup_HeroRecruit> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* screen = self.get(); screen && yes) screen->Listener("ButtonActionYes");
        },
        LO::UILabelString("Text_1_111"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_HeroRecruit::BuySlotYes() {
    const int count = SlotCount();
    // Every slot open: nothing is left to sell.
    if (count >= kSlots) return;
    // The count is also the index of the slot being sold. With 3 slots, the fourth costs 20 gems,
    // "Count_4" is stored and the flag with index 3 is set; every later slot costs 50.
    const int price = count == 3 ? 20 : 50;
    if (!csReward{"Gem", "", std::to_string(price), ""}.Pay()) {
        Toast(LO::UILabelString("Text_1_127"));
        return;
    }
    SetValue("HeroBuySlotCount", "Count_" + std::to_string(count + 1));
    // Must be set before RefreshList, which ignores a slot that is not open.
    SetValue(Slot("HeroBuySlotOpen_", count), "Y");
    RefreshList(count);
    ShowHeroBuy();
    RefreshSlotBuyPrice();
    SetTrigger("Reset");
}

void csPopup_HeroRecruit::RefreshSlotBuyPrice() {
    // Repeats the price rule of BuySlotYes; the two must be changed together.
    const std::string price = SlotCount() == 3 ? "20" : "50";
    for (auto& label : mSlotBuyPriceLabel)
        SetText(label, price);
}

// ---- Buying ----

links::CashWallet::CashStateType csPopup_HeroRecruit::PriceKind(const std::string& priceType) {
    // Any type not listed is paid in gold.
    if (priceType == "HONOR") return Kind::CashStateType_BADGE;
    if (priceType == "ZEM") return Kind::CashStateType_GEM;
    if (priceType == "RainBow") return Kind::CashStateType_RAINBOW_GEM;
    return Kind::CashStateType_GOLD;
}

void csPopup_HeroRecruit::ButtonActionBuy(int slot) {
    // The purchase goes through Listener instead of calling HeroBuyYes, so it passes the network
    // check and, outside the tutorial, the question.
    mHeroBuyIndex = slot;
    const csInfoMap info{{"RESULT", std::to_string(slot)}};
    Listener("ButtonActionListener", &info);
}

void csPopup_HeroRecruit::ButtonActionShowInfo(int slot) {
    const csInfoMap info{{"RESULT", std::to_string(slot)}};
    Listener("ShowInfo", &info);
}

void csPopup_HeroRecruit::SetActiveGetHeroPopup(bool active) {
    Show(mGetHeroBuyPopup, active);
    Debug::Log(std::string("SetActiveGetHeroPopup : ") + (active ? "True" : "False"));
}

void csPopup_HeroRecruit::ButtonActionBuyPopupClose() {
    SetActiveGetHeroPopup(false);
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (!TutorialDone() && links::SceneRoots::BattleRoot())
        if (auto* guide = links::HeroScreenScenes::Guide()) guide->Listener("HeroBuySuccess");
}

// HeroBuyYes sets mProgressState before it shows a bar, so the animation always moves the bar that
// is visible.
eng::Image* csPopup_HeroRecruit::FilledBar() const {
    return mProgressState ? mMaxHeroCountProgress.get() : mbuyHeroCountProgress.get();
}

// Each call adds a twentieth of the distance and books the next one 0.05 seconds later, so the bar
// takes about a second. From 0.25 to 0.5 a step is 0.0125. It stops at the target, at a full bar,
// or at once if there is no distance.
void csPopup_HeroRecruit::ProgressUp() {
    auto* bar = FilledBar();
    if (!bar) return;
    const float step = (mCurrentValue - mAgoValue) * 0.05f;
    bar->setFillAmount(bar->fillAmount() + step);
    // The image holds its fill at 1, so a full bar stops here too.
    if (step > 0 && mCurrentValue > bar->fillAmount() && bar->fillAmount() < 1.0f)
        invoke("ProgressUp", 0.05f);
}

void csPopup_HeroRecruit::ShowGetHeroPanel(const csTableRow& row) {
    SetActiveGetHeroPopup(true);
    SetText(mBuyClassLabel, csETCUtill::ConverterClass(Cell(row, "Class")));
    SetSprite(mBuyHeroSprite, Cell(row, "Icon"));
    std::string name = LO::UILabelString("Text_1_131");
    const std::string heroName = LO::String(Cell(row, "Name"));
    // Only the first mark is replaced, and a text without one is shown as it is.
    if (auto at = name.find("[VALUE]"); at != std::string::npos) name.replace(at, 7, heroName);
    SetText(mBuyNameLabel, name);
}

void csPopup_HeroRecruit::HeroBuyYes() {
    const int slot = mHeroBuyIndex;
    // Every way out calls this, so that a late or repeated yes finds no slot and cannot buy again.
    auto finish = [this] { mHeroBuyIndex = -1; };
    const std::string key = slot >= 0 && slot < static_cast<int>(mListHeroXmlIndex.size())
                                ? mListHeroXmlIndex[slot]
                                : std::string();
    const csTableRow* row = key.empty() ? nullptr : SoldierRow(key);
    if (!row) {
        finish();
        return;
    }
    auto* roster = csPlayerInfoManager::GetInstance();
    // Read before the roster changes: it decides the price, and whether the purchase adds a copy
    // or a new hero.
    const bool owned = roster->HaveHeroState(key);
    const bool bought = Value(Slot("CharacterBuyIndex_", slot)) == "Y";
    const int onBar = roster->GetHeroCount();
    const std::string priceType = Cell(*row, "BuyPriceType");
    const Kind kind = PriceKind(priceType);
    const int fullPrice = IntCell(*row, "BuyPrice");
    const int price = owned ? fullPrice / 2 : fullPrice;
    // The payment type is derived from the same kind as the balance check below, so both concern
    // the same currency.
    const csReward payment{kind == Kind::CashStateType_BADGE         ? "Honor"
                           : kind == Kind::CashStateType_GEM         ? "Gem"
                           : kind == Kind::CashStateType_RAINBOW_GEM ? "RainBow"
                                                                     : "Gold",
                           "", std::to_string(price), ""};
    auto* wallet = Wallet();
    if (wallet->GetItemCount_Cash(kind) < BigAmount(price)) {
        if (kind == Kind::CashStateType_BADGE)
            Toast(LO::UILabelString("Text_1_128"));
        else if (kind == Kind::CashStateType_GEM)
            Toast(LO::UILabelString("Text_1_127"));
        else if (kind == Kind::CashStateType_RAINBOW_GEM)
            Toast(LO::UILabelString("Text_1_371"));
        finish();
        return;
    }
    // A card sells once per window, even if a second yes arrives before its button is disabled.
    if (bought) {
        finish();
        return;
    }
    csBGMManager::PlayEffect("Sound_0_02_boxopen");
    Show(mbuyHeroCountProgress, false);
    Show(mMaxHeroCountProgress, false);
    if (owned) {
        const int held = csRecordJson::ParseInt(roster->GetHeroInfo(key, "HeroCount"));
        const int stars = csRecordJson::ParseInt(roster->GetHeroInfo(key, "HeroUpGradeCount"));
        const bool badges = priceType == "HONOR";
        // Copies beyond what the hero needs for its highest grade are refused before any payment.
        // If 6 are needed, a player holding 5 can buy the sixth, which also stores the
        // "_MaxGradeState" flag; one holding 6 gets the toast.
        const int stillNeeded = csHeroGrowth::CopiesToMax(stars, IntCell(*row, "GradeMax"), badges);
        if (held >= stillNeeded) {
            Toast(LO::UILabelString("Text_1_258"));
            finish();
            return;
        }
        if (!payment.Pay()) {
            finish();
            return;
        }
        // Before the record: the bars redraw as the roster changes.
        if (held + 1 == stillNeeded) SetValue(key + "_MaxGradeState", "Y");
        roster->SetHeroInfo(key, "HeroCount", std::to_string(held + 1));
        if (csUserLogManager::IsEnableLogHero(key))
            if (const csRecord* record = roster->GetHeroInfo(key))
                csUserLogManager::GetHero_Log("RECRUIT", csRecordJson::ToJson(*record));
        csWeekQuestController::GetInstance()->SetQuestCount("5", 1);
        MarkBought(slot);
        SetValue(Slot("CharacterBuyIndex_", slot), "Y");
        ShowGetHeroPanel(*row);
        // The bar shows progress to the next upgrade. With 1 copy held and 4 needed it moves from
        // 0.25 to 0.5 and reads "2/4"; once the new count reaches the need, the other bar is used.
        const int next = csHeroGrowth::CopiesNeeded(stars, badges);
        mAgoValue = static_cast<float>(held) / static_cast<float>(next);
        mCurrentValue = static_cast<float>(held + 1) / static_cast<float>(next);
        const std::string label = std::to_string(held + 1) + "/" + std::to_string(next);
        mProgressState = held + 1 >= next;
        if (mProgressState) {
            Show(mMaxHeroCountProgress, true);
            SetText(mMaxHeroCountLabel, label);
        } else {
            Show(mbuyHeroCountProgress, true);
            SetText(mBuyHeroCountLabel, label);
        }
        // Set to the old value first, because ProgressUp adds its steps to whatever the bar shows.
        if (auto* bar = FilledBar()) bar->setFillAmount(mAgoValue);
        ProgressUp();
        RefreshCharge();
    } else {
        // A new hero goes straight to the hero bar, so there must be room among its 12 places and
        // the next one must be open. With 4 heroes there, that is "OpenHeroButtonSlot_4". Tested
        // before the payment.
        if (onBar >= 12 || Value("OpenHeroButtonSlot_" + std::to_string(onBar)) != "Y") {
            Toast(LO::UILabelString("Text_1_133"));
            finish();
            return;
        }
        if (!payment.Pay()) {
            finish();
            return;
        }
        RefreshCharge();
        // The hero starts at level 1 with no spare copies. There is no dispatch field, which the
        // hero house reads as not dispatched.
        const csRecord record{{"Key", key},
                              {"Level", "1"},
                              {"BattleState", "Ready"},
                              {"HeroLockState", "UnLock"},
                              {"DieTimeAddCount", "0"},
                              {"HeroCount", "0"},
                              {"HeroUpGradeCount", "0"},
                              {"State", "Slot"}};
        SetValue("CurrentHp_" + key, "100");
        MarkBought(slot);
        // Must be stored before ShowHeroBuy below: the hero is now owned, and without the flag its
        // card would be offered again at half price.
        SetValue(Slot("CharacterBuyIndex_", slot), "Y");
        roster->AddHeroInfoDic(record, false);
        csWeekQuestController::GetInstance()->SetQuestCount("5", 1);
        ShowGetHeroPanel(*row);
        Show(mbuyHeroCountProgress, true);
        SetText(mBuyHeroCountLabel, "0 / 1");
        if (auto* bar = mbuyHeroCountProgress.get()) bar->setFillAmount(0);
        ShowHeroBuy();
        if (auto* guide = links::HeroScreenScenes::Guide()) guide->Listener("HeroBuy");
    }
    finish();
}
