/*
 * Draws one row of the hero house and carries out the presses on it. An index comes in through
 * Reload, RefreshState turns it into a state using the controller's house list and the open-slot
 * count, and RefreshSlot and DrawDispatch paint the widgets. A press checks the player data,
 * changes it, and then redraws either this row or, when counts or list order change, the whole
 * house. Questions come back through Listener as tags. While enabled, the row also listens to the
 * clock, which updates the remaining time and reports finished countdowns.
 */
#include "heroes/csPopup_HeroHouse_List.h"

#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/ChangeNotices.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "heroes/csHeroHouseRules.h"
#include "heroes/csPopup_HeroHouse.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using Wallet = links::CashWallet;
using csSecureText::SetValue;
using csSecureText::Value;
namespace rules = csHeroHouseRules;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

void Picture(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (auto* i = image.get()) i->sprite = sprite;
}

std::string HeroCell(const std::string& heroKey, const std::string& column) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, column)
        .value_or("");
}

csPlayerInfoManager& Roster() {
    return *csPlayerInfoManager::GetInstance();
}

// The clock files a hero's countdown under this text, "Dispatch_Hero_07" for "Hero_07".
// Refresh_TimerDone compares against the same text, so both sides must build it here.
std::string CountdownKey(const std::string& heroKey) {
    return "Dispatch_" + heroKey;
}

struct TypeLook {
    const char* type;
    const char* sprite;
    const char* label;
};
constexpr TypeLook kTypes[] = {
    {"Class_1", "Synergy_Miner", "Text_1_1779"},    {"Class_2", "Synergy_Devil", "Text_1_1780"},
    {"Class_3", "Synergy_Wizard", "Text_1_1781"},   {"Class_4", "Synergy_Knight", "Text_1_1782"},
    {"Class_5", "Synergy_Assassin", "Text_1_1783"}, {"Class_6", "Synergy_Ranger", "Text_1_1784"},
};

} // namespace

csPopup_HeroHouse_List::csPopup_HeroHouse_List() {
    bind("ButtonActionMoveToSlot", [this] { ButtonActionMoveToSlot(); });
    bind("ButtonActionSlotOpen", [this] { ButtonActionSlotOpen(); });
    bind("ButtonActionShowHeroInfo", [this] { ButtonActionShowHeroInfo(); });
    bind("ButtonActionDispatch", [this] { ButtonActionDispatch(); });
}

void csPopup_HeroHouse_List::Toast(const std::string& key) const {
    auto* house = mController.get();
    if (auto* popups = house ? house->GetPopupController() : nullptr)
        popups->ShowToastMessage(LO::UILabelString(key), 2);
}

void csPopup_HeroHouse_List::Reload(int index) {
    mIndex = index;
    RefreshState();
}

// The index falls into one of three ranges. With 2 keys in the house list and 5 open slots, rows 0
// and 1 show heroes, rows 2 to 4 are open and rows from 5 on are closed. A listed key the roster
// has no state for is drawn as an open slot. An index below zero means the row was not given a
// place yet.
void csPopup_HeroHouse_List::RefreshState() {
    auto* house = mController.get();
    if (mIndex < 0 || !house) return;
    const auto& keys = house->mHousePopupInfo;
    if (mIndex < static_cast<int>(keys.size())) {
        const std::string& key = keys[static_cast<std::size_t>(mIndex)];
        if (Roster().HaveHeroState(key))
            RefreshSlot(key, "Hero");
        else
            RefreshSlot("", "Open");
        return;
    }
    RefreshSlot("", mIndex < rules::OpenSlots() ? "Open" : "Close");
}

