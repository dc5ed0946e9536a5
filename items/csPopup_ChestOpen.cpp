/*
 * Takes one chest from closed lid to collected loot. ShowPopup dresses the chest, an accepted tap
 * plays the opening and schedules OpenPlayed, and that comes back through Listener to BoxOpen,
 * which rolls and grants everything at once; the taps that follow only present results already
 * granted. mIsBoxOpen means the tap was taken, mIsBoxOpened that the roll was made. A rolled item
 * stays pending through mGetItemPid or mGetItemMailNo until the player keeps, sells or breaks it,
 * and the last two must take it back before they pay.
 */
#include "items/csPopup_ChestOpen.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/links/ItemBars.h"
#include "core/links/TutorialGuide.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csItemRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Cash = links::CashWallet;

// A reference that resolves to null is skipped, so callers need not check whether the template
// filled that part.
void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}

bool Online(eng::Engine& engine) {
    return engine.device().internetReachability != eng::Reachability::NotReachable;
}

// Every stored value other than "Y" counts as a running tutorial, an empty one included.
bool TutorialRunning() {
    return csPlayerSecure::GetInstance()->GetString("TutorialSate") != "Y";
}

/// The look of a chest held in no list, by its negative index.
const char* FixedClass(int index) {
    // An index outside -1 to -7 gives null, and ShowPopup then leaves the chest images as the
    // template set them.
    switch (index) {
    case -1:
        return "A";
    case -2:
        return "B";
    case -3:
        return "S";
    case -4:
        return "W";
    case -5:
        return "X";
    case -6:
        return "XX";
    case -7:
        return "Y";
    default:
        return nullptr;
    }
}

// The match is exact. ShowPopup skips the record's images for these classes.
bool DragonClass(const std::string& c) {
    for (const char* name : {"D_R", "D_B", "D_W", "D_G", "DDR", "D_E"})
        if (c == name) return true;
    return false;
}

// A missing cell reads as an empty string, so callers handle one case: Draw falls back to the key
// for a name, and the sale stops when the price does not parse.
std::string ItemColumn(const std::string& key, const char* column) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_Item, key, column)
        .value_or("");
}

} // namespace

csPopup_ChestOpen::csPopup_ChestOpen() {
    // Buttons and the delayed call reach these methods by name, so each string must match the one
    // used in RegisterTemplate or in invoke.
    bind("ButtonActionBoxOpen", [this] { ButtonActionBoxOpen(); });
    bind("ButtonActionNextItem", [this] { ButtonActionNextItem(); });
    bind("ButtonActionYes", [this] { ButtonActionYes(); });
    bind("ButtonActionSell", [this] { ButtonActionSell(); });
    bind("ButtonActionBreak", [this] { ButtonActionBreak(); });
    bind("OpenPlayed", [this] { Listener("BoxOpen"); });
    bind("TutorialBoxOpenClear", [this] {
        if (TutorialRunning()) links::TutorialGuide::Send("BoxOpenClear");
    });
}

// The base call comes first, then the popup may move up one level to sit beside its former parent;
// that takes both a parent and a grandparent, otherwise it stays where it is. The arguments are
// stored here because BoxOpen needs the type, key and index only after the tap.
void csPopup_ChestOpen::ShowPopup(csPopupController* popups, const csChestOpenArgs& args) {
    csPopupBase::ShowPopup(popups);
    // Over the battle's running guide, whose dim cover would take the chest's taps.
    if (links::TutorialGuide::Get())
        if (auto* parent = gameObject()->parent(); parent && parent->parent())
            gameObject()->setParent(parent->parent());
    csBGMManager::PlayEffect("Sound_0_02_boxopen");
    mType = args.type;
    mBoxKey = args.boxKey;
    mIndex = args.index;
    // A negative index stands for a chest held in no list, so its look comes from the index alone:
    // -3 gives "S", hence "box_S_2" for the top and "box_S_1" for the bottom.
    if (mIndex < 0) {
        if (const char* c = FixedClass(mIndex)) {
            if (auto* top = mBoxTopSprite.get()) top->sprite = std::string("box_") + c + "_2";
            if (auto* bottom = mBoxBottomSprite.get()) bottom->sprite = std::string("box_") + c + "_1";
        }
    } else {
        // The look is read while the chest is still in its list; BoxOpen takes it out later.
        const csRecord chest = csGameInfoController::GetInstance()->GetItemInfo(mType, mIndex);
        if (!DragonClass(csRecordJson::Field(chest, "Class"))) {
            if (auto* top = mBoxTopSprite.get()) top->sprite = csRecordJson::Field(chest, "Top");
            if (auto* bottom = mBoxBottomSprite.get()) bottom->sprite = csRecordJson::Field(chest, "Bottom");
        }
    }
    // The quest and event counters each go up by one when the popup is shown, not when the loot is
    // rolled.
    csWeekQuestController::GetInstance()->SetQuestCount("4", 1);
    auto* wallet = csCashItemInfoManager::GetInstance();
    for (const char* counter :
         {"Event_Insurance_BoxOpenCount_3", "Event_XMas_BoxOpenCount", "Event_NewYear_BoxOpenCount"})
        wallet->AddItemCount(counter, BigAmount(1));
}

