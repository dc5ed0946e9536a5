/*
 * Runs the black market popup: it rolls a stock of five offers, shows it, sells from it and
 * replaces it when its time is up. The stock lives in the stores and not in the popup: goods, hero
 * keys and sold marks in csPlayerSecure, the two asks and the clock in csCashItemInfoManager.
 * Reset writes the stock, Refresh and Buy read it back. Opening runs RefreshMarket, whose
 * TimeSetting either keeps the one-second TimeRefresh tick going or restocks through
 * ListTypeSetting. A purchase goes from Listener through a yes/no dialog to Buy, which settles the
 * trade, marks the slot and redraws.
 */
#include "items/csPopup_BlackMarket.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/ShopScenes.h"
#include "core/text/LO.h"
#include "core/text/csStringNumberConverter.h"
#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csShopRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using Cash = links::CashWallet::CashStateType;

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}
csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}
long long Cash_(Cash kind) {
    return Wallet().GetItemCount_Cash(kind).ToInt64();
}
std::string Slot(int slot) {
    return std::to_string(slot);
}
// Only "Y" counts as sold; the "N" that Reset writes, an empty string or any other value leaves
// the slot for sale.
bool Bought(int slot) {
    return Secure().GetString("BlackMarket_Slot_" + Slot(slot)) == "Y";
}
long long StoredTime(const std::string& key) {
    return csCashItemInfoManager::GetInstance()->GetItemCount(key).ToInt64();
}
// Clock values and asks share one item store but are written in different forms, so clock keys go
// through here and the two asks through StoreCount.
void StoreTime(const std::string& key, long long seconds) {
    csCashItemInfoManager::GetInstance()->SetItemCount(key, BigAmount(seconds),
                                                       csCashItemInfoManager::Form::Time);
}
void StoreCount(const std::string& key, long long count) {
    csCashItemInfoManager::GetInstance()->SetItemCount(key, BigAmount(count),
                                                       csCashItemInfoManager::Form::Count);
}
// An absent row or field becomes an empty string, so callers that need a number must still parse
// it and handle failure.
std::string HeroField(const std::string& heroKey, const char* field) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, field)
        .value_or("");
}
bool InBattle() {
    auto* scenes = links::ShopScenes::Get();
    return scenes && scenes->InBattle();
}
// Gives null for a slot outside the list. Show and Text ignore null, so a list shorter than its
// slots only leaves those widgets unchanged.
template <class T> T* At(const std::vector<eng::Ref<T>>& list, int slot) {
    return slot >= 0 && slot < static_cast<int>(list.size()) ? list[slot].get() : nullptr;
}
void Show(eng::SceneObject* object, bool on) {
    if (object) object->setActive(on);
}
void Text(eng::Label* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

csPopup_BlackMarket::csPopup_BlackMarket() {
    // The slot arrives as text and is packed under "RESULT", the key Listener looks up, so clicks
    // and direct Listener calls take the same path.
    bindText("ButtonActionListener", [this](const std::string& slot) {
        const csInfoMap info{{"RESULT", slot}};
        Listener("ButtonActionListener", &info);
    });
    bindText("ShowHeroInfo", [this](const std::string& slot) {
        const csInfoMap info{{"RESULT", slot}};
        Listener("ShowHeroInfo", &info);
    });
    // invoke schedules TimeRefresh and ProgressUp by these names, so a renamed binding must be
    // renamed at its invoke calls too.
    bind("TimeRefresh", [this] { TimeRefresh(); });
    bind("ProgressUp", [this] { ProgressUp(); });
    bind("ButtonActionReset", [this] { ButtonActionReset(); });
    bind("ButtonActionGetPopupOk", [this] { ButtonActionGetPopupOk(); });
    bind("ButtonActionDungeonnEnter", [this] { ButtonActionDungeonnEnter(); });
    bind("ButtonActionShowBlackMarket", [this] { ButtonActionShowBlackMarket(); });
    bind("CloseObjectCustom", [this] { CloseObjectCustom(); });
}

void csPopup_BlackMarket::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    RefreshMarket();
}

