/*
 * Runs the shop's package page: it shows prices and covers, asks before a speed-up is bought, and
 * starts store purchases. Buttons are bound by name in the constructor; a speed-up button opens a
 * dialog whose yes comes back to Listener as a tag, and only there is the speed-up paid for and
 * granted. The store buttons end in a call to csPopup_Shop, and the random hero ones first write
 * their pick to csPlayerSecure. Flags holding "Y" and item counts are the shared state, and
 * RefreshList turns them into covers. CheckInit_List has to fill the hero lists before a hero can
 * be drawn.
 */
#include "items/csPopup_Shop_Package.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/ShopScenes.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "items/csPopup_Shop.h"
#include "items/csShopRules.h"
#include "state/platform/csVexoAdsController.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikFireBaseAnalytics.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csProductTable.h"
#include "state/stores/csReward.h"

namespace {

using Cash = links::CashWallet::CashStateType;

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}
// Only the exact text "Y" counts as set; an empty or different value reads as not set.
bool IsY(const std::string& key) {
    return Secure().GetString(key) == "Y";
}
long long Count(const std::string& key) {
    return csCashItemInfoManager::GetInstance()->GetItemCount(key).ToInt64();
}
long long Gems() {
    return csCashItemInfoManager::GetInstance()
        ->GetItemCount_Cash(links::CashWallet::CashStateType_GEM)
        .ToInt64();
}
bool Online() {
    return csTimerCheckedUtill::GetInstance()->CheckNetwork();
}
// Callers pass a list's size as `max` and index the list with the result, so `min` can come out
// but `max` must not.
int Draw(int min, int max) {
    return eng::Engine::current().random().range(min, max);
}
// Fills the first "[VALUE]" of a text; 7 is the length of that marker. A text without the marker
// comes back unchanged.
std::string Replace(std::string text, const std::string& value) {
    if (auto at = text.find("[VALUE]"); at != std::string::npos) text.replace(at, 7, value);
    return text;
}

// Used both for the product names asked from the table and as the end of the price loop, so an
// offer's index is also its product's index.
constexpr std::size_t kOffers = 15;

// The first three offers of the container are not sold; the others name their products in the table.
constexpr std::size_t kFirstSold = 3;

} // namespace

csPopup_Shop_Package::csPopup_Shop_Package() {
    // These names are the keys by which the buttons, and invoke() for "ButtonStateUnLock", reach
    // the methods. A renamed entry cuts that link without a compile error.
    const std::pair<const char*, void (csPopup_Shop_Package::*)()> buttons[] = {
        {"ButtonActionSlot_1", &csPopup_Shop_Package::ButtonActionSlot_1},
        {"ButtonActionSlot_8", &csPopup_Shop_Package::ButtonActionSlot_8},
        {"ButtonActionSlot_9", &csPopup_Shop_Package::ButtonActionSlot_9},
        {"ButtonActionVexoAdsSlot_1", &csPopup_Shop_Package::ButtonActionVexoAdsSlot_1},
        {"ButtonActionSlot_2", &csPopup_Shop_Package::ButtonActionSlot_2},
        {"ButtonActionSlot_3", &csPopup_Shop_Package::ButtonActionSlot_3},
        {"ButtonActionSlot_4", &csPopup_Shop_Package::ButtonActionSlot_4},
        {"ButtonActionSlot_5", &csPopup_Shop_Package::ButtonActionSlot_5},
        {"ButtonActionHonorPackage", &csPopup_Shop_Package::ButtonActionHonorPackage},
        {"ButtonActionDevilBoxPackage", &csPopup_Shop_Package::ButtonActionDevilBoxPackage},
        {"ButtonActionDragonBox", &csPopup_Shop_Package::ButtonActionDragonBox},
        {"ButtonActionAutoBoxOpen", &csPopup_Shop_Package::ButtonActionAutoBoxOpen},
        {"ButtonActionAutoBoxOpen_Month", &csPopup_Shop_Package::ButtonActionAutoBoxOpen_Month},
        {"ButtonActionSlot_6", &csPopup_Shop_Package::ButtonActionSlot_6},
        {"ButtonActionSlot_7", &csPopup_Shop_Package::ButtonActionSlot_7},
        {"ButtonActionSlot_12", &csPopup_Shop_Package::ButtonActionSlot_12},
        {"ButtonActionSlot_13", &csPopup_Shop_Package::ButtonActionSlot_13},
        {"ButtonActionFirstInfo", &csPopup_Shop_Package::ButtonActionFirstInfo},
        {"ButtonActionSecondInfo", &csPopup_Shop_Package::ButtonActionSecondInfo},
        {"ButtonStateUnLock", &csPopup_Shop_Package::ButtonStateUnLock},
    };
    // The method pointer is captured by value because the table is a local that is gone when a
    // button is pressed.
    for (const auto& [name, method] : buttons)
        bind(name, [this, method] { (this->*method)(); });
    // FirstOff and SecondOff have no methods of their own; they exist as bindings so that the info
    // buttons can schedule them by name with invoke().
    bind("FirstOff", [this] {
        if (auto* info = mFirstInfoObj.get()) info->setActive(false);
    });
    bind("SecondOff", [this] {
        if (auto* info = mSecondInfoObj.get()) info->setActive(false);
    });
}

