/*
 * Shows one owned item and carries out what the player does with it: move, lock, sell, level up,
 * break, or open its status panel or the item book. The popup keeps the item's pid and looks the
 * record up again through Item() for each action, since the record can vanish while a dialog is
 * open. Handlers check first, then change the record or wallet, and then close the popup or bring
 * its widgets up to date. Opened on the book instead, it holds no item and the item handlers find
 * nothing to act on.
 */
#include "items/csPopup_ItemInfo.h"

#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/links/ItemBars.h"
#include "core/logging/Debug.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csItemRules.h"
#include "items/csPopup_Inventory.h"
#include "items/csPopup_ItemInfo_Book.h"
#include "items/csPopup_ItemInfo_Book_Detail.h"
#include "items/csPopup_ItemInfo_Enchance.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csItemValue.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Cash = links::CashWallet;
using csRecordJson::Field;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (auto* target = image.get()) target->sprite = sprite;
}

// Tells whether the device has a network at all, not whether a server answers. Both level-ups and
// breaking refuse without it.
bool Online(eng::Engine& engine) {
    return engine.device().internetReachability != eng::Reachability::NotReachable;
}

std::string ItemColumn(const std::string& key, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, column);
}

// The stored text may carry a prefix: "Count_12" and "12" both give 12, and text that is not a
// number gives 0.
int StoredCount(const std::string& key) {
    std::string text = csPlayerSecure::GetInstance()->GetString(key);
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return csNumberText::ParseInt32Or(text, 0);
}

const char* OptionLineKey(const std::string& type) {
    if (type == "Atk") return "Text_1_1835";
    if (type == "Cri") return "Text_1_1836";
    if (type == "Hp") return "Text_1_1837";
    if (type == "SkillPer") return "Text_1_1838";
    if (type == "AtkSpeed") return "Text_1_1839";
    return nullptr;
}

} // namespace

// These names are the strings RegisterTemplate gives to its buttons, so rename both sides
// together. ShowItemBook binds the overload without arguments.
csPopup_ItemInfo::csPopup_ItemInfo() {
    bind("ButtonActionToHouse", [this] { ButtonActionToHouse(); });
    bind("ButtonActionLock", [this] { ButtonActionLock(); });
    bind("ButtonActionSell", [this] { ButtonActionSell(); });
    bind("ButtonActionLevelUp", [this] { ButtonActionLevelUp(); });
    bind("ButtonActionGemLevelUp", [this] { ButtonActionGemLevelUp(); });
    bind("ButtonActionBreak", [this] { ButtonActionBreak(); });
    bind("ButtonActionStatusOpen", [this] { ButtonActionStatusOpen(); });
    bind("ShowItemBook", [this] { ShowItemBook(); });
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
}

// args.popup becomes mIsHouseInventory: true means the item lies in the house inventory, which
// decides the direction of the move button.
void csPopup_ItemInfo::ShowPopup(csPopupController* popups, const csItemInfoArgs& args) {
    ShowItemInfo(popups, args.pid, args.popup);
}

void csPopup_ItemInfo::ShowPopup(csPopupController* popups, const csItemBookArgs& args) {
    ShowItemBook(popups, args.itemKey);
}

void csPopup_ItemInfo::ShowItemInfo(csPopupController* popups, const std::string& pid, bool houseInventory) {
    csPopupBase::ShowPopup(popups);
    mPid = pid;
    mIsHouseInventory = houseInventory;
    RefreshState();
}

// The record belongs to csItemInfoManager: use the pointer right away and do not keep it past a
// removal. An empty mPid gives null, and callers must test for it.
csRecord* csPopup_ItemInfo::Item() const {
    return mPid.empty() ? nullptr : csItemInfoManager::GetInstance()->GetItemInfo(mPid);
}

std::string csPopup_ItemInfo::Column(const char* column) const {
    const csRecord* item = Item();
    return item ? ItemColumn(Field(*item, "Key"), column) : std::string();
}

void csPopup_ItemInfo::Toast(const std::string& key) const {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString(key), 2);
}

