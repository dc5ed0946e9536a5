/*
 * Runs a card reveal in which each hero card is turned once and the popup stays open until the
 * count of unturned cards reaches zero. ShowPopup deals the hero keys to the cards and sets the
 * count; a card that is turned reports back through SubUnknownCardCount and then plays the
 * animation for its grade. When the count runs out, the OK button replaces the skip button and
 * CloseObject starts to work. The continue button checks the wallet, closes the reveal and calls
 * the callback handed over by the opener.
 */
#include "heroes/csPopupGetHeroChain.h"

#include <algorithm>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "core/text/csStringNumberConverter.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csHeroScreenArt.h"
#include "state/playerdata/csCashItemInfoManager.h"

namespace {

using csHeroGrowth::Cell;

void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}

} // namespace

csPopupGetHeroChain_Item::csPopupGetHeroChain_Item() {
    bind("ButtonActionSelect", [this] { ButtonActionSelect(); });
}

// Resets the turned flag so a card can be dealt again. Clearing the key for an unused card matters
// beyond hiding it: ButtonActionSelect ignores cards without a key, so they never lower the count.
void csPopupGetHeroChain_Item::SetHeroKey(const std::string& heroKey) {
    mCardState = false;
    if (heroKey.empty()) {
        mHeroKey.clear();
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    mHeroKey = heroKey;
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    if (!row) return;
    if (auto* image = mHeroImage.get()) image->sprite = Cell(*row, "Icon");
    if (auto* grade = mGradeText.get()) grade->text = csETCUtill::ConverterClass(Cell(*row, "Class"));
    if (auto* name = mNameText.get()) name->text = LO::String(Cell(*row, "Name"));
    // With no sprite for this type the icon is left as it is.
    if (const char* synergy = csHeroScreenArt::SynergySprite(Cell(*row, "Type")))
        if (auto* icon = mSynergyIconImage.get()) icon->sprite = synergy;
    if (auto* badge = mHeroGradeBadgeImage.get()) {
        const std::string limited = Cell(*row, "Limited");
        // Only "L" and "LR" have a badge. It is switched off explicitly for other values because
        // the card may have shown a limited hero before.
        const bool shown = limited == "L" || limited == "LR";
        badge->gameObject()->setActive(shown);
        if (shown) badge->sprite = limited == "L" ? "Acquisition_Image_1" : "Acquisition_Image_4";
    }
}

// The flag is set before the card is counted, so further taps, or a skip after a tap, cannot count
// the same card twice.
void csPopupGetHeroChain_Item::ButtonActionSelect() {
    if (mHeroKey.empty() || mCardState) return;
    mCardState = true;
    // Counted before the table lookup, so a hero without a row still lets the reveal finish.
    if (auto* reveal = mPopupController.get()) reveal->SubUnknownCardCount();
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, mHeroKey);
    if (!row) return;
    const std::string grade = Cell(*row, "Class");
    const std::string limited = Cell(*row, "Limited");
    // Grades C to S map straight to a trigger, as "A" to "Open_A", while "SS" is split by the
    // "Limited" cell. Any other combination leaves the trigger empty: the card counts as turned
    // but plays nothing.
    std::string trigger;
    if (grade == "C" || grade == "B" || grade == "A" || grade == "S")
        trigger = "Open_" + grade;
    else if (grade == "SS" && limited == "N")
        trigger = "Open_SS";
    else if (grade == "SS" && limited == "L")
        trigger = "Open_SSL";
    else if (grade == "SS" && limited == "LR")
        trigger = "Open_SSH";
    if (auto* anim = mAnimator.get(); anim && !trigger.empty()) anim->setTrigger(trigger);
}

csPopupGetHeroChain::csPopupGetHeroChain() {
    bind("ButtonActionSkip", [this] { ButtonActionSkip(); });
    bind("ButtonActionContinue", [this] { ButtonActionContinue(); });
    bind("SubUnknownCardCount", [this] { SubUnknownCardCount(); });
    bind("CloseObject", [this] { CloseObject(); });
}

// With ten cards and seven heroes, the first seven cards get keys, the last three are hidden, and
// the lower row is shown because seven is more than five.
void csPopupGetHeroChain::ShowPopup(csPopupController* popups, const csHeroChainArgs& args) {
    csPopupBase::ShowPopup(popups);
    Show(mSkipButton, true);
    Show(mOkButtonBase, false);
    mUnknownCardCount = static_cast<int>(args.heroList.size());
    const std::size_t shown = std::min(mItemList.size(), args.heroList.size());
    Show(mBottomHeroListBase, shown > 5);
    for (std::size_t i = 0; i < mItemList.size(); ++i)
        if (auto* card = mItemList[i].get()) card->SetHeroKey(i < shown ? args.heroList[i] : std::string());
    // Without a price type there is nothing to repeat, so the continue button stays hidden and the
    // price fields are not filled.
    if (args.priceType.empty()) {
        Show(mContinueButtonBase, false);
        return;
    }
    Show(mContinueButtonBase, true);
    mPriceType = args.priceType;
    if (auto* icon = mPriceTypeImage_Continue.get())
        icon->sprite = mPriceType == "Gem" ? "Ui_Icon_Dia" : "Ui_Icon_Contract_Ticket";
    mPrice = args.continuePrice;
    if (auto* price = mPriceText_Continue.get())
        price->text = csStringNumberConverter::CreateDigitString(BigAmount(mPrice), false);
    mDelegate = args.continueMethod;
}

// With ten heroes the tenth turned card brings the count from 1 to 0 and swaps the buttons.
void csPopupGetHeroChain::SubUnknownCardCount() {
    mUnknownCardCount -= 1;
    if (mUnknownCardCount <= 0) {
        Show(mOkButtonBase, true);
        Show(mSkipButton, false);
    }
}

// Goes through the cards' own select method, which passes over turned and unused cards, so
// skipping halfway turns just the rest.
void csPopupGetHeroChain::ButtonActionSkip() {
    for (auto& card : mItemList)
        if (auto* item = card.get()) item->ButtonActionSelect();
}

// Only compares the balance with the price and takes nothing from the wallet. A balance equal to
// the price is enough. A price type other than "Gem" or "Ticket" ends here without a message.
void csPopupGetHeroChain::ButtonActionContinue() {
    if (!mDelegate) return;
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto toast = [this](const char* key) {
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String(key), 2.0f);
    };
    if (mPriceType == "Gem") {
        if (wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM) < BigAmount(mPrice)) {
            toast("Text_1_127");
            return;
        }
    } else if (mPriceType == "Ticket") {
        if (wallet->GetItemCount("Ticket_GetRandomHero") < BigAmount(mPrice)) {
            toast("Text_1_1986");
            return;
        }
    } else {
        return;
    }
    // Kept apart: closing destroys this reveal and its callback with it.
    const ContinueMethodDelegate again = mDelegate;
    // No member may be used after this line; only the local copy of the callback is.
    CloseObject();
    again();
}

// The button event, the escape key handler and the continue button all close through this
// override, so the rule about unturned cards needs to hold only here.
void csPopupGetHeroChain::CloseObject() {
    if (mUnknownCardCount <= 0) csPopupBase::CloseObject();
}

void csPopupGetHeroChain::ButtonActionEscape() {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_2152"), 2.0f);
    CloseObject();
}