// The hero keys are loaded first because Refresh and Buy reach them through HeroOf. TimeSetting
// comes after the first drawing and may find the stock expired, in which case it rolls and draws a
// new one.
void csPopup_BlackMarket::RefreshMarket() {
    mHeroKeyList.clear();
    for (int slot = 0; slot < 3; ++slot)
        mHeroKeyList.push_back(Secure().GetString("BlackMarket_HeroKey_" + Slot(slot)));
    Refresh();
    TimeSetting();
    RefreshCharge();
}

std::string csPopup_BlackMarket::Good(int slot) const {
    return Secure().GetString("Black_Box_Type_" + Slot(slot));
}

// A slot out of range or without a stored key falls back to "Hero_71", the same key Reset stores
// for a hero offer.
std::string csPopup_BlackMarket::HeroOf(int slot) const {
    const std::string key =
        slot >= 0 && slot < static_cast<int>(mHeroKeyList.size()) ? mHeroKeyList[slot] : "";
    return key.empty() ? "Hero_71" : key;
}

// Integer division rounds the half price down: a BuyPrice of 25 costs an owner 12. Refresh works
// out the displayed half in the same way, so the two must change together.
std::optional<long long> csPopup_BlackMarket::HeroPrice(const std::string& heroKey) const {
    const auto price = csNumberText::ParseInt64(HeroField(heroKey, "BuyPrice"));
    if (!price) return std::nullopt;
    return csPlayerInfoManager::GetInstance()->HaveHeroState(heroKey) ? *price / 2 : *price;
}

// Draws from the stored stock alone and changes none of it, so it can run at any time. The first
// loop puts each slot in its plain sold or unsold state and hides the half-price object; the
// second loop brings that back where it applies.
void csPopup_BlackMarket::Refresh() {
    for (int slot = 0; slot < 5; ++slot) {
        const bool bought = Bought(slot);
        Show(At(mBuyObj, slot), !bought);
        Show(At(mSoldOutList, slot), bought);
        if (slot <= 2) {
            Show(At(mPriceTypeObj, slot), !bought);
            Show(At(mHalfObj, slot), false);
        }
    }
    // For slots 3 and 4 the price label shows what is asked and the name label what is given. Buy
    // computes the grant with the same csShopRules functions, which keeps the shown and the
    // granted amount equal.
    const long long honor = Wallet().GetItemCount("Black_Honor_Count").ToInt64();
    Text(At(mPriceLabel, 3), std::to_string(honor));
    Text(At(mNameLabel, 3), std::to_string(csShopRules::MarketRainbowFor(static_cast<int>(honor))));
    const long long gems = Wallet().GetItemCount("Black_Gem_Count").ToInt64();
    Text(At(mPriceLabel, 4), std::to_string(gems));
    Text(At(mNameLabel, 4), std::to_string(csShopRules::MarketBadgesFor(static_cast<int>(gems))));

    for (int slot = 0; slot < 3; ++slot) {
        const std::string good = Good(slot);
        const bool chest = good == "Devil" || good == "Angel";
        Show(At(mChestType, slot), chest);
        Show(At(mHeroType, slot), good == "Hero");
        if (chest) {
            const bool devil = good == "Devil";
            if (auto* top = At(mTopSprite, slot)) top->sprite = devil ? "box_S_2" : "box_W_2";
            if (auto* bottom = At(mBottomSprite, slot)) bottom->sprite = devil ? "box_S_1" : "box_W_1";
            Text(At(mPriceLabel, slot), std::to_string(devil ? mDevilBoxPrice : mHeavenBoxPrice));
            Text(At(mNameLabel, slot), LO::UILabelString(devil ? "Text_1_376" : "Text_1_378"));
        } else if (good == "Hero") {
            const std::string hero = HeroOf(slot);
            if (auto* sprite = At(mHeroSprite, slot)) sprite->sprite = HeroField(hero, "Icon");
            const auto full = csNumberText::ParseInt64(HeroField(hero, "BuyPrice"));
            Text(At(mPriceLabel, slot), full ? std::to_string(*full) : "");
            Text(At(mNameLabel, slot), LO::String(HeroField(hero, "Name")));
            // An owner sees the half-price object in place of the plain one, for example 12 beside
            // the full 25. Sold slots are left out, otherwise the offer would show again next to
            // the sold-out mark.
            if (full && csPlayerInfoManager::GetInstance()->HaveHeroState(hero) && !Bought(slot)) {
                Show(At(mBuyObj, slot), false);
                Show(At(mHalfObj, slot), true);
                Text(At(mHalfDownPriceLabel, slot), std::to_string(*full / 2));
                Text(At(mHalfPriceLabel, slot), std::to_string(*full));
            }
        } else {
            Text(At(mPriceLabel, slot), "");
            Text(At(mNameLabel, slot), "");
        }
    }
}