// Builds the text from the item's total value, then adds a line when the record has a StatusType.
// "Cri" takes the text Text_1_1836 with StatusValue filled in; a type that OptionLineKey does not
// know is shown by its raw name.
std::string csPopup_ItemInfo::Description(csRecord& item) {
    const std::string key = Field(item, "Key");
    const std::string value = csItemRules::ShownValue(csItemValue::Total(item));
    std::string text = csItemRules::Describe(LO::String(ItemColumn(key, "Dec")), value);
    if (const std::string* type = item.Find("StatusType")) {
        const char* lineKey = OptionLineKey(*type);
        const std::string line = lineKey ? LO::UILabelString(lineKey) : *type;
        text += "\n" + csItemRules::ReplaceValue(line, Field(item, "StatusValue"));
    }
    return text;
}

void csPopup_ItemInfo::RefreshState() {
    SetText(mToInventoryLabel, LO::UILabelString(mIsHouseInventory ? "Text_1_350" : "Text_1_351"));
    csRecord* item = Item();
    if (!item) return;
    const std::string key = Field(*item, "Key");
    const std::string grade = ItemColumn(key, "Class");
    SetSprite(mItemSprite, ItemColumn(key, "Icon"));
    SetText(mItemClassLabel, csETCUtill::ConverterClass(grade));
    SetSprite(mItemClassBg, "Item_Bg_" + grade);
    SetText(mItemNameLabel, LO::String(ItemColumn(key, "Name")));
    const std::string maxLevel = ItemColumn(key, "MaxLevel");
    SetText(mCurrentLevel, Field(*item, "Level") + "/" + maxLevel);
    SetText(mItemSellPrice, "+ " + ItemColumn(key, "Price"));
    // The gem level-up and status buttons take turns: an item at 10/10 shows the status button,
    // one at 9/10 the gem button. The gold level-up button is left alone, and its handler refuses
    // at the top level.
    const bool atMax = csRecordJson::ParseInt(maxLevel) == csRecordJson::ParseInt(Field(*item, "Level"));
    Show(mGemLevelUpButton, !atMax);
    Show(mStatusButton, atMax);
    SetText(mItemInfoLabel, Description(*item));
    const auto upgrade = csNumberText::ParseInt64(ItemColumn(key, "UpgradePrice"));
    const auto add = csNumberText::ParseInt64(ItemColumn(key, "PriceAdd"));
    // The price needs both columns; if either is unreadable the label keeps its earlier text.
    if (upgrade && add)
        SetText(mItemLevelUpPrice, std::to_string(csItemRules::LevelUpPrice(
                                       *upgrade, *add, csRecordJson::ParseInt(Field(*item, "Level")))));
    SetText(mItemGemLevelUpPrice, std::to_string(csItemRules::GemLevelUpPrice(grade)));
    SetText(mItemGetInfo, LO::String(ItemColumn(key, "GetMapName")));
    // Just the exact text "Lock" locks; any other value counts as open. The covers lie on the sell
    // and break buttons, the two actions a lock forbids.
    const bool locked = Field(*item, "ItemLockState") == "Lock";
    SetSprite(mItemLock, locked ? "Ui_Icon_lock" : "Ui_Button_Unlock");
    Show(mItemLockCover, locked);
    Show(mBreakLockCover, locked);
}

void csPopup_ItemInfo::ItemRefresh() {
    // The battle root and the bars follow the inventory's notice; the bars redraw once more so a
    // chest that left the bar with the item is drawn too.
    links::ItemBars::Refresh();
}

void csPopup_ItemInfo::ButtonActionToHouse() {
    csRecord* item = Item();
    if (!item) return;
    auto* inventory = csItemInfoManager::GetInstance();
    if (mIsHouseInventory) {
        // Chests and battle items share the same slots: 2 chests and 4 items use 6, so a stored
        // slot count of 6 leaves no room, while 7 leaves room for one.
        const int used =
            static_cast<int>(csGameInfoController::GetInstance()->GetItemTypeList("Box").size()) +
            inventory->GetItemCount(csItemInfoManager::ItemState_Battle);
        if (used >= StoredCount("OpenHeroItemButtonSlotCount")) return Toast("Text_1_122");
        inventory->MoveItemState(mPid, "BATTLE");
    } else {
        const int rows = csPopup_Inventory::RowsOwned();
        if (inventory->GetItemCount(csItemInfoManager::ItemState_House) >=
            csItemRules::kInventoryRowSize * rows)
            return Toast("Text_1_352");
        inventory->MoveItemState(mPid, "HOUSE");
    }
    ItemRefresh();
    // mIsHouseInventory no longer fits the moved item, so the popup closes instead of redrawing.
    CloseObject();
}