// Unlocks the buttons again, so a lock taken in an earlier showing does not carry over into this
// one.
void csPopup_Shop_Package::onEnable() {
    mButtonState = true;
    CheckInit_List();
    RefreshList();
}

void csPopup_Shop_Package::RefreshState() {
    CheckInit_List();
    RefreshList();
}

// Sorts the heroes of the soldier table into the S and SS lists the random packages draw from. A
// filled SS list ends the call at once, so refreshes don't add heroes twice; a missing table
// leaves the lists empty and the next refresh tries again.
void csPopup_Shop_Package::CheckInit_List() {
    if (!mRandomSSList.empty()) return;
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    if (!rows) return;
    for (const auto& key : rows->Keys()) {
        const csTableRow* row = rows->Find(key);
        const std::string* grade = row ? row->Find("Class") : nullptr;
        // rfind with position 0 matches only at the start of the key, so "Hero_12" passes and
        // gives 12 from substr(5). Rows without a class or with another prefix are passed over.
        if (!grade || key.rfind("Hero_", 0) != 0) continue;
        const auto number = csNumberText::ParseInt32(key.substr(5));
        if (!number) continue;
        if (*grade == "SS") mRandomSSList.push_back(*number);
        if (*grade == "S") mRandomSList.push_back(*number);
    }
}

