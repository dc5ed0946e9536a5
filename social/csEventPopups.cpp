/*
 * Fills and answers a set of event popups: a hero offer, hero packages, a chest notice, a share
 * prompt and a Valentine card. What they show comes mostly from values in csPlayerSecure, which
 * are read again on each refresh rather than kept in the popup. A ShowPopup defined here first
 * runs the base version and then fills the labels and images. Buttons are bound to methods in the
 * constructors, and some closing methods ask a popup controller for the next popup. Callbacks that
 * can run later hold an eng::Ref and test it before touching the popup.
 */
#include "social/csEventPopups.h"

#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "social/csDailyRewards.h"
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
// An empty reference is skipped, so callers need not test their objects first.
void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
// "Date_2026-12-31" becomes "2026-12-31"; a text without the prefix comes back unchanged.
std::string WithoutDate(std::string text) {
    if (text.rfind("Date_", 0) == 0) text.erase(0, 5);
    return text;
}
/// "Date_2026-12-31" ends "12-31"; an end without month and day is empty.
std::string OfferEnd() {
    const std::string end = WithoutDate(Value("EventHeroEnd"));
    std::vector<std::string> parts;
    std::size_t from = 0;
    // Each pass stores the piece before a dash. The last piece has no dash after it and is added
    // below the loop, so even an empty text yields one part.
    for (std::size_t at; (at = end.find('-', from)) != std::string::npos; from = at + 1)
        parts.push_back(end.substr(from, at - from));
    parts.push_back(end.substr(from));
    return parts.size() < 3 ? std::string() : parts[1] + "-" + parts[2];
}
// A missing row or column reads as empty text, which lets RefreshUI fill its labels without
// testing the hero row.
std::string Cell(const csTableRow* row, const char* column) {
    const std::string* value = row ? row->Find(column) : nullptr;
    return value ? *value : std::string();
}

} // namespace

// The event hero offer

csPopup_EventHero::csPopup_EventHero() {
    bind("ButtonActionBookInfo", [this] { ButtonActionBookInfo(); });
    bind("ButtonActionNotShowToday", [this] { ButtonActionNotShowToday(); });
}

void csPopup_EventHero::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    RefreshUI();
}

// Without a controller the popup has not been shown yet, and ShowPopup does the first refresh
// itself.
void csPopup_EventHero::CustomOnEnable() {
    if (GetPopupController()) RefreshUI();
}

// The stored key chooses among three cases: empty closes the popup, "ALL" shows the view for all
// heroes, and any other key is looked up as one hero. The last two also store "EventHeroAllBuy" as
// "Y" or "N", so a refresh writes player data as well as the screen.
void csPopup_EventHero::RefreshUI() {
    const std::string key = Value("EventHeroKey");
    if (key.empty()) {
        CloseObject();
        return;
    }
    // The begin keeps its year and the end drops it: "2026-12-01 ~ 12-31".
    const std::string period = WithoutDate(Value("EventHeroBegin")) + " ~ " + OfferEnd();
    const bool all = key == "ALL";
    Show(mHiddenObj, all);
    Show(mNormalObj, !all);
    if (all) {
        if (auto* label = mHiddenDayLabel.get())
            label->text = LO::String("Text_1_310") + " <Size='30'>(" + period + ")</Size>";
        SetValue("EventHeroAllBuy", "Y");
        return;
    }
    SetValue("EventHeroAllBuy", "N");
    const csTableRow* hero =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, key);
    if (auto* icon = mHeroSprite.get()) icon->sprite = Cell(hero, "Icon");
    if (auto* name = mHeroName.get()) name->text = LO::String(Cell(hero, "Name"));
    if (auto* price = mHonorPriceLabel.get()) price->text = Cell(hero, "BuyPrice");
    // Only the icon depends on these two keys; the price itself comes from "BuyPrice" for every
    // hero.
    if (auto* type = mPriceTypeImage.get())
        type->sprite = key == "Hero_67" || key == "Hero_78" ? "Ui_Icon_Shop_Dia_01" : "Ui_Icon_Shop_Badge";
    if (auto* day = mDayLabel.get()) {
        std::string text = LO::String("Text_1_1804");
        // The replaced length 3 is that of "{0}". A text without the placeholder is shown as it
        // is.
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, period);
        day->text = text;
    }
}