// The key is stored before anything is drawn, because DrawDispatch and the button handlers read
// mHeroKey and take no argument. RefreshState passes an empty key for the "Open" and "Close"
// states, so a recycled row does not keep its previous hero.
void csPopup_HeroHouse_List::RefreshSlot(const std::string& heroKey, const std::string& state) {
    mHeroKey = heroKey;
    const std::string drawn = state == "Hero" && !Roster().HaveHeroState(heroKey) ? "Open" : state;
    gameObject()->setName(drawn == "Hero" ? heroKey : "Slot_" + std::to_string(mIndex));
    if (drawn == "Hero") {
        Show(mHeroObj, true);
        Show(mOpenObj, true);
        Show(mCloseObj, false);
        Picture(mHeroSprite, HeroCell(heroKey, "Icon"));
        const std::string grade = HeroCell(heroKey, "Class");
        // The level cap is the table's MaxLevel plus a bonus held as an item per grade. For grade
        // "A" the item is "Class_A_MaxLevelPlus"; with MaxLevel 50 and 5 of that item, a level 12
        // hero reads "Lv. 12/55".
        const BigAmount plus =
            csCashItemInfoManager::GetInstance()->GetItemCount("Class_" + grade + "_MaxLevelPlus");
        const BigAmount most = BigAmount::Parse(HeroCell(heroKey, "MaxLevel")) + plus;
        Write(mLevelLabel, "Lv. " + Roster().GetHeroInfo(heroKey, "Level") + "/" + most.ToString());
        Write(mClassLabel, csETCUtill::ConverterClass(grade));
        Write(mStrongLabel, "+" + Roster().GetHeroInfo(heroKey, "HeroUpGradeCount"));
        const std::string type = HeroCell(heroKey, "Type");
        for (const auto& look : kTypes) {
            if (type != look.type) continue;
            Picture(mTypeSprite, look.sprite);
            Write(mTypeLabel, LO::String(look.label));
        }
        DrawDispatch();
    } else if (drawn == "Open") {
        Show(mDispatchObj, false);
        Show(mCloseObj, false);
        Show(mHeroObj, false);
        Show(mOpenObj, true);
        Picture(mHeroSprite, "Icon_Chara_None");
    } else if (drawn == "Close") {
        Show(mDispatchObj, false);
        Show(mOpenObj, false);
        Show(mHeroObj, false);
        Show(mCloseObj, true);
        // The price is that of the next slot to be sold, not of this row's index. With 5 slots
        // open, every closed row shows PriceOfSlot(5), which is also what BuySlot charges.
        const rules::SlotPrice price = rules::PriceOfSlot(rules::OpenSlots());
        Picture(mPriceType, price.gems ? "Ui_Icon_Dia" : "Ui_Icon_Badge");
        Write(mPriceLabel, std::to_string(price.amount));
    }
}

void csPopup_HeroHouse_List::DrawDispatch() {
    auto& roster = Roster();
    auto* clock = csZavikTimeSyncManager::GetInstance();
    // A hero marked away without a running countdown counts as back. The change to "End" is stored
    // here, at drawing time, so it also catches a dispatch that ended while no row was listening.
    if (roster.GetHeroInfo(mHeroKey, "DispatchState") == "Y" &&
        !clock->IsContainsKey_DestTime(CountdownKey(mHeroKey)))
        roster.SetHeroInfo(mHeroKey, "DispatchState", "End");
    // Read again, because the step above may just have changed it.
    const std::string state = roster.GetHeroInfo(mHeroKey, "DispatchState");
    if (state == "Y") {
        Show(mDispatchObj, true);
        Picture(mDispatchButton, "Ui_Button_Popup_01");
        Write(mDispatchLabel, LO::UILabelString("Text_1_426"));
        DispatchTimeLabel();
    } else if (state == "End") {
        Show(mDispatchObj, true);
        Picture(mDispatchButton, "Ui_Button_Popup_02");
        Write(mDispatchLabel, LO::UILabelString("Text_1_428"));
        Write(mDispatchTimeLabel, "00:00:00");
    } else {
        // Covers "N" and a record without a dispatch state: there is no time to show, and the
        // button offers to start a dispatch.
        Show(mDispatchObj, false);
        Picture(mDispatchButton, "Ui_Button_Popup_02");
        Write(mDispatchLabel, LO::UILabelString("Text_1_427"));
    }
}

// Runs at every clock tick through Refresh_FlowTIme, also on rows without a hero; those find no
// record and write nothing.
void csPopup_HeroHouse_List::DispatchTimeLabel() {
    const csRecord* record = Roster().GetHeroInfo(mHeroKey);
    if (!record) return;
    const BigAmount left =
        csZavikTimeSyncManager::GetInstance()->GetRestTime(CountdownKey(csRecordJson::Field(*record, "Key")));
    Write(mDispatchTimeLabel, rules::DispatchTimeText(csRecordJson::Low32(left)));
}

