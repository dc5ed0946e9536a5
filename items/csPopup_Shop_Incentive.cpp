/*
 * Pays out a ladder of rewards whose steps open as the "YearDrovel" count reaches their
 * thresholds. Claims are kept as "Y" flags in the secure player data, one per step for the basic
 * reward and one for the package owner's extra, and RefreshList draws the steps from them. A press
 * goes through ButtonActionGet to PayStep, which gives currency itself and leaves chests and
 * heroes to ChestStep and HeroStep; a step they refuse stays unclaimed. The extra gems take their
 * own path in ButtonActionGet_Reward_Addition.
 */
#include "items/csPopup_Shop_Incentive.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/links/ItemBars.h"
#include "core/links/ShopScenes.h"
#include "core/text/LO.h"
#include "items/csPopup_Shop.h"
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
bool IsY(const std::string& key) {
    return Secure().GetString(key) == "Y";
}
void Add(Cash kind, long long amount) {
    csReward::Of(kind, BigAmount(amount)).Grant();
}
void Show(eng::SceneObject* object, bool on) {
    if (object) object->setActive(on);
}
// A missing row or field reads as empty text, so callers need no separate test for an unknown
// hero.
std::string TableText(const std::string& heroKey, const char* field) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, field)
        .value_or("");
}

constexpr const char* kS = "<Color=#FDB349FF>S</Color>";
constexpr const char* kSS = "<Color=#FE27E8FF>SS</Color>";

} // namespace

csPopup_Shop_Incentive::csPopup_Shop_Incentive() {
    bindText("ButtonActionGet", [this](const std::string& index) {
        if (auto at = csNumberText::ParseInt32(index)) ButtonActionGet(*at);
    });
    bindText("ButtonActionGet_Reward_Addition", [this](const std::string& index) {
        if (auto at = csNumberText::ParseInt32(index)) ButtonActionGet_Reward_Addition(*at);
    });
}

long long csPopup_Shop_Incentive::YearPay() const {
    return csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel").ToInt64();
}

int csPopup_Shop_Incentive::Threshold(int index) const {
    // A step without a threshold is never reached.
    return index >= 0 && index < static_cast<int>(mDrovelList.size()) ? mDrovelList[index] : INT32_MAX;
}

void csPopup_Shop_Incentive::Toast(const std::string& key) {
    if (auto* shop = mShopController.get()) shop->Toast(LO::UILabelString(key));
}

// The position in mItemContainer is also the threshold's index and the number at the end of both
// flags, so reordering the scene's list would move claims to other steps.
void csPopup_Shop_Incentive::RefreshList() {
    const long long pay = YearPay();
    const bool owner = IsY("Player_Purchased_Incentive_Package");
    for (std::size_t i = 0; i < mItemContainer.size(); ++i) {
        auto* step = mItemContainer[i].get();
        if (!step) continue;
        const std::string index = std::to_string(i);
        const bool reached = pay >= Threshold(static_cast<int>(i));
        const bool claimed = IsY("GetIncentiveState_" + index);
        Show(step->find("Closed_Cover"), claimed);
        // A claimed step keeps the button picture it had, since the cover is shown for it.
        if (!claimed)
            if (auto* base = step->find("Get_Base"))
                if (auto* image = base->getComponent<eng::Image>())
                    image->sprite = reached ? "Ui_Button_List_Popup_able" : "Ui_Button_List_Popup_Unable";
        // The first match wins, so a player without the package sees "Non_Base" whatever the count
        // is. For an owner with a count of 50, a threshold of 100 and no claim, the result is
        // "Off_Base".
        const char* state = !owner                                      ? "Non_Base"
                            : IsY("GetIncentiveState_Addtion_" + index) ? "Success_Base"
                            : !reached                                  ? "Off_Base"
                                                                        : "On_Base";
        // All four objects are set on every pass, so the one shown before is switched off and a
        // single one remains.
        for (const char* name : {"Success_Base", "Off_Base", "On_Base", "Non_Base"})
            Show(step->find(std::string("Add_Base/") + name), std::string(name) == state);
    }
}

// Guards the basic reward: a claimed step returns silently, while one not yet reached explains
// itself with a toast. A count equal to the threshold is enough.
void csPopup_Shop_Incentive::ButtonActionGet(int index) {
    if (index < 0 || index >= 16) return;
    const std::string key = "GetIncentiveState_" + std::to_string(index);
    if (IsY(key)) return;
    if (YearPay() < Threshold(index)) return Toast("Text_1_213");
    if (index < static_cast<int>(mItemContainer.size()))
        if (auto* step = mItemContainer[index].get())
            if (auto* base = step->find("Get_Base"))
                if (auto* image = base->getComponent<eng::Image>())
                    image->sprite = "Ui_Button_List_Popup_able";
    PayStep(index);
    // Redraws from the flags whether or not PayStep succeeded, so a refused step still shows as
    // open and can be pressed again.
    RefreshList();
}