void csPopup_BlackMarket::RefreshCharge() {
    // With thousands separators, as on every other wallet label.
    auto amount = [](Cash kind) {
        return csStringNumberConverter::CreateDigitString(std::to_string(Cash_(kind)));
    };
    Text(mRainBowStoneLabel.get(), amount(Cash::CashStateType_RAINBOW_GEM));
    Text(mGemLabel.get(), amount(Cash::CashStateType_GEM));
    Text(mHonorLabel.get(), amount(Cash::CashStateType_BADGE));
}

// Age is taken from the stored start, not from ticks: with a start of 1000 and mEndTime 5400, a
// clock of 4000 gives 3000 and the stock stays, while 6400 gives 5400 and it is replaced. The
// restock calls this method again through ListTypeSetting; the zeros stored just before make that
// inner call begin a new period instead of restocking over and over.
void csPopup_BlackMarket::TimeSetting() {
    mIngTime = StoredTime("BlackIngTime");
    if (mIngTime < 0) {
        StoreTime("BlackIngTime", 0);
        mIngTime = 0;
    }
    const long long began = StoredTime("BlackStartServerTime");
    const long long now = csTimerCheckedUtill::GetInstance()->GetTime();
    // A start of 0 means no period is running. The start is stored only when the timer reports a
    // positive time; until then the age is counted in mIngTime alone.
    if (began == 0) {
        if (now > 0) StoreTime("BlackStartServerTime", now);
    } else {
        // A start that is negative or later than now, as after the clock moved back, gives no
        // usable age. The count returns to 0 with the goods unchanged, and the next TimeSetting
        // stores a new start.
        if (began < 0 || began > now) {
            mIngTime = 0;
            StoreTime("BlackStartServerTime", 0);
            StoreTime("BlackIngTime", 0);
        } else {
            mIngTime = now - began;
        }
    }
    if (mIngTime < mEndTime) {
        // TimeSetting can run several times in one restock; a second pending tick would make
        // mIngTime advance by two each second.
        if (!isInvoking("TimeRefresh")) invoke("TimeRefresh", 1);
        TimeLabelSetting(mIngTime);
        return;
    }
    StoreTime("BlackStartServerTime", 0);
    StoreTime("BlackIngTime", 0);
    ListTypeSetting();
}

// Adds one second per tick without asking the clock; any drift lasts until the next TimeSetting,
// which recomputes the age from the stored start.
void csPopup_BlackMarket::TimeRefresh() {
    ++mIngTime;
    if (mIngTime < mEndTime) {
        invoke("TimeRefresh", 1);
        TimeLabelSetting(mIngTime);
        return;
    }
    StoreTime("BlackStartServerTime", 0);
    StoreTime("BlackIngTime", 0);
    ListTypeSetting();
    TimeSetting();
}

void csPopup_BlackMarket::TimeLabelSetting(long long passed) {
    Text(mTimeLabel.get(), csShopRules::MarketLabel(passed, mEndTime));
}

// Callers store zeros in both clock keys first, so that the closing TimeSetting opens a fresh
// period. Reset must precede Refresh, which draws what Reset stored.
void csPopup_BlackMarket::ListTypeSetting() {
    Reset();
    if (auto* animator = mPanelAnim.get()) animator->setTrigger("Reset");
    Refresh();
    TimeSetting();
}