void csPopup_EventHero::ButtonActionBookInfo() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_HeroBook(Value("EventHeroKey"), "");
    CloseObject();
}

// The hero packages

csPopup_Event_1120::csPopup_Event_1120() {
    bindText("ButtonActionBuyItem", [this](const std::string& id) { ButtonActionBuyItem(id); });
    bindText("ButtonAction_MoveHeroBook", [this](const std::string& id) { ButtonAction_MoveHeroBook(id); });
}

void csPopup_Event_1120::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    auto* store = csZavikInAppManager::GetInstance();
    if (auto* price = mPriceText1.get())
        price->text = store->GetInAppItemPrice("vozuvored_package_limitedhero");
    if (auto* price = mPriceText2.get())
        price->text = store->GetInAppItemPrice("vozuvored_package_normalhero");
    RefreshState();
}

// The flags are stored under longer keys than the product ids used for buying, so the two cannot
// stand in for each other. Both covers are set each time, on or off.
void csPopup_Event_1120::RefreshState() {
    Show(mCoverObject1, Value("vozuvored_package_limitedhero_20191120_key") == "Y");
    Show(mCoverObject2, Value("vozuvored_package_normalhero_20191120_key") == "Y");
}

void csPopup_Event_1120::ButtonActionBuyItem(const std::string& productId) {
    csZavikInAppManager::GetInstance()->BuyProduct(productId);
}

// Any other product id leaves hero null and opens nothing. Unlike the hero offer's book button,
// this one leaves its popup open.
void csPopup_Event_1120::ButtonAction_MoveHeroBook(const std::string& productId) {
    const char* hero = productId == "vozuvored_package_limitedhero"  ? "Hero_78"
                       : productId == "vozuvored_package_normalhero" ? "Hero_77"
                                                                     : nullptr;
    if (hero)
        if (auto* popups = GetPopupController()) popups->ShowPopup_HeroBook(hero, "");
}

// The product id is not needed, because RefreshState reads both flags again.
void csPopup_Event_1120::RefreshOnPurchase(const std::string&) {
    RefreshState();
}

// Subscribes while the popup is enabled. Each enable needs a disable before the next one: a second
// enable would overwrite the token, and the first subscription could no longer be removed.
void csPopup_Event_1120::CustomOnEnable() {
    eng::Ref<csPopup_Event_1120> self(this);
    mPurchaseToken =
        csZavikInAppManager::GetInstance()->OnRefreshOnPurchase.add([self](const std::string& id) {
            if (auto* popup = self.get()) popup->RefreshOnPurchase(id);
        });
}

// A token of 0 means no subscription, so a repeated disable removes nothing.
void csPopup_Event_1120::CustomOnDisable() {
    if (mPurchaseToken) csZavikInAppManager::GetInstance()->OnRefreshOnPurchase.remove(mPurchaseToken);
    mPurchaseToken = 0;
}

// The riddle chest notice

void csPopup_Event_BOX::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    std::string text = LO::UILabelString("Text_1_696");
    // The length 7 is that of "[VALUE]". When the stored count is missing or no number, the text
    // shows 3.
    if (const auto at = text.find("[VALUE]"); at != std::string::npos)
        text.replace(at, 7, std::to_string(csDailyRewards::StoredCount("RiddleBoxNoTimeCount", 3)));
    if (auto* label = mCountLabel.get()) label->text = text;
}

// Closes itself first, then asks for the second event popup on whichever roots exist. A root or
// controller that is missing is passed over.
void csPopup_Event_BOX::CloseObject() {
    csPopupBase::CloseObject();
    for (auto* root : {links::SceneRoots::BattleRoot(), links::SceneRoots::HouseRoot()})
        if (auto* popups = root ? root->mPopupController.get() : nullptr) popups->SecondEventPopup();
}