void csPopup_ChestOpen::CustomOnEnable() {
    // After the roll, coming back on screen must not close the chest again: just the tap hints are
    // hidden and the results stay as they were. Before the roll the chest goes back to closed and
    // can be tapped anew.
    if (mIsBoxOpened) {
        Show(mTapObject1, false);
        Show(mTapObject2, false);
        return;
    }
    mIsBoxOpen = false;
    if (auto* animator = mBoxAnimator.get()) animator->setTrigger("Show");
    Show(mBoxOpenButton, true);
    Show(mNextButton, false);
}

void csPopup_ChestOpen::ButtonActionBoxOpen() {
    // A tap made offline is ignored without setting the flag, so it can be repeated once the
    // connection is back. A second tap during the opening stops here too.
    if (!Online(engine()) || mIsBoxOpen) return;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    mIsBoxOpen = true;
    if (auto* animator = mBoxAnimator.get()) animator->setTrigger("Open");
    Show(mBoxOpenButton, false);
    // The next button appears while the opening still plays, but mShowList is empty until the
    // roll, so ButtonActionNextItem does nothing before then.
    Show(mNextButton, true);
    // The roll waits mOpenSeconds, one second by default, then OpenPlayed sends "BoxOpen" to
    // Listener.
    invoke("OpenPlayed", mOpenSeconds);
}

void csPopup_ChestOpen::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "BoxOpen") {
        // One popup rolls at most once, even if the opening was started twice and two delayed
        // calls arrive.
        if (mIsBoxOpened) return;
        // The connection is tested again because it can drop during the opening. Closing here
        // leaves the chest in its list and grants nothing.
        if (!Online(engine())) {
            CloseObject();
            links::ItemBars::Refresh();
            return;
        }
        // Set before BoxOpen runs, so a repeated "BoxOpen" tag cannot grant the loot a second
        // time.
        mIsBoxOpened = true;
        BoxOpen();
    } else if (tag == "ItemSellYes") {
        // The answer to the sale question may come after the item has been dealt with; then there
        // is nothing to sell.
        if (!HasPending()) return;
        const std::string key = csRecordJson::Field(mGetItemInfo, "Key");
        // The price is read before the item is taken back, so an item without a readable price
        // stays with the player.
        const auto price = csNumberText::ParseInt64(ItemColumn(key, "Price"));
        if (!price) {
            Debug::LogError("The item " + key + " has no sale price: it is not sold");
            return;
        }
        // Badges are paid only after the item has really been removed; if it was no longer there,
        // the sale ends without payment.
        if (!TakeBackPending("SELL_ITEM")) return;
        csWeekQuestController::GetInstance()->SetQuestCount("10", 1);
        csReward::Of(Cash::CashStateType_BADGE, BigAmount(*price)).Grant();
        // Fetched before this popup closes, because the reward popup is opened afterwards.
        auto* popups = GetPopupController();
        CloseObject();
        links::ItemBars::Refresh();
        if (popups)
            popups->ShowPopup_Get_Reward("Item", LO::UILabelString("Text_1_211"), "Ui_Icon_Shop_Badge",
                                         "Ui_Icon_Badge", std::to_string(*price));
    }
}