// Writes a complete new stock and clears all five sold marks, but leaves the clock and nearly all
// drawing to ListTypeSetting.
void csPopup_BlackMarket::Reset() {
    auto& random = eng::Engine::current().random();
    StoreCount("Black_Honor_Count", csShopRules::MarketHonorAsk(random.range(0, 3)));
    Secure().SetString("BlackMarket_Slot_3", "N");
    StoreCount("Black_Gem_Count", csShopRules::MarketGemAsk(random.range(1, 8)));
    Secure().SetString("BlackMarket_Slot_4", "N");
    // Old hero keys are wiped in memory and in the store, so a slot that now rolls a chest keeps
    // no hero from the last stock.
    mHeroKeyList.assign(3, "");
    for (int slot = 0; slot < 3; ++slot) {
        Secure().SetString("BlackMarket_HeroKey_" + Slot(slot), "");
        Secure().SetString("BlackMarket_Slot_" + Slot(slot), "N");
        Show(At(mSoldOutList, slot), false);
        // Each slot draws on its own, so the same good may turn up in two or all three slots.
        const std::string good = csShopRules::MarketGood(random.range(0, 10));
        if (good == "Hero") {
            mHeroKeyList[slot] = "Hero_71";
            Secure().SetString("BlackMarket_HeroKey_" + Slot(slot), "Hero_71");
        }
        Secure().SetString("Black_Box_Type_" + Slot(slot), good);
    }
}

bool csPopup_BlackMarket::CheckNetwork() {
    return engine().device().internetReachability != eng::Reachability::NotReachable;
}

void csPopup_BlackMarket::Toast(const std::string& key) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString(key), 2);
}

// Both refusals come before payment. A tick already scheduled is not cancelled: TimeSetting brings
// mIngTime back to 0 and that tick counts on from there, while ListTypeSetting replaces the goods.
void csPopup_BlackMarket::ButtonActionReset() {
    if (!CheckNetwork()) return Toast("Text_1_388");
    if (Cash_(Cash::CashStateType_GEM) < csShopRules::kMarketRestockGems) return Toast("Text_1_127");
    csReward::Of(Cash::CashStateType_GEM, BigAmount(csShopRules::kMarketRestockGems)).Pay();
    StoreTime("BlackStartServerTime", 0);
    StoreTime("BlackIngTime", 0);
    TimeSetting();
    RefreshCharge();
    ListTypeSetting();
}

void csPopup_BlackMarket::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) {
    // Missing info, a missing "RESULT" or text that is no number all give -1, which the range
    // checks below turn away.
    auto slotOf = [info]() -> int {
        if (!info) return -1;
        auto it = info->find("RESULT");
        return it == info->end() ? -1 : csNumberText::ParseInt32Or(it->second, -1);
    };
    if (tag == "ButtonActionListener") {
        const int slot = slotOf();
        if (slot < 0 || slot > 4) return;
        // "ItemBuyYes" carries no slot, so the choice is kept here for Buy to pick up after the
        // dialog.
        mBuyIndex = slot;
        std::string question;
        if (slot == 4)
            question = "Text_1_370";
        else if (slot == 3)
            question = "Text_1_368";
        else if (Good(slot) == "Hero") {
            if (!CheckNetwork()) return Toast("Text_1_388");
            question = "Text_1_366";
        } else
            question = "Text_1_369";
        auto* popups = GetPopupController();
        if (!popups) return;
        // The dialog may outlive this popup; the reference tied to liveness() lets the answer be
        // dropped instead of reaching a destroyed object.
        eng::Ref<csPopup_BlackMarket> self(this, liveness());
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (yes && self) self->Listener("ItemBuyYes");
            },
            LO::UILabelString(question), LO::String("Text_1_60"), LO::String("Text_1_61"));
    } else if (tag == "ItemBuyYes") {
        Buy();
    } else if (tag == "ShowHeroInfo") {
        const int slot = slotOf();
        if (slot < 0 || slot > 2) return;
        auto* popups = GetPopupController();
        const std::string hero = HeroOf(slot);
        CloseObject();
        if (popups) popups->ShowPopup_HeroBook(hero, "Black");
    } else if (tag == "CloseExit_END") {
        CloseObject();
    }
}