// Redraws prices and covers from the stored flags and counts and changes none of them, so it can
// be called after any grant. Offers or child objects that don't exist are skipped.
void csPopup_Shop_Package::RefreshList() {
    auto offer = [this](int index) -> eng::SceneObject* {
        return index < static_cast<int>(mItemContainer.size()) ? mItemContainer[index].get() : nullptr;
    };
    auto label = [](eng::SceneObject* object, const char* path) -> eng::Label* {
        auto* child = object ? object->find(path) : nullptr;
        return child ? child->getComponent<eng::Label>() : nullptr;
    };
    auto cover = [&](int index, bool on) {
        auto* object = offer(index);
        if (auto* closed = object ? object->find("Closed_Cover") : nullptr) closed->setActive(on);
    };
    auto* store = csZavikInAppManager::GetInstance();
    const std::vector<std::string> products = csProductTable::OnPage("Package", kOffers);
    for (std::size_t i = kFirstSold; i < kOffers; ++i)
        if (auto* price = label(offer(static_cast<int>(i)), "Get_Button/Number_Text"))
            price->text = store->GetInAppItemPrice(products[i]);

    // The three gem offers share one flag: whichever speed-up is running covers them all.
    const bool speedUp = IsY("HeroSpeedUpState");
    for (int i = 0; i < 3; ++i)
        cover(i, speedUp);
    cover(3, IsY("vozuvored_video_buff_5000_Purcased"));
    // The lasting auto-open and the monthly one exclude each other, so owning either covers both
    // offers, 4 and 14. The two auto-box buttons test the same condition.
    const bool autoBox = IsY("EventSlot_12") || Count("Autobox_Month_Package") > 0;
    cover(4, autoBox);
    cover(14, autoBox);
    // A count of 3 shows as "[3/14]" in place of the text's "[VALUE]"; at 0 the cover comes off
    // and its text is left alone.
    const long long months = Count("GemMonthCount");
    cover(5, months >= 1);
    if (months >= 1)
        if (auto* text = label(offer(5), "Closed_Cover/Complet_Text"))
            text->text = Replace(LO::String("Text_1_1847"), "[" + std::to_string(months) + "/14]");
    cover(6, IsY("EventSlot_4"));
    cover(7, IsY("EventSlot_5"));
    cover(8, IsY("EventSlot_11"));
    cover(9, IsY("EventSlot_10"));

    // Offers 12 and 13 have three looks: covered with a lock text and "-" until the stage flag is
    // "Y", then open, then covered with the clear image once bought. The stage is tested first, so
    // a closed stage hides the bought look too.
    const bool stageOpen = IsY("Map_6_1_State");
    const std::pair<int, const char*> multi[] = {{12, "EventSlot_13"}, {13, "EventSlot_14"}};
    for (const auto& [index, flag] : multi) {
        auto* object = offer(index);
        if (!stageOpen) {
            cover(index, true);
            if (auto* text = label(object, "Closed_Cover/Complet_Text"))
                text->text = LO::String("Text_1_590");
            if (auto* text = label(object, "Closed_Cover/Done_Base/Get_Text")) text->text = "-";
            continue;
        }
        const bool bought = IsY(flag);
        cover(index, bought);
        if (!bought) continue;
        if (auto* clear = object ? object->find("Closed_Cover/Clear_Image") : nullptr) clear->setActive(true);
        if (auto* text = label(object, "Closed_Cover/Complet_Text")) text->text = LO::String("Text_1_508");
    }
    if (auto* count = mSSRandom_2_CountLabel.get())
        count->text = "(" + LO::UILabelString("Text_1_591") + " " +
                      std::to_string(Count("vozuvored_package_rank_ss3_LIMIT")) + " / 3)";
}

// Checks connection, running speed-up and balance before asking, so the dialog opens only for an
// offer that can be bought now. Nothing is paid here; a yes sends `yesTag` to Listener.
void csPopup_Shop_Package::SpeedUpAsk(int offer, const char* yesTag) {
    if (!Online()) return;
    auto* shop = mShopController.get();
    if (!shop) return;
    if (IsY("HeroSpeedUpState")) return shop->Toast(LO::UILabelString("Text_1_314"));
    if (Gems() < csShopRules::SpeedUpOffer(offer).gems) return shop->Toast(LO::UILabelString("Text_1_127"));
    // The dialog's answer can come after the page is gone. The Ref is tested before use, and the
    // tag is copied into a string of its own.
    eng::Ref<csPopup_Shop_Package> self(this, liveness());
    const std::string tag = yesTag;
    shop->Ask(LO::UILabelString("Text_1_360"), [self, tag](bool yes) {
        if (yes && self) self->Listener(tag);
    });
}

// The offer number and the tag belong together: Listener turns the tags for slots 1, 8 and 9 back
// into offers 0, 1 and 2, so a change here needs the same change there.
void csPopup_Shop_Package::ButtonActionSlot_1() {
    SpeedUpAsk(0, "Slot_1_Gem_Yes");
}
void csPopup_Shop_Package::ButtonActionSlot_8() {
    SpeedUpAsk(1, "Slot_8_Gem_Yes");
}
void csPopup_Shop_Package::ButtonActionSlot_9() {
    SpeedUpAsk(2, "Slot_9_Gem_Yes");
}