// The order matters: the chest leaves its list, the loot is rolled and granted, the first result
// is drawn, and the upload comes last so that it follows all of these changes.
void csPopup_ChestOpen::BoxOpen() {
    csSavePoint save;
    csBGMManager::PlayEffect("Sound_0_03_boxopen_itemget");
    auto* lists = csGameInfoController::GetInstance();
    // Chests with a negative index are in no list, so there is nothing to remove. For the others
    // the removal needs the live entry, not the record ShowPopup read.
    if (mIndex >= 0)
        if (auto* live = lists->GetRealItemInfo(mType, mIndex)) lists->SellItem(mType, live);
    Debug::Log("BoxKey === " + mBoxKey);
    csChestRules::Loot loot;
    if (TutorialRunning()) {
        loot = csChestRules::TutorialLoot();
    } else {
        const csRecord row = lists->GetItemXmlInfo("Box", mBoxKey);
        if (row.empty())
            Debug::LogError("The chest " + mBoxKey + " has no row in the Box table: nothing is rolled");
        // A missing row or a failed roll resets the loot, which drops anything Roll had already
        // filled in. The empty result list then leads straight to the closing panel.
        if (row.empty() || !csChestRules::Roll(mBoxKey, row, engine().random(), loot)) loot = {};
    }
    // Granted before anything is drawn, because ShowEnd decides on the sell button from the ids
    // that KeepItem sets.
    Grant(loot);
    mShowList = loot.results;
    links::ItemBars::Refresh();

    if (mShowList.empty()) {
        Show(mNextButton, false);
        Show(mYesObj, true);
    } else {
        Show(mNextButton, true);
        Draw(mShowList.front());
        // mShowItemIndex is the position of the next result to draw, which is also how many have
        // been shown. With three results it is 1 here, the next two taps draw positions 1 and 2,
        // and at 3 the end panel appears. A single result goes to the end panel at once.
        mShowItemIndex = 1;
        if (mShowList.size() == 1)
            ShowEnd();
        else
            Show(mYesObj, false);
    }
    save.UploadWhole();
}

// Amounts of zero or less are skipped. The display list in loot.results plays no part here: what
// the player receives comes from the separate totals and the item.
void csPopup_ChestOpen::Grant(const csChestRules::Loot& loot) {
    if (loot.gold > 0) csReward::Of(Cash::CashStateType_GOLD, BigAmount(loot.gold)).Grant();
    if (loot.gems > 0) csReward::Of(Cash::CashStateType_GEM, BigAmount(loot.gems)).Grant();
    if (loot.rainbow > 0) csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(loot.rainbow)).Grant();
    if (loot.badges > 0) csReward::Of(Cash::CashStateType_BADGE, BigAmount(loot.badges)).Grant();
    if (!loot.item.empty()) KeepItem(loot.item);
}

void csPopup_ChestOpen::KeepItem(const csRecord& item) {
    mGetItemInfo = item;
    // Both ids are cleared first, so at most one of them is set afterwards; TakeBackPending relies
    // on this to know where the item went.
    mGetItemPid.clear();
    mGetItemMailNo.clear();
    if (csChestRules::ItemBarFull()) {
        // The mail is given the item's key, not the whole rolled record.
        mGetItemMailNo = csMailController::CreateLocalMail("Text_1_705", "Text_1_701", "Item",
                                                           csRecordJson::Field(item, "Key"), "1", "");
        return;
    }
    // The PID is read from the record that AddItemInfo returns, not from the rolled one. If it is
    // empty, nothing counts as pending and no sale is offered.
    mGetItemPid = csRecordJson::Field(csItemInfoManager::GetInstance()->AddItemInfo(item), "PID");
}