// The sold mark and the balance are checked here, after the dialog, since both may have changed
// while it stood open. An early return writes no mark, so an unsold offer stays on sale.
void csPopup_BlackMarket::Buy() {
    const int slot = mBuyIndex;
    if (slot == 4) {
        if (!csTimerCheckedUtill::GetInstance()->CheckNetwork() || Bought(4)) return;
        const long long gems = Wallet().GetItemCount("Black_Gem_Count").ToInt64();
        if (Cash_(Cash::CashStateType_GEM) < gems) return Toast("Text_1_127");
        if (!csReward{"Gem", "", std::to_string(gems), ""}.Pay()) return Toast("Text_1_127");
        csReward{"Honor", "", std::to_string(csShopRules::MarketBadgesFor(static_cast<int>(gems))), ""}
            .Grant();
    } else if (slot == 3) {
        if (Bought(3)) return;
        const long long honor = Wallet().GetItemCount("Black_Honor_Count").ToInt64();
        if (Cash_(Cash::CashStateType_BADGE) < honor) return Toast("Text_1_128");
        if (!csReward{"Honor", "", std::to_string(honor), ""}.Pay()) return Toast("Text_1_128");
        csReward{"RainBow", "", std::to_string(csShopRules::MarketRainbowFor(static_cast<int>(honor))), ""}
            .Grant();
    } else if (slot >= 0 && slot <= 2) {
        if (Bought(slot)) return;
        const std::string good = Good(slot);
        if (good == "Hero") {
            const std::string hero = HeroOf(slot);
            // Taken before HeroGet: once the hero has joined the roster, HaveHeroState would halve
            // the price of a first purchase.
            const auto price = HeroPrice(hero);
            if (!price) return; // no row: nothing can be sold
            if (Cash_(Cash::CashStateType_RAINBOW_GEM) < *price) return Toast("Text_1_371");
            // HeroGet returns false when the hero could not be given, and leaving here keeps both
            // the gems and the offer.
            if (!HeroGet(hero)) return;
            csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(*price)).Pay();
        } else if (good == "Devil" || good == "Angel") {
            const bool devil = good == "Devil";
            const int price = devil ? mDevilBoxPrice : mHeavenBoxPrice;
            if (Cash_(Cash::CashStateType_RAINBOW_GEM) < price) return Toast("Text_1_371");
            // Asked before Pay, so a refusal for lack of room takes no gems.
            if (!csShopRules::BarRoom()) return Toast("Text_1_122");
            csSavePoint save;
            if (!csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(price)).Pay())
                return Toast("Text_1_371");
            // Bought before the upload, so the server never holds the chest's price without the mark.
            Secure().SetString("BlackMarket_Slot_" + Slot(slot), "Y");
            if (auto* popups = GetPopupController())
                popups->ShowPopup_ChestOpen(devil ? "Box_7_5" : "Box_8_5", devil ? -3 : -4, "Box");
            save.UploadWhole();
        } else {
            return;
        }
    } else {
        return;
    }
    // The first mark for heroes and the two trades, a repeat for chests. It has to precede
    // Refresh, which reads it to show the slot as sold out.
    Secure().SetString("BlackMarket_Slot_" + Slot(slot), "Y");
    RefreshCharge();
    Refresh();
}