// The pixie notice

csPopup_Event_Pixie::csPopup_Event_Pixie() {
    bind("ButtonaActionClose", [this] { ButtonaActionClose(); });
}

// The share prompt

csPopup_Event_Sharing::csPopup_Event_Sharing() {
    bind("ButtonAction_Share", [this] { ButtonAction_Share(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

// The listener is stored here and called without a test in Answer, so the arguments must carry
// one. One share button is shown at a time, chosen by the device language.
void csPopup_Event_Sharing::ShowPopup(csPopupController* popups, const csEventSharingArgs& args) {
    csPopupBase::ShowPopup(popups);
    mListener = args.listener;
    const bool japanese = engine().device().systemLanguage == "Japanese";
    Show(mTwitterBtnObject, japanese);
    Show(mFacebookBtnObject, !japanese);
}

// Both buttons end here, and only the first answer counts. The flag is set before the listener
// runs, so a listener that leads back here cannot answer twice.
void csPopup_Event_Sharing::Answer(bool shared) {
    if (mAnswered) return;
    mAnswered = true;
    mListener(shared);
    CloseObject();
}

void csPopup_Event_Sharing::ButtonAction_Share() {
    Answer(true);
}

void csPopup_Event_Sharing::ButtonActionClose() {
    Answer(false);
}

// The Valentine card

csPopup_Event_VALENTINE::csPopup_Event_VALENTINE() {
    bind("ButtonActionBuyItem", [this] { ButtonActionBuyItem(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_Event_VALENTINE::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    RefreshPopup();
}

// Only ever lights checks and never puts one out, so it relies on them starting unlit. A progress
// of 60 lights two and shows "60/135". The label takes the progress unclamped.
void csPopup_Event_VALENTINE::RefreshPopup() {
    const int progress = csDailyRewards::StoredCount("ValentineCount");
    // Clamped: a progress past 135 would light checks the card does not have.
    const int checks = csDailyRewards::ValentineChecks(progress);
    for (int i = 0; i < checks; ++i) {
        // The two lists are tested separately, since either may hold fewer entries than there are
        // checks to light.
        if (i < static_cast<int>(mCheckSprite.size()))
            if (auto* check = mCheckSprite[static_cast<std::size_t>(i)].get()) check->sprite = "Ui_check_On";
        if (i < static_cast<int>(mClearObj.size())) Show(mClearObj[static_cast<std::size_t>(i)], true);
    }
    if (auto* label = mCountLabel.get()) label->text = std::to_string(progress) + "/135";
}

// The order of the tests decides what the player sees: no network or a full card ends silently,
// and only then can fewer than 10 gems bring up the toast. The question comes last, once a
// controller is known to exist.
void csPopup_Event_VALENTINE::ButtonActionBuyItem() {
    auto* popups = GetPopupController();
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    // The card is full at 135, the number its label counts towards.
    if (csDailyRewards::StoredCount("ValentineCount") > 134) return;
    const BigAmount gems =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM);
    if (gems < BigAmount(10)) {
        if (popups) popups->ShowToastMessage(LO::UILabelString("Text_1_127"), 2);
        return;
    }
    if (!popups) return;
    // The answer can come after the card is gone, so the callback holds a reference and tests it
    // instead of using this.
    eng::Ref<csPopup_Event_VALENTINE> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* card = self.get(); card && yes) card->Listener("GemBuyYes");
        },
        LO::UILabelString("Text_1_360"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_Event_VALENTINE::Listener(const std::string&, const csInfoMap*, eng::SceneObject*) {}

// At most one further popup is opened, and "EVENT_GEMUSE" goes first when both values are "Y". The
// card closes in every case, even without a controller.
void csPopup_Event_VALENTINE::ButtonActionClose() {
    if (auto* popups = GetPopupController()) {
        if (Value("EVENT_GEMUSE") == "Y")
            popups->ShowEventPopup();
        else if (Value("EVENT_XMAS2016_BUY") == "Y")
            popups->ShowChristmasPackagePopup();
    }
    CloseObject();
}