void csPopup_Shop_Package::ButtonActionVexoAdsSlot_1() {
    if (!Online()) return;
    auto* shop = mShopController.get();
    if (!shop) return;
    if (IsY("HeroSpeedUpState")) return shop->Toast(LO::UILabelString("Text_1_314"));
    // Readiness is taken at the press, not at the yes. With no ad ready then, a yes leads to the
    // tag that grants the speed-up without an ad.
    const bool ready = csVexoAdsController::GetVexoAdsController()->IsReady();
    eng::Ref<csPopup_Shop_Package> self(this, liveness());
    shop->Ask(LO::UILabelString("Text_1_321"), [self, ready](bool yes) {
        if (yes && self) self->Listener(ready ? "VexoAdsSpeddUpYes" : "VexoAdsSpeddUpYes_NoHave");
    });
}

void csPopup_Shop_Package::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    // The connection is tested again, since it may have dropped while the dialog was open; the
    // answer is then dropped without a message.
    if (!Online()) return;
    // The balance is looked at again on yes: the dialog may have waited while gems were spent.
    auto pay = [&](int offer) {
        const int price = csShopRules::SpeedUpOffer(offer).gems;
        // A speed-up may have started while the dialog waited; paying for a second one is refused
        // here.
        if (IsY("HeroSpeedUpState")) return false;
        if (Gems() < price) {
            if (auto* shop = mShopController.get()) shop->Toast(LO::UILabelString("Text_1_127"));
            return false;
        }
        return csReward{"Gem", "", std::to_string(price), ""}.Pay();
    };
    if (tag == "VexoAdsSpeddUpYes") {
        // Written before ShowAD, so the state is in place by the time the callback runs
        // VexoAddEnd. An ad that was not watched to the end returns early and grants nothing.
        Secure().SetString("VexoAddState", "HeroSpeedUp");
        eng::Ref<csPopup_Shop_Package> self(this, liveness());
        csVexoAdsController::GetVexoAdsController()->ShowAD([self](bool watched) {
            if (!watched) return;
            csZavikFireBaseAnalytics::GetInstance()->AddLoging("VEXO_AD_SPEED_UP");
            if (auto* scenes = links::ShopScenes::Get()) scenes->VexoAddEnd();
            if (self) self->RefreshList();
        });
        RefreshList();
    } else if (tag == "VexoAdsSpeddUpYes_NoHave") {
        GrantSpeedUp("Time_1200", false);
    } else if (tag == "Slot_1_Gem_Yes" || tag == "Slot_8_Gem_Yes" || tag == "Slot_9_Gem_Yes") {
        const int offer = tag == "Slot_1_Gem_Yes" ? 0 : tag == "Slot_8_Gem_Yes" ? 1 : 2;
        if (!pay(offer)) return;
        const auto speedUp = csShopRules::SpeedUpOffer(offer);
        // GrantSpeedUp sets only HeroSpeedUpState_Always for a lasting offer, while the covers and
        // the checks read HeroSpeedUpState. Without this line a lasting speed-up would leave its
        // offers open for sale.
        if (speedUp.always) Secure().SetString("HeroSpeedUpState", "Y");
        GrantSpeedUp(speedUp.time, speedUp.always);
    } else if (tag == "Slot_2_Gem_Yes") {
        if (Gems() < 250) {
            if (auto* shop = mShopController.get()) shop->Toast(LO::UILabelString("Text_1_127"));
            return;
        }
        if (!csReward{"Gem", "", "250", ""}.Pay()) return;
        csReward{"Honor", "", "500", ""}.Grant();
        Secure().SetString("SkillAutoVexoAds", "Y");
        Secure().SetString("EventSlot_2", "Y");
        RefreshList();
    }
}

// Flag and time are stored before RefreshHeroSpeedUp, so that the scene refresh finds the new
// values. RefreshList comes last to close the speed-up covers.
void csPopup_Shop_Package::GrantSpeedUp(const std::string& time, bool always) {
    Secure().SetString(always ? "HeroSpeedUpState_Always" : "HeroSpeedUpState", "Y");
    Secure().SetString("HeroSpeedUpTime", time);
    if (auto* scenes = links::ShopScenes::Get()) scenes->RefreshHeroSpeedUp();
    Secure().SetString("EventSlot_1", "Y");
    RefreshList();
}