// Gives the hero and prepares its result panel, with a progress bar towards the next upgrade. It
// takes no payment; true tells Buy that the hero was given and the price is due.
bool csPopup_BlackMarket::HeroGet(const std::string& heroKey) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const int onBar = roster->GetHeroCount();
    // The number of heroes serves as the index of the next slot: with 4 on the bar,
    // "OpenHeroButtonSlot_4" must be "Y". From 12 heroes on there is no further slot.
    const bool barOpen =
        onBar <= 11 && Secure().GetString("OpenHeroButtonSlot_" + std::to_string(onBar)) == "Y";
    if (!barOpen) csBGMManager::PlayEffect("Sound_0_02_boxopen");
    // Both bars are hidden first, so the one used for an earlier purchase does not stay beside the
    // new one.
    Show(mProgress.get() ? mProgress->gameObject() : nullptr, false);
    Show(mMaxProgress.get() ? mMaxProgress->gameObject() : nullptr, false);
    const bool owned = roster->HaveHeroState(heroKey);
    // An owned hero needs no slot, since it only adds a copy.
    if (!owned && !barOpen) {
        Toast("Text_1_133");
        return false;
    }
    switch (csShopRules::GiveHero(heroKey, "BLACK_MARKET", true)) {
    // A first hero gets an empty bar and "0 / 1" and returns here, without the fill animation used
    // for copies.
    case csShopRules::HeroGiven::New:
        ShowBoughtHero(heroKey);
        if (auto* bar = mProgress.get()) {
            bar->gameObject()->setActive(true);
            bar->setFillAmount(0);
        }
        Text(mCountLabel.get(), "0 / 1");
        return true;
    case csShopRules::HeroGiven::Copy:
        break;
    case csShopRules::HeroGiven::Full:
        Toast("Text_1_258");
        return false;
    case csShopRules::HeroGiven::NoRow:
        return false;
    }
    ShowBoughtHero(heroKey);
    const int copies = csNumberText::ParseInt32Or(roster->GetHeroInfo(heroKey, "HeroCount"), 0);
    const int upgrades = csNumberText::ParseInt32Or(roster->GetHeroInfo(heroKey, "HeroUpGradeCount"), 0);
    const bool honor = HeroField(heroKey, "BuyPriceType") == "HONOR";
    // Copies needed for the next upgrade: one more than the upgrades up to 8, so 3 upgrades need
    // 4. From 9 on a "HONOR" hero needs 14, 19, 24 and so on, the others a flat 10.
    const int need = upgrades <= 8 ? upgrades + 1 : honor ? 5 * upgrades - 31 : 10;
    mCurrentValue = static_cast<float>(copies) / static_cast<float>(need);
    // The bar starts where it stood before this copy: 2 copies of 4 animate from 0.25 to 0.5.
    // Below the need mProgress is used, otherwise mMaxProgress.
    mAgoValue = static_cast<float>(copies - 1) / static_cast<float>(need);
    const bool small = copies < need;
    auto* bar = small ? mProgress.get() : mMaxProgress.get();
    Text(small ? mCountLabel.get() : mMaxCountLabel.get(),
         std::to_string(copies) + "/" + std::to_string(need));
    if (bar) {
        bar->gameObject()->setActive(true);
        bar->setFillAmount(mAgoValue);
        // Remembers which of the two bars was chosen, so the delayed ProgressUp calls fill that
        // one.
        mProgressState = eng::Ref<eng::Image>(bar, bar->liveness());
    }
    ProgressUp();
    RefreshCharge();
    return true;
}

// Only the first "[VALUE]", 7 characters long, is replaced by the hero's name; a text without it
// is shown as it stands.
void csPopup_BlackMarket::ShowBoughtHero(const std::string& heroKey) {
    Show(mGetHeroPopup.get(), true);
    if (auto* sprite = mBuyHeroSprite.get()) sprite->sprite = HeroField(heroKey, "Icon");
    std::string text = LO::UILabelString("Text_1_131");
    if (auto at = text.find("[VALUE]"); at != std::string::npos)
        text.replace(at, 7, LO::String(HeroField(heroKey, "Name")));
    Text(mBuyNameLabel.get(), text);
}

// Each call adds a twentieth of the distance and schedules the next after 0.05 seconds, so the
// fill takes about one second. From 0.25 to 0.5 that is 0.0125 a step. It ends when the bar is
// gone or the target is reached.
void csPopup_BlackMarket::ProgressUp() {
    auto* bar = mProgressState.get();
    if (!bar || mCurrentValue <= bar->fillAmount()) return;
    bar->setFillAmount(bar->fillAmount() + (mCurrentValue - mAgoValue) * 0.05f);
    invoke("ProgressUp", 0.05f);
}

void csPopup_BlackMarket::ButtonActionGetPopupOk() {
    Show(mGetHeroPopup.get(), false);
}

// Only sets the "Exit" trigger; the popup itself closes when "CloseExit_END" reaches Listener.
void csPopup_BlackMarket::CloseObjectCustom() {
    if (auto* animator = mPanelAnim.get()) animator->setTrigger("Exit");
}

void csPopup_BlackMarket::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_BlackMarket::CloseObject() {
    csPopupBase::CloseObject();
}

// In battle this only shows a message; outside battle it does nothing.
void csPopup_BlackMarket::ButtonActionDungeonnEnter() {
    if (!InBattle()) return;
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_610"), 2);
}

void csPopup_BlackMarket::ButtonActionShowBlackMarket() {
    if (InBattle()) CloseObject();
}