// Every listening row hears of each finished countdown, and the one showing that hero acts. It
// redraws the whole house instead of itself, so that the dispatch counter follows; DrawDispatch
// then settles the hero's state.
void csPopup_HeroHouse_List::Refresh_TimerDone(const std::string& key) {
    if (key != CountdownKey(mHeroKey)) return;
    if (auto* house = mController.get()) house->RefreshList();
}

void csPopup_HeroHouse_List::onEnable() {
    auto* clock = csZavikTimeSyncManager::GetInstance();
    // The clock's callbacks go through a Ref and test it, so a tick that arrives after the row is
    // gone does nothing.
    eng::Ref<csPopup_HeroHouse_List> self(this);
    clock->AddFlowTimeDelegator({this, "Refresh_FlowTIme", [self] {
                                     if (auto* row = self.get()) row->Refresh_FlowTIme();
                                 }});
    clock->AddTimeTableDelegator({this, "Refresh_TimerDone", [self](const std::string& key) {
                                      if (auto* row = self.get()) row->Refresh_TimerDone(key);
                                  }});
}

void csPopup_HeroHouse_List::onDisable() {
    auto* clock = csZavikTimeSyncManager::GetInstance();
    // An entry is named by its owner and its text, so no callback is needed to remove it. Both
    // texts must stay identical to those in onEnable, or the row would go on being called while
    // disabled.
    clock->RemoveFlowTimeDelegator({this, "Refresh_FlowTIme", nullptr});
    clock->RemoveTimeTableDelegator({this, "Refresh_TimerDone", nullptr});
}

// Buying a slot

void csPopup_HeroHouse_List::ButtonActionSlotOpen() {
    // This press checks the balance and asks; nothing is paid until BuySlot runs on the yes.
    auto* house = mController.get();
    if (!house || !csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    // The count of open slots is also the index of the next one to sell: with 5 open, slot 5 is on
    // offer, whichever closed row was pressed.
    const int open = rules::OpenSlots();
    if (open >= rules::kRows) return;
    const rules::SlotPrice price = rules::PriceOfSlot(open);
    const auto kind = price.gems ? Wallet::CashStateType_GEM : Wallet::CashStateType_BADGE;
    const BigAmount held(csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind)));
    if (held < BigAmount(price.amount)) {
        Toast(price.gems ? "Text_1_127" : "Text_1_128");
    } else if (auto* popups = house->GetPopupController()) {
        eng::Ref<csPopup_HeroHouse_List> self(this);
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (auto* row = self.get(); row && yes) row->Listener("SlotOpenYes");
            },
            LO::UILabelString("Text_1_372"), LO::String("Text_1_60"), LO::String("Text_1_61"));
    }
    house->RefreshList();
}

void csPopup_HeroHouse_List::Listener(const std::string& tag) {
    if (tag == "SlotOpenYes")
        BuySlot();
    else if (tag == "DispatchOutYes")
        SlotToMove();
}

void csPopup_HeroHouse_List::BuySlot() {
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    // Count and price are worked out anew instead of being carried over from the question, so the
    // slot charged for is the one that is next at the time of the answer.
    const int open = rules::OpenSlots();
    if (open >= rules::kRows) return;
    const rules::SlotPrice price = rules::PriceOfSlot(open);
    // The balance is taken again at the yes: a wallet that fell short meanwhile buys nothing.
    if (!csReward{price.gems ? "Gem" : "Honor", "", std::to_string(price.amount), ""}.Pay()) {
        Toast(price.gems ? "Text_1_127" : "Text_1_128");
        return;
    }
    // Written after the payment went through. With 5 slots open, both keys receive "Count_6".
    const std::string count = "Count_" + std::to_string(open + 1);
    SetValue("HousePopupCount", count);
    SetValue("HousePopupMaxCount", count);
    if (auto* house = mController.get()) house->RefreshList();
}

// Moving a hero back to the hero bar

void csPopup_HeroHouse_List::ButtonActionMoveToSlot() {
    auto& roster = Roster();
    if (!roster.HaveHeroState(mHeroKey)) return;
    const std::string dispatch = roster.GetHeroInfo(mHeroKey, "DispatchState");
    if (dispatch == "Y") {
        auto* house = mController.get();
        auto* popups = house ? house->GetPopupController() : nullptr;
        if (!popups) return;
        eng::Ref<csPopup_HeroHouse_List> self(this);
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (auto* row = self.get(); row && yes) row->Listener("DispatchOutYes");
            },
            LO::UILabelString("Text_1_425"), LO::String("Text_1_60"), LO::String("Text_1_61"));
        return;
    }
    if (dispatch == "End") {
        // A hero back from a dispatch brings its reward first; the next press moves it.
        if (engine().device().internetReachability == eng::Reachability::NotReachable) {
            Toast("Text_1_388");
            return;
        }
        Collect();
        return;
    }
    SlotToMove();
}