// Blocks the buttons that test mButtonState for 3 seconds, so a double press can't start two
// purchases. The release runs by the name bound in the constructor.
void csPopup_Shop_Package::Lock() {
    mButtonState = false;
    invoke("ButtonStateUnLock", 3);
}

void csPopup_Shop_Package::Purchase(const std::string& productId) {
    if (auto* shop = mShopController.get()) shop->Purchase(productId);
}

// The flag is only read here. Until the purchase is granted it stays unset, and the lock alone
// holds back a second press.
void csPopup_Shop_Package::OneTime(const char* flag, const char* productId) {
    if (!mButtonState || IsY(flag)) return;
    Lock();
    Purchase(productId);
}

void csPopup_Shop_Package::ButtonActionSlot_4() {
    OneTime("EventSlot_4", "vozuvored_package_starting");
}
void csPopup_Shop_Package::ButtonActionSlot_5() {
    OneTime("EventSlot_5", "vozuvored_package_legend");
}
void csPopup_Shop_Package::ButtonActionHonorPackage() {
    OneTime("EventSlot_10", "vozuvored_package_honor");
}
void csPopup_Shop_Package::ButtonActionDevilBoxPackage() {
    OneTime("EventSlot_11", "vozuvored_package_devilbox");
}
void csPopup_Shop_Package::ButtonActionDragonBox() {
    OneTime("DragonBoxPackage_State", "vozuvored_package_draon_item");
}

void csPopup_Shop_Package::ButtonActionSlot_2() {
    if (!Online()) return;
    Purchase("vozuvored_video_buff_5000");
}

void csPopup_Shop_Package::ButtonActionSlot_3() {
    Purchase("vozuvored_package_month");
}

void csPopup_Shop_Package::ButtonActionAutoBoxOpen() {
    // Either form of auto-open blocks buying the other as well, matching the covers of offers 4
    // and 14.
    if (IsY("EventSlot_12") || Count("Autobox_Month_Package") > 0) return;
    Purchase("vozuvored_package_autoboxopen");
}

void csPopup_Shop_Package::ButtonActionAutoBoxOpen_Month() {
    if (IsY("EventSlot_12") || Count("Autobox_Month_Package") > 0) return;
    Purchase("vozuvored_package_autoboxopen30");
}

// Tries the hero at `index`; if it can't take the package, removes it and tries a random one of
// the rest. The list is a copy, so the page's own list stays whole, and it shrinks by one each
// time, so the search ends. With {4, 7, 9} and index 1, a full 7 leaves {4, 9} to draw from.
bool csPopup_Shop_Package::HeroKeySettig(std::vector<int> list, int index, bool sub) {
    if (index < 0 || index >= static_cast<int>(list.size())) return mRandomHeroState = false;
    const std::string candidate = "Hero_" + csShopRules::NumberText(list[index]);
    // A hero without its row cannot be given, so it counts as full.
    const auto left = csShopRules::CopiesLeft(candidate);
    const bool owned = csPlayerInfoManager::GetInstance()->HaveHeroState(candidate);
    // A hero not yet owned passes whatever its count. For an owned one with `sub`, 3 copies left
    // gives 3 - 3 = 0 and fails, while 4 gives 1 and passes; without `sub`, 1 is enough.
    if (left && (!owned || *left - (sub ? 3 : 0) > 0)) return mRandomHeroState = true;
    if (list.size() < 2) return mRandomHeroState = false;
    list.erase(list.begin() + index);
    const int next = Draw(0, static_cast<int>(list.size()));
    // The key is set before the next try because an accepting call returns without writing it.
    mRandomHerokey = csShopRules::NumberText(list[next]);
    return HeroKeySettig(std::move(list), next, sub);
}