// Only turns a panel on, so both must be hidden beforehand: the template starts them hidden and
// ButtonActionNextItem hides them before each further result.
void csPopup_ChestOpen::Draw(const csRecord& result) {
    const std::string type = csRecordJson::Field(result, "Type");
    if (type == "Item") {
        const std::string key = csRecordJson::Field(result, "Key");
        Show(mItemObj, true);
        const std::string name = ItemColumn(key, "Name");
        // An item without a name in the table is shown by its raw key.
        if (auto* label = mItemNameLabel.get()) label->text = name.empty() ? key : LO::String(name);
        if (auto* icon = mItemSprite.get()) icon->sprite = ItemColumn(key, "Icon");
        if (auto* background = mItemBackground.get())
            background->sprite = "Item_Bg_" + ItemColumn(key, "Class");
        return;
    }
    const char* icon = type == "Gold"      ? "Ui_Icon_Gold"
                       : type == "Gem"     ? "Ui_Icon_Dia"
                       : type == "Honor"   ? "Ui_Icon_Badge"
                       : type == "RainBow" ? "Ui_Icon_Rainbow"
                                           : nullptr;
    // A result of an unknown type draws nothing, yet it still uses up one step of the list.
    if (!icon) return;
    Show(mCashTypeObj, true);
    if (auto* image = mCashTypeIcon.get()) image->sprite = icon;
    if (auto* label = mCashTypeLabel.get()) label->text = csRecordJson::Field(result, "Value");
}

void csPopup_ChestOpen::ShowEnd() {
    Show(mNextButton, false);
    Show(mYesObj, true);
    // Selling is offered only when a rolled item was kept, so a chest with currency alone hides
    // the button.
    Show(mSellButton, HasPending());
    links::ItemBars::Refresh();
}

void csPopup_ChestOpen::ButtonActionNextItem() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (mShowList.empty()) return;
    // Both panels are cleared first, so an item followed by gold does not leave the item on
    // screen.
    if (mShowItemIndex < static_cast<int>(mShowList.size())) {
        csBGMManager::PlayEffect("Sound_0_03_boxopen_itemget");
        Show(mItemObj, false);
        Show(mCashTypeObj, false);
        Draw(mShowList[static_cast<std::size_t>(mShowItemIndex)]);
        ++mShowItemIndex;
    }
    // Tested after the index has moved, so the tap that draws the last result also brings up the
    // end panel. With two results one tap is enough.
    if (mShowItemIndex >= static_cast<int>(mShowList.size()))
        ShowEnd();
    else
        Show(mYesObj, false);
}

// Looks only at the remembered ids. Whether the item is really still there is found out in
// TakeBackPending.
bool csPopup_ChestOpen::HasPending() const {
    return !mGetItemPid.empty() || !mGetItemMailNo.empty();
}

bool csPopup_ChestOpen::TakeBackPending(const std::string& reason) {
    // The item was granted at the roll; the screen's sale and break take that grant back, from
    // the inventory or from the mail it went to, and only what is still there is paid for.
    bool taken = false;
    if (!mGetItemPid.empty()) {
        auto* items = csItemInfoManager::GetInstance();
        // The item may have left the inventory since the roll, so it is looked up before the
        // removal and the answer becomes the return value.
        taken = items->GetItemInfo(mGetItemPid) != nullptr;
        if (taken) items->RemoveItem(mGetItemPid, reason);
    } else if (!mGetItemMailNo.empty()) {
        // The callback writes to a local that is returned just below, so the result counts only if
        // DeleteMail answers before it returns.
        csMailController::DeleteMail(mGetItemMailNo,
                                     [&taken](const std::string& result) { taken = result == "DONE"; });
    }
    // Forgotten whether or not the item was found, so a second call returns false and cannot be
    // paid twice. Callers must read what they need from mGetItemInfo before calling.
    mGetItemPid.clear();
    mGetItemMailNo.clear();
    mGetItemInfo = {};
    return taken;
}

void csPopup_ChestOpen::ButtonActionYes() {
    // Keeping the item means just forgetting it here: it stays in the inventory or mail where it
    // was put, and a late sale answer finds nothing pending.
    mGetItemInfo = {};
    mGetItemPid.clear();
    mGetItemMailNo.clear();
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (TutorialRunning()) links::TutorialGuide::Send("TutorialMapTap");
    links::ItemBars::Refresh();
    CloseObject();
}