// Flips the flag in the manager's own record and saves at the end. The widgets are set here just
// as RefreshState sets them, so a change to how a lock looks belongs in both places.
void csPopup_ItemInfo::ButtonActionLock() {
    csRecord* item = Item();
    if (!item) return;
    const bool lock = Field(*item, "ItemLockState") != "Lock";
    item->Set("ItemLockState", lock ? "Lock" : "UnLock");
    SetSprite(mItemLock, lock ? "Ui_Icon_lock" : "Ui_Button_Unlock");
    Show(mItemLockCover, lock);
    Show(mBreakLockCover, lock);
    Toast(lock ? "Text_1_393" : "Text_1_392");
    csItemInfoManager::GetInstance()->SaveItemInfo();
}

void csPopup_ItemInfo::ButtonActionSell() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    const csRecord* item = Item();
    if (!item) return;
    if (Field(*item, "ItemLockState") == "Lock") return Toast("Text_1_393");
    auto* popups = GetPopupController();
    if (!popups) return;
    // The dialog can outlive this popup. The reference carries liveness(), so the callback can
    // tell that the popup is gone instead of using a dead pointer.
    eng::Ref<csPopup_ItemInfo> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (yes && self) self->Sell();
        },
        LO::UILabelString("Text_1_353"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

void csPopup_ItemInfo::Sell() {
    // Asked again at "yes": the item may have been locked or gone since the dialog opened.
    const csRecord* item = Item();
    if (!item) return;
    if (Field(*item, "ItemLockState") == "Lock") return Toast("Text_1_393");
    // Key and price are taken before RemoveItem, since the record must not be used after it. A
    // price that cannot be read stops the sale while the item is still there.
    const std::string key = Field(*item, "Key");
    const auto price = csNumberText::ParseInt64(ItemColumn(key, "Price"));
    if (!price) {
        Debug::LogError("The item " + key + " has no sale price: it is not sold");
        return;
    }
    csWeekQuestController::GetInstance()->SetQuestCount("10", 1);
    csItemInfoManager::GetInstance()->RemoveItem(mPid, "SELL_ITEM");
    csReward::Of(Cash::CashStateType_BADGE, BigAmount(*price)).Grant();
    ItemRefresh();
    CloseObject();
}

// Raises the level by one without checking a maximum or taking payment; both callers do that
// first. The item must be the one under mPid, because Column() finds the table row through it.
void csPopup_ItemInfo::RaiseLevel(csRecord& item, int level) {
    const std::string valueAdd = Column("ValueAdd");
    // Where ValueAdd is a range, the gain is random: a number is drawn from its bounds and
    // RangeGain combines it with the sum so far, kept as text in UpgradeValue. A missing
    // UpgradeValue starts from 0. A range that cannot be read adds nothing, yet the level still
    // rises.
    if (csItemValue::HasRange(valueAdd)) {
        if (const auto bounds = csItemRules::RangeBounds(valueAdd)) {
            const float drawn = engine().random().range(bounds->first, bounds->second);
            if (!item.Contains("UpgradeValue")) item.Set("UpgradeValue", "0");
            const float sum = csNumberText::ParseFloat(Field(item, "UpgradeValue")).value_or(0.0f);
            item.Set("UpgradeValue", csItemRules::FloatText(csItemRules::RangeGain(drawn, sum)));
        } else {
            Debug::LogError("The item " + Field(item, "Key") + " has no readable range: it gains nothing");
        }
    }
    item.Set("Level", std::to_string(level + 1));
    csItemInfoManager::GetInstance()->SetItemInfo(item);
}

// The level passed in is the one to display after the attempt. The callback redraws the popup
// underneath, not this call, so the old values stay there until it runs.
void csPopup_ItemInfo::ShowResult(int level, bool success) {
    auto* popups = GetPopupController();
    if (!popups) return;
    eng::Ref<csPopup_ItemInfo> self(this, liveness());
    popups->ShowPopup_Enhance(
        [self] {
            if (!self) return;
            self->RefreshState();
            ItemRefresh();
        },
        Column("Icon"), std::to_string(level), success ? "True" : "False");
}

// A paid attempt that may fail. Network, table data, balance and maximum are checked before
// anything changes; from there the order is pay, roll, raise, show, count for the quest, upload.
void csPopup_ItemInfo::ButtonActionLevelUp() {
    if (!Online(engine())) return Toast("Text_1_388");
    csRecord* item = Item();
    if (!item) return;
    const std::string key = Field(*item, "Key");
    const auto upgrade = csNumberText::ParseInt64(ItemColumn(key, "UpgradePrice"));
    const auto add = csNumberText::ParseInt64(ItemColumn(key, "PriceAdd"));
    const auto maxLevel = csNumberText::ParseInt32(ItemColumn(key, "MaxLevel"));
    if (!upgrade || !add || !maxLevel) {
        Debug::LogError("The item " + key + " has no level-up price or maximum level: it is not levelled");
        return;
    }
    const int level = csRecordJson::ParseInt(Field(*item, "Level"));
    const std::int64_t price = csItemRules::LevelUpPrice(*upgrade, *add, level);
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(Cash::CashStateType_GOLD) < BigAmount(price)) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        return Toast("Text_1_121");
    }
    if (level >= *maxLevel) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        return Toast("Text_1_129");
    }
    // Made before the first change and uploaded after the last, when payment, level and quest
    // count are in place.
    csSavePoint save;
    if (!csReward::Of(Cash::CashStateType_GOLD, BigAmount(price)).Pay()) return Toast("Text_1_121");
    // The roll comes after the payment: a failed attempt still costs the gold and counts for the
    // quest. From level 4, success shows 5 with "True" and failure shows 4 with "False".
    const bool success = csItemRules::LevelUpSucceeds(level, engine().random().range(1, 101));
    if (success) RaiseLevel(*item, level);
    ShowResult(success ? level + 1 : level, success);
    csWeekQuestController::GetInstance()->SetQuestCount("9", 1);
    save.UploadWhole();
}