// Reached directly for a hero at home and through "DispatchOutYes" for one that is away. In the
// second case the dispatch is dropped without a reward.
void csPopup_HeroHouse_List::SlotToMove() {
    auto& roster = Roster();
    if (!roster.HaveHeroState(mHeroKey)) return;
    // A copy, so that each step below works on the same hero even if a redraw rewrites mHeroKey.
    const std::string key = mHeroKey;
    // The number of heroes on the bar is the index of its next place: with 4 there,
    // "OpenHeroButtonSlot_4" must be "Y".
    if (Value("OpenHeroButtonSlot_" + std::to_string(roster.GetHeroCount())) != "Y") {
        Toast("Text_1_133");
        return;
    }
    SetValue("CurrentHp_" + key, "100");
    auto* clock = csZavikTimeSyncManager::GetInstance();
    // A countdown left behind would still run for a hero who is no longer away.
    if (clock->IsContainsKey_DestTime(CountdownKey(key))) clock->RemoveTimeTableItem(CountdownKey(key));
    roster.SetHeroInfo(key, "BattleState", "Ready");
    roster.SetHeroInfo(key, "DispatchState", "N");
    roster.SetHeroInfo(key, "State", "Slot");
    roster.RemoveHeroInHouse(key);
    roster.RemoveHeroInHousePopup(key);
    // Comes after both removals, since RefreshList takes its copy of the house list from the
    // roster.
    if (auto* house = mController.get()) house->RefreshList();
    // The hero bar of the scene, battle or town, follows the roster.
    links::RosterChanged::Raise();
}

void csPopup_HeroHouse_List::ButtonActionShowHeroInfo() {
    auto* house = mController.get();
    if (auto* popups = house ? house->GetPopupController() : nullptr)
        popups->ShowPopup_HeroBook(mIndex, true);
}

// Dispatch

void csPopup_HeroHouse_List::ButtonActionDispatch() {
    auto& roster = Roster();
    if (!roster.HaveHeroState(mHeroKey)) return;
    const std::string state = roster.GetHeroInfo(mHeroKey, "DispatchState");
    // An empty state counts as "N": the record of a newly recruited hero has no DispatchState
    // field.
    if (state.empty() || state == "N") {
        // The limit is tested on starting only. With a limit of 2 and 2 heroes away, a third gets
        // the toast.
        if (roster.GetDispatchingHeroCount() < rules::DispatchLimit()) {
            if (auto* house = mController.get()) house->ShowDispatchPopup(mIndex, 0);
        } else {
            Toast("Text_1_431");
        }
    } else if (state == "End") {
        if (engine().device().internetReachability == eng::Reachability::NotReachable)
            Toast("Text_1_388");
        else
            Collect();
    } else if (state == "Y") {
        Toast("Text_1_433");
    }
}

void csPopup_HeroHouse_List::Collect() {
    auto& roster = Roster();
    const csRecord* record = roster.GetHeroInfo(mHeroKey);
    if (!record) return;
    const std::string key = csRecordJson::Field(*record, "Key");
    const std::string hours = roster.GetHeroInfo(key, "DispatchSelectTime");
    auto* house = mController.get();
    if (!hours.empty() && house) {
        // A missing reward row refuses the collection: the hero keeps its reward for later.
        const std::string rowKey = HeroCell(key, "Class") + "_" + hours;
        // The state is cleared before the reward is paid, so the hero no longer counts as waiting
        // while the result panel opens. A refusal puts "End" back.
        roster.SetHeroInfo(key, "DispatchState", "N");
        if (!house->DispatchResultPopup(rowKey)) roster.SetHeroInfo(key, "DispatchState", "End");
    } else {
        // Without a stored length no reward row can be named, and the hero is simply free again.
        roster.SetHeroInfo(key, "DispatchState", "N");
    }
    RefreshState();
}