void csPopup_ChestOpen::ButtonActionSell() {
    if (!HasPending()) return;
    auto* popups = GetPopupController();
    if (!popups) return;
    // The question may outlive this popup, so the callback holds a checked reference instead of a
    // bare pointer and does nothing once the popup is gone.
    eng::Ref<csPopup_ChestOpen> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (yes && self) self->Listener("ItemSellYes");
        },
        LO::UILabelString("Text_1_353"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

void csPopup_ChestOpen::ButtonActionBreak() {
    if (!Online(engine())) {
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString("Text_1_388"), 2);
        return;
    }
    // Read first, because TakeBackPending clears the record the grade is looked up from.
    const std::string grade = ItemColumn(csRecordJson::Field(mGetItemInfo, "Key"), "Class");
    // With no pending item, or one that is no longer where it was kept, the popup closes without
    // paying.
    if (!HasPending() || !TakeBackPending("BREAK_ITEM")) {
        CloseObject();
        return;
    }
    // Broken here as the break screen breaks an owned item.
    csWeekQuestController::GetInstance()->SetQuestCount("11", 1);
    const csItemRules::BreakYield yield = csItemRules::RollBreak(grade, engine().random());
    // Gold is paid for each break that gets this far, the rainbow gems only when the roll won
    // them.
    csReward::Of(Cash::CashStateType_GOLD, BigAmount(yield.gold)).Grant();
    if (yield.won) csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(yield.rainbow)).Grant();
    auto* popups = GetPopupController();
    CloseObject();
    links::ItemBars::Refresh();
    if (popups)
        popups->ShowPopup_Get_Reward("Item", LO::UILabelString("Text_1_210"), "Ui_Icon_Gold", "Ui_Icon_Gold",
                                     std::to_string(yield.gold));
}

// Builds the popup's objects in code and fills the references the methods above use. Parts that
// appear later start inactive: the next button, both result panels and the end panel.
void csPopup_ChestOpen::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        "Prefabs/popup_new/Popup_ChestOpen", [](eng::Engine& e, eng::SceneObject* parent) {
            auto* root = e.createObject("Popup_ChestOpen", parent);
            auto* popup = root->addComponent<csPopup_ChestOpen>();
            // The method name is looked up among the names bound in the constructor, so a new
            // button needs a bind there as well.
            auto button = [&](eng::SceneObject* under, const char* name, const char* method) {
                auto* object = e.createObject(name, under);
                object->addComponent<eng::Button>()->addBinding(popup, method);
                return object;
            };
            auto* chest = e.createObject("Chest", root);
            popup->mBoxAnimator = chest->addComponent<eng::Animator>();
            popup->mBoxTopSprite = e.createObject("Top", chest)->addComponent<eng::Image>();
            popup->mBoxBottomSprite = e.createObject("Bottom", chest)->addComponent<eng::Image>();
            popup->mTapObject1 = e.createObject("Tap_1", chest);
            popup->mTapObject2 = e.createObject("Tap_2", chest);
            popup->mBoxOpenButton = button(root, "Button_BoxOpen", "ButtonActionBoxOpen");
            popup->mNextButton = button(root, "Button_Next", "ButtonActionNextItem");
            popup->mNextButton->setActive(false);
            auto* cash = e.createObject("Cash", root);
            cash->setActive(false);
            popup->mCashTypeObj = cash;
            popup->mCashTypeIcon = e.createObject("Icon", cash)->addComponent<eng::Image>();
            popup->mCashTypeLabel = e.createObject("Value", cash)->addComponent<eng::Label>();
            auto* item = e.createObject("Item", root);
            item->setActive(false);
            popup->mItemObj = item;
            popup->mItemBackground = item->addComponent<eng::Image>();
            popup->mItemSprite = e.createObject("Icon", item)->addComponent<eng::Image>();
            popup->mItemNameLabel = e.createObject("Name", item)->addComponent<eng::Label>();
            auto* yes = e.createObject("Yes", root);
            yes->setActive(false);
            popup->mYesObj = yes;
            // The keep button tells the guide first, so its pointer then moves on past the chest.
            auto* keep = button(yes, "Button_Yes", "TutorialBoxOpenClear");
            keep->getComponent<eng::Button>()->addBinding(popup, "ButtonActionYes");
            popup->mSellButton = button(yes, "Button_Sell", "ButtonActionSell");
            button(yes, "Button_Break", "ButtonActionBreak");
            return root;
        });
}