// Pays one step and returns whether it was given. It tests neither the threshold nor an earlier
// claim, so it must be reached through ButtonActionGet.
bool csPopup_Shop_Incentive::PayStep(int index) {
    auto* shop = mShopController.get();
    auto* popups = shop ? shop->GetPopupController() : nullptr;
    auto mark = [index] {
        // Holds the step claimed last, not a number of claims: taking step 5 after step 9 leaves
        // "Count_5".
        Secure().SetString("GetIncentiveCount", "Count_" + std::to_string(index));
        Secure().SetString("GetIncentiveState_" + std::to_string(index), "Y");
    };
    // Currency steps have no refusal: the amount is added, the step is marked, and the reward
    // popup follows if there is a controller to show it.
    auto item = [&](Cash kind, long long amount, const char* name, const char* picture, const char* icon) {
        Add(kind, amount);
        mark();
        if (popups)
            popups->ShowPopup_Get_Reward("Item", LO::UILabelString(name), picture, icon,
                                         std::to_string(amount));
        return true;
    };
    switch (index) {
    case 0:
        return item(Cash::CashStateType_GOLD, 30000, "Text_1_210", "Ui_Icon_Shop_Gold", "Ui_Icon_Gold");
    case 1:
        return item(Cash::CashStateType_GEM, 30, "Text_1_212", "Ui_Icon_Shop_Dia_03", "Ui_Icon_Dia");
    case 2:
        return item(Cash::CashStateType_BADGE, 500, "Text_1_211", "Ui_Icon_Shop_Badge", "Ui_Icon_Badge");
    case 3:
        // The flag is set only if ChestStep succeeds: the && skips mark() after a false, and the
        // comma turns its empty result into true.
        return ChestStep("S", 0, 1, LO::UILabelString("Text_1_153"), "A") && (mark(), true);
    case 4:
        return HeroStep(4, "Hero_54", LO::UILabelString("Text_1_208"), "Icon_Chara_052", kS);
    case 5:
        return item(Cash::CashStateType_GEM, 80, "Text_1_212", "Ui_Icon_Shop_Dia_03", "Ui_Icon_Dia");
    case 6:
        return ChestStep("S", 0, 2, LO::UILabelString("Text_1_153"), "A") && (mark(), true);
    case 7:
        return HeroStep(7, "Hero_58", LO::UILabelString("Text_1_207"), "Icon_Chara_063", kS);
    case 8:
        return HeroStep(8, "Hero_60", LO::UILabelString("Text_1_209"), "Icon_Chara_057", kSS);
    case 9:
        return HeroStep(9, "Hero_64", LO::String(TableText("Hero_64", "Name")), "Icon_Chara_064", kSS);
    case 10:
        return ChestStep("SS", 7, 2, LO::UILabelString("Text_1_376"), "S") && (mark(), true);
    case 11:
        return item(Cash::CashStateType_BADGE, 30000, "Text_1_211", "Ui_Icon_Shop_Badge", "Ui_Icon_Badge");
    case 12:
        mark();
        if (popups) popups->ShowPopup_MessageDefault(LO::String("Text_1_391"), [] {});
        return true;
    case 13:
        return ChestStep("W", 8, 2, LO::UILabelString("Text_1_378"), "W") && (mark(), true);
    case 14:
        return HeroStep(14, "Hero_72", LO::String(TableText("Hero_72", "Name")), "Icon_Chara_073", kSS);
    case 15:
        return HeroStep(15, "Hero_71", LO::String(TableText("Hero_71", "Name")), "Icon_Chara_072", kSS);
    default:
        return false;
    }
}

bool csPopup_Shop_Incentive::ChestStep(const std::string& grade, int mapNumber, int chests,
                                       const std::string& name, const std::string& letter) {
    auto* scenes = links::ShopScenes::Get();
    // The room is asked for the full number of chests before the first is given, so a step for 2
    // chests is refused as a whole. Passing either of the two checks is enough.
    if (!scenes || !(csShopRules::StorageRoom(chests) || csShopRules::BarRoom(chests))) {
        Toast("Text_1_122");
        return false;
    }
    for (int i = 0; i < chests; ++i)
        if (!scenes->BoxGet(grade, mapNumber, "Incentive", true)) return false;
    links::ItemBars::Refresh();
    auto* shop = mShopController.get();
    if (auto* popups = shop ? shop->GetPopupController() : nullptr)
        popups->ShowPopup_Get_Reward("Chest", name, "box_" + letter + "_2", "box_" + letter + "_1", "");
    return true;
}