// Leaves the accepted hero's number in mRandomHerokey and returns true, or shows a toast naming
// the grade and returns false. An empty list takes the toast path too, as there is no index to
// draw.
bool csPopup_Shop_Package::DrawHero(const std::vector<int>& list, bool sub, const char* grade) {
    mRandomHeroState = false;
    if (!list.empty()) {
        const int index = Draw(0, static_cast<int>(list.size()));
        mRandomHerokey = csShopRules::NumberText(list[index]);
        if (HeroKeySettig(list, index, sub)) return true;
    }
    if (auto* shop = mShopController.get()) shop->Toast(Replace(LO::UILabelString("Text_1_325"), grade));
    return false;
}

void csPopup_Shop_Package::ButtonActionSlot_6() {
    // Resets the marker that slots 12 and 13 set to "Hero_3", so a single-hero purchase doesn't
    // run with their value.
    Secure().SetString("RandomHeroAddHero", "Hero_0");
    if (!DrawHero(mRandomSList, false, "S")) return;
    // Stored before the purchase starts, because the call carries only the product tag and not the
    // chosen hero.
    Secure().SetString("RandomHeroGetKey", mRandomHerokey);
    if (auto* shop = mShopController.get()) shop->PurchaseByTag("vozuvored_package_rank_s");
}

void csPopup_Shop_Package::ButtonActionSlot_7() {
    Secure().SetString("RandomHeroAddHero", "Hero_0");
    if (!DrawHero(mRandomSSList, false, "SS")) return;
    Secure().SetString("RandomHeroGetKey", mRandomHerokey);
    if (auto* shop = mShopController.get()) shop->PurchaseByTag("vozuvored_package_rank_ss");
}

void csPopup_Shop_Package::ButtonActionSlot_12() {
    if (!mButtonState) return;
    Secure().SetString("RandomHeroAddHero", "Hero_0");
    if (IsY("EventSlot_13")) return;
    if (!DrawHero(mRandomSSList, true, "SS")) return;
    Lock();
    // Set only after a successful draw; a failed one leaves the marker at "Hero_0".
    Secure().SetString("RandomHeroAddHero", "Hero_3");
    const int item = csShopRules::ThreeTimeItemNumber(Draw(3, 39));
    // The hero is stored as a bare number text, the item with its "Item_Type_" prefix. Both must
    // be written before Purchase, which passes on just the product id.
    Secure().SetString("RandomHero_3_GetKey_0", mRandomHerokey);
    Secure().SetString("RandomHeroGet_Item", "Item_Type_" + csShopRules::NumberText(item));
    Purchase("vozuvored_package_rank_ss3");
}

void csPopup_Shop_Package::ButtonActionSlot_13() {
    if (!mButtonState || IsY("EventSlot_14")) return;
    // Four picks, one a round, each from the whole list.
    while (mHeroRandomGetCount < 4) {
        // A failed draw sets the count back to 0, so the next press starts over at
        // RandomHeroGetKey_0 and no purchase begins with fewer than four picks.
        if (!DrawHero(mRandomSSList, true, "SS")) {
            mHeroRandomGetCount = 0;
            return;
        }
        Secure().SetString("RandomHeroAddHero", "Hero_3");
        Secure().SetString("RandomHeroGetKey_" + std::to_string(mHeroRandomGetCount), mRandomHerokey);
        // The picks go to keys _0 to _3; the lock and the purchase follow only when the fourth is
        // stored.
        if (++mHeroRandomGetCount == 4) {
            Lock();
            Purchase("vozuvored_package_rank_ss6");
        }
    }
}

// Shows the info and hides it 4.5 seconds later through the bound "FirstOff".
void csPopup_Shop_Package::ButtonActionFirstInfo() {
    if (auto* info = mFirstInfoObj.get()) info->setActive(true);
    invoke("FirstOff", 4.5f);
}

void csPopup_Shop_Package::ButtonActionSecondInfo() {
    if (auto* info = mSecondInfoObj.get()) info->setActive(true);
    invoke("SecondOff", 4.5f);
}