// The sure way up: there is no roll for success, and UpgradePrice and PriceAdd are not needed, so
// an item without them can still be raised with gems. RaiseLevel may still draw a random gain.
void csPopup_ItemInfo::ButtonActionGemLevelUp() {
    if (!Online(engine())) return Toast("Text_1_388");
    csRecord* item = Item();
    if (!item) return;
    const std::string key = Field(*item, "Key");
    const auto maxLevel = csNumberText::ParseInt32(ItemColumn(key, "MaxLevel"));
    if (!maxLevel) {
        Debug::LogError("The item " + key + " has no maximum level: it is not levelled");
        return;
    }
    // The price comes from the grade's rule, the same the label shows, never from the label.
    const int price = csItemRules::GemLevelUpPrice(ItemColumn(key, "Class"));
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(Cash::CashStateType_GEM) < BigAmount(price)) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        return Toast("Text_1_127");
    }
    const int level = csRecordJson::ParseInt(Field(*item, "Level"));
    if (level >= *maxLevel) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        return Toast("Text_1_129");
    }
    csReward::Of(Cash::CashStateType_GEM, BigAmount(price)).Pay();
    RaiseLevel(*item, level);
    ShowResult(level + 1, true);
    csWeekQuestController::GetInstance()->SetQuestCount("9", 1);
}

// Breaks nothing itself: a locked item is refused, otherwise the pid and the inventory flag go to
// the crash popup and this one closes.
void csPopup_ItemInfo::ButtonActionBreak() {
    if (!Online(engine())) return Toast("Text_1_388");
    const csRecord* item = Item();
    if (!item) return;
    if (Field(*item, "ItemLockState") == "Lock") return Toast("Text_1_393");
    auto* popups = GetPopupController();
    if (!popups) return;
    const std::string pid = mPid;
    const bool house = mIsHouseInventory;
    popups->ShowPopup_ItemCrash(nullptr, pid, house);
    CloseObject();
}

// ButtonActionEscape takes the panel for open while its object is active. The first argument tells
// the panel which inventory the pid belongs to.
void csPopup_ItemInfo::ButtonActionStatusOpen() {
    auto* panel = mStatusController.get();
    if (!panel || !Item()) return;
    Show(mStatusObj, true);
    panel->ShowItemStatus(mIsHouseInventory ? "HouseItem" : "Item", mPid);
}

// Opens the popup on the book alone. Clearing mPid makes Item() return null, so the hidden item
// part has nothing to act on.
void csPopup_ItemInfo::ShowItemBook(csPopupController* popups, const std::string& itemKey) {
    csPopupBase::ShowPopup(popups);
    mPid.clear();
    Show(mInfoObj, false);
    if (auto* book = mBookController.get()) book->ShowItemBook(itemKey);
}