// Checks whether the hero can be taken, marks the step, gives the hero and shows what came of it.
// Unlike ChestStep it sets the flags itself, so PayStep must not mark hero steps again.
bool csPopup_Shop_Incentive::HeroStep(int index, const std::string& heroKey, const std::string& name,
                                      const std::string& icon, const std::string& grade) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const int onBar = roster->GetHeroCount();
    // Slots count from 0, so the number of heroes is also the index of the next slot: with 5
    // heroes, "OpenHeroButtonSlot_5" must be "Y".
    if (onBar < 12 && !IsY("OpenHeroButtonSlot_" + std::to_string(onBar))) {
        Toast("Text_1_133");
        return false;
    }
    // With 12 or more heroes there is no slot for a new one, so the step can be taken only for a
    // hero the player already has.
    if (onBar >= 12 && !roster->HaveHeroState(heroKey)) {
        Toast("Text_1_132");
        return false;
    }
    // A hero the table does not know cannot be given; the step stays open.
    if (!csShopRules::CopiesLeft(heroKey)) return false;
    // Every refusal lies above this point; from here on the step counts as claimed, even if no
    // popup can be shown.
    Secure().SetString("GetIncentiveCount", "Count_" + std::to_string(index));
    Secure().SetString("GetIncentiveState_" + std::to_string(index), "Y");
    const std::string result = HeroGet(heroKey);
    auto* shop = mShopController.get();
    auto* popups = shop ? shop->GetPopupController() : nullptr;
    if (!popups) return true;
    // "Hero" stands for a new hero or another copy. Otherwise HeroGet paid the hero's price
    // instead, and the popup shows that amount from the table.
    if (result == "Hero") {
        popups->ShowPopup_Get_Reward("Hero", name, icon, grade, "");
    } else {
        const std::string price = TableText(heroKey, "BuyPrice");
        if (result == "Gem")
            popups->ShowPopup_Get_Reward("Item", LO::UILabelString("Text_1_212"), "Ui_Icon_Shop_Dia_03",
                                         "Ui_Icon_Dia", price);
        else
            popups->ShowPopup_Get_Reward("Item", LO::UILabelString("Text_1_211"), "Ui_Icon_Shop_Badge",
                                         "Ui_Icon_Badge", price);
    }
    return true;
}

// Gives the hero, or its purchase price when GiveHero answers Full, and returns a word for what
// was given. A row with the type "ZEM" and a price of 300 adds 300 gems and returns "Gem". Types
// not named below are paid in gold and returned unchanged.
std::string csPopup_Shop_Incentive::HeroGet(const std::string& heroKey) {
    switch (csShopRules::GiveHero(heroKey, "INCENTIVE", false)) {
    case csShopRules::HeroGiven::New:
    case csShopRules::HeroGiven::Copy:
        return "Hero";
    case csShopRules::HeroGiven::NoRow:
        return "";
    case csShopRules::HeroGiven::Full:
        break;
    }
    const std::string type = TableText(heroKey, "BuyPriceType");
    // An empty or unreadable price counts as 0.
    const long long price = csNumberText::ParseInt64(TableText(heroKey, "BuyPrice")).value_or(0);
    if (type == "HONOR") {
        Add(Cash::CashStateType_BADGE, price);
        return "Honor";
    }
    if (type == "ZEM") {
        Add(Cash::CashStateType_GEM, price);
        return "Gem";
    }
    if (type == "RainBow") {
        Add(Cash::CashStateType_RAINBOW_GEM, price);
        return "RainBow";
    }
    Add(Cash::CashStateType_GOLD, price);
    return type;
}

// Pays the package owner's extra gems for a step, independently of whether its basic reward was
// claimed. The index has no range check of its own: a step without a threshold or without extra
// gems ends at the test below.
void csPopup_Shop_Incentive::ButtonActionGet_Reward_Addition(int index) {
    const std::string key = "GetIncentiveState_Addtion_" + std::to_string(index);
    // Paid content: the package and the step's threshold are checked here, not only by the
    // button's look.
    if (!csShopRules::LadderExtraOpen(IsY("Player_Purchased_Incentive_Package"), YearPay(), Threshold(index),
                                      IsY(key)) ||
        csShopRules::LadderExtraGems(index) == 0)
        return;
    const int gems = csShopRules::LadderExtraGems(index);
    csSavePoint save;
    Add(Cash::CashStateType_GEM, gems);
    auto* shop = mShopController.get();
    if (auto* popups = shop ? shop->GetPopupController() : nullptr)
        popups->ShowPopup_Get_Reward("Item", LO::UILabelString("Text_1_212"), "Ui_Icon_Shop_Dia_03",
                                     "Ui_Icon_Dia", std::to_string(gems));
    // Set before the upload, so the gems and the flag that blocks a second claim go up together.
    Secure().SetString(key, "Y");
    save.UploadWhole();
    RefreshList();
}