void csPopup_ItemInfo::ShowItemBook() {
    if (auto* book = mBookController.get()) book->ShowBookPopup();
}

// Closes one layer per press, innermost first: the book, then the status panel, then the popup.
// The close button is bound to this handler too, so it follows the same steps.
void csPopup_ItemInfo::ButtonActionEscape() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* book = mBookController.get(); book && book->IsOpen()) {
        book->ButtonActionClose();
        return;
    }
    if (auto* panel = mStatusController.get(); panel && panel->gameObject()->activeSelf()) {
        panel->ButtonActionClose();
        return;
    }
    CloseObject();
    ItemRefresh();
}

// The builder runs when the engine calls it, not here. It has to fill the references the methods
// above use, because Show, SetText and SetSprite silently skip an unset one.
void csPopup_ItemInfo::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_ItemInfo", [](eng::Engine& e, eng::SceneObject* parent) {
        using namespace csTemplateParts;
        auto* root = FillRoot(e, parent, "Popup_ItemInfo");
        auto* popup = root->addComponent<csPopup_ItemInfo>();
        auto* info = e.createObject("Info", root);
        popup->mInfoObj = info;
        popup->mItemClassBg = Image(e, info, "ClassBg");
        popup->mItemSprite = Image(e, info, "Icon");
        popup->mItemClassLabel = Label(e, info, "Class");
        popup->mItemNameLabel = Label(e, info, "Name");
        popup->mCurrentLevel = Label(e, info, "Level");
        popup->mItemInfoLabel = Label(e, info, "Desc");
        popup->mItemGetInfo = Label(e, info, "From");

        auto* buttons = e.createObject("Buttons", info);
        auto* move = Button(e, buttons, "Button_ToHouse", popup, "ButtonActionToHouse");
        popup->mToInventoryLabel = Label(e, move->gameObject(), "Caption");
        auto* lock = Button(e, buttons, "Button_Lock", popup, "ButtonActionLock");
        popup->mItemLock = lock->gameObject()->addComponent<eng::Image>();
        auto* sell = Button(e, buttons, "Button_Sell", popup, "ButtonActionSell");
        popup->mItemSellPrice = Label(e, sell->gameObject(), "Price");
        popup->mItemLockCover = Hidden(e, sell->gameObject(), "LockCover");
        auto* levelUp = Button(e, buttons, "Button_LevelUp", popup, "ButtonActionLevelUp");
        popup->mItemLevelUpPrice = Label(e, levelUp->gameObject(), "Price");
        auto* gemLevelUp = Button(e, buttons, "Button_GemLevelUp", popup, "ButtonActionGemLevelUp");
        popup->mGemLevelUpButton = gemLevelUp->gameObject();
        popup->mItemGemLevelUpPrice = Label(e, gemLevelUp->gameObject(), "Price", "1");
        auto* status = Button(e, buttons, "Button_Enchant", popup, "ButtonActionStatusOpen");
        popup->mStatusButton = status->gameObject();
        // Hidden until RefreshState finds the item at its top level.
        status->gameObject()->setActive(false);
        auto* crash = Button(e, buttons, "Button_Break", popup, "ButtonActionBreak");
        popup->mBreakLockCover = Hidden(e, crash->gameObject(), "LockCover");
        Button(e, buttons, "Button_Book", popup, "ShowItemBook");
        Button(e, buttons, "Button_Close", popup, "ButtonActionEscape");
        Place(buttons, {1, 0}, {400, 500}, {380, 50}, {0, 55});
        // The panel is handed the popup, which must exist by now. mStatusObj is the panel's own
        // object, so ButtonActionStatusOpen activates the very object whose activeSelf
        // ButtonActionEscape tests.
        auto* panel = csPopup_ItemInfo_Enchance::Build(e, root, popup);
        popup->mStatusController = eng::Ref<csPopup_ItemInfo_Enchance>(panel, panel->liveness());
        popup->mStatusObj = panel->gameObject();
        auto* book = csPopup_ItemInfo_Book::Build(e, root, popup);
        popup->mBookController = eng::Ref<csPopup_ItemInfo_Book>(book, book->liveness());
        return root;
    });
}
