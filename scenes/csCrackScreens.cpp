/*
 * Runs the crack dungeon's popups: choosing a crack, showing a win or loss, paging through the
 * help and trading in the crack shop. Texts and prices come from the tables, while progress flags
 * and the chosen map travel through the secure key-value store. The shop's stock is a JSON array
 * that is rolled once, copied into the popup and changed there as offers are bought, with a
 * callback handing each change back. The build functions at the end create the widgets the popups
 * fill in, and registration ties each builder to its template name.
 */
#include "scenes/csCrackScreens.h"

#include <cmath>

#include "battle/flow/csCrackSceneController.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "scenes/csHouseController.h"
#include "scenes/csTutorialController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csReward.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using Raradivav::JSON::JSONObject;
using Tables = csTableInfoManager;

// A missing table row or field reads as an empty string, so callers cannot tell it from an empty
// cell.
std::string Cell(Tables::TABLEKEY table, const std::string& row, const std::string& field) {
    return Tables::GetInstance()->GetTableData(table, row, field).value_or("");
}

/// The format's "{0}" replaced by the argument.
std::string Format(std::string format, const std::string& argument) {
    // The search resumes behind the inserted text, so an argument that itself contains "{0}" is
    // not expanded again and cannot loop forever.
    for (auto at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + argument.size()))
        format.replace(at, 3, argument);
    return format;
}

// An unset or expired reference is skipped, so a popup works with only some of its labels wired.
void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

// Does nothing outside the town or when the town has no tutorial listener.
void TellTownGuide(const std::string& tag) {
    if (auto* town = csHouseController::GetInstance())
        if (auto* guide = town->mTutorialListener.get()) guide->Listener(tag);
}

void LeaveCrackScene() {
    if (auto* crack = csCrackSceneController::GetInstance()) crack->MoveHouseScene();
}

// What follows this prefix in an item key is a hero grade: "Memory_Hero_S" stands for a hero of
// grade "S".
const std::string kHeroMemory = "Memory_Hero_";

} // namespace

// ---- The crack choice ----

csPopupCrack::csPopupCrack() {
    // The button passes its index as text; unreadable text becomes -1, which the selection
    // refuses.
    bindText("ButtonActionSelectCrack", [this](const std::string& index) {
        ButtonActionSelectCrack(csNumberText::ParseInt32Or(index, -1));
    });
    bind("ButtonActionGoCrackDungeon", [this] { ButtonActionGoCrackDungeon(); });
}

bool csPopupCrack::IsCleared(int index) {
    return Value("IsClearCrackDungeon_" + std::to_string(index)) == "Y";
}

// Indexes count from 0 but table rows from 1: index 0 gives "Crack_01", and its entry key is
// "Crack_01_01".
std::string csPopupCrack::CrackKey(int index) {
    return "Crack_0" + std::to_string(index + 1);
}

std::string csPopupCrack::EntryKey(int index) {
    return CrackKey(index) + "_01";
}

// The state is remembered even when the button or its "State" label is not found; only the text is
// then left as it was.
void csPopupCrack::SendTrigger(int index, const std::string& trigger) {
    if (index < 0 || index >= kCracks) return;
    mButtonStates[index] = trigger;
    if (auto* object = gameObject()->find("Crack_" + std::to_string(index)))
        if (auto* label = object->find("State"))
            if (auto* text = label->getComponent<eng::Label>())
                text->text = LO::String("Crack_State_" + trigger);
}

void csPopupCrack::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    mSelectIndex = 0;
    // Walking downwards leaves the lowest uncleared crack selected: with 0 and 1 cleared and 2
    // open, the selection ends at 2. When all are cleared it stays at 0.
    for (int i = kCracks - 1; i >= 0; --i) {
        if (!IsCleared(i))
            mSelectIndex = i;
        else
            SendTrigger(i, "Closed");
    }
    // Sent after the loop so that, with everything cleared, crack 0 ends as "Clear_Select" instead
    // of the "Closed" it was just given.
    SendTrigger(mSelectIndex, IsCleared(mSelectIndex) ? "Clear_Select" : "Start_Select");
    ShowDetails();
    TellTownGuide("OpenCrackPopup");
}

void csPopupCrack::ButtonActionSelectCrack(int index) {
    // Choosing the current crack again changes nothing, so its opening state "Start_Select" is
    // kept rather than turned into "On".
    if (index == mSelectIndex || index < 0 || index >= kCracks) return;
    // The old crack must get its resting state before mSelectIndex moves on, since that field is
    // the only record of which one it was.
    SendTrigger(mSelectIndex, IsCleared(mSelectIndex) ? "Closed" : "Off");
    mSelectIndex = index;
    SendTrigger(index, IsCleared(index) ? "Clear_Select" : "On");
    ShowDetails();
}

void csPopupCrack::ShowDetails() {
    const std::string key = CrackKey(mSelectIndex);
    const csTableRow* row = Tables::GetInstance()->GetTableData(Tables::TABLEKEY_Crack_Dungeon, key);
    // Without a table row there is nothing to describe, so the popup logs the key and closes
    // itself.
    if (!row) {
        Debug::LogError("Crack row missing: " + key);
        CloseObject();
        return;
    }
    const auto cell = [row](const char* field) {
        const std::string* text = row->Find(field);
        return text ? *text : std::string();
    };
    Write(mNameLabel, LO::String(cell("Name")));
    Write(mRainbowLabel, "X " + cell("Reward_Gem_Count"));
    Write(mMemoryLabel, cell("Reward_Memory_Per") + "%");
    const std::string index = std::to_string(mSelectIndex);
    // The shop sign needs both an uncleared crack and no stored "IsShowCrackShop_" value for it;
    // any stored text, whatever it says, hides the sign.
    Show(mShopSign, !IsCleared(mSelectIndex) && Value("IsShowCrackShop_" + index).empty());
    Show(mLockCover, IsCleared(mSelectIndex));
}

void csPopupCrack::ButtonActionGoCrackDungeon() {
    auto* popups = GetPopupController();
    // A cleared crack can be selected and viewed but not entered; the player gets a toast and the
    // popup stays open.
    if (IsCleared(mSelectIndex)) {
        if (popups) popups->ShowToastMessage(LO::String("Text_1_1860"), 2);
        return;
    }
    // Copied before the popups are cleared, so the later lines do not read the selection from a
    // popup that has just been dismissed.
    const int index = mSelectIndex;
    if (popups) popups->ClearPopup();
    SetValue("StageNumber", "Number_1");
    // Crack maps are numbered from 30 upwards: index 2 stores "Number_32". The three stored values
    // are written before the scene change so that they are in place when the move starts.
    SetValue("MapNumber", "Number_" + std::to_string(30 + index));
    SetValue("Playing_Crack_MapKey", EntryKey(index));
    Debug::Log("크랙던전 엔터 : " + EntryKey(index));
    if (auto* town = csHouseController::GetInstance()) town->MoveSceneCrack();
}

void csPopupCrack::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// ---- Results ----

csPopupCrackDungeonClear::csPopupCrackDungeonClear() = default;

void csPopupCrackDungeonClear::ShowPopup(csPopupController* popups, const csCrackClearArgs& args) {
    csPopupBase::ShowPopup(popups);
    const std::string name = Cell(Tables::TABLEKEY_Crack_Dungeon, args.mapKey, "Name");
    // With no name in the table, the label keeps the text it already has.
    if (!name.empty()) Write(mNameLabel, LO::String(name));
    Write(mRainbowLabel, "x" + args.rainbowGemCount);
    // The count arrives as text; "0", a negative number or unreadable text hides the whole memory
    // panel, not just its number.
    const bool memories = csNumberText::ParseInt32Or(args.memoryCount, 0) >= 1;
    Show(mMemoryPanel, memories);
    if (memories) Write(mMemoryLabel, "x" + args.memoryCount);
}

void csPopupCrackDungeonClear::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
    // Closing the result is what takes the player out of the crack scene; the call has no effect
    // if that scene is not the current one.
    LeaveCrackScene();
}

// Leaves the same way as the win popup; it shows only fixed texts and so needs no arguments.
void csPopupCrackDungeonFail::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
    LeaveCrackScene();
}

// ---- The help ----

csPopupCrackIngameTutorial::csPopupCrackIngameTutorial() {
    bind("ButtonActionLeft", [this] { ButtonActionLeft(); });
    bind("ButtonActionRight", [this] { ButtonActionRight(); });
}

void csPopupCrackIngameTutorial::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    mPage = 0;
    ShowPage();
    // Freezes scaled game time while the help is open; the escape handler is what starts it again.
    engine().time().timeScale = 0;
}

void csPopupCrackIngameTutorial::ShowPage() {
    // Exactly the page at mPage is active, so both paging buttons only change the number and
    // redraw.
    for (int i = 0; i < int(mPages.size()); ++i)
        Show(mPages[i], i == mPage);
}

void csPopupCrackIngameTutorial::ButtonActionLeft() {
    // Paging stops at the first and last page instead of wrapping round.
    if (mPage > 0) --mPage;
    ShowPage();
}

void csPopupCrackIngameTutorial::ButtonActionRight() {
    if (mPage + 1 < int(mPages.size())) ++mPage;
    ShowPage();
}

void csPopupCrackIngameTutorial::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    // The clock is fetched before CloseObject, so restoring the speed does not have to reach the
    // engine through a closed popup.
    auto& time = engine().time();
    CloseObject();
    // The speed is worked out from the player's stored speed-up setting, not from the value in
    // force before the help opened.
    time.timeScale = Value("SpeedUpState") == "Y" ? 2.0f : 1.0f;
}

// ---- The shop ----

JSONObject csCrackShopRules::RollStock(eng::Random& random) {
    // Builds the stock in two passes: first all hero keys are grouped by their grade, then the
    // shop rows are rolled in order. Grouping first lets a memory offer pick its hero from a ready
    // list.
    auto* tables = Tables::GetInstance();
    std::map<std::string, std::vector<std::string>> grades;
    if (const auto* heroes = tables->GetTableDataContainer(Tables::TABLEKEY_TableSoldier))
        for (const auto& key : heroes->Keys())
            if (const csTableRow* row = heroes->Find(key))
                if (const std::string* grade = row->Find("Class")) grades[*grade].push_back(key);
    JSONObject stock(JSONObject::Type::ARRAY);
    // Rows are read as "Crack_Shop_1_1", "Crack_Shop_1_2" and so on until one is missing or the
    // stock is full. A gap in the numbering therefore ends the roll, and rows after the one that
    // fills the stock get no chance.
    for (int k = 1; stock.Count() < kMostOffers; ++k) {
        const std::string key = "Crack_Shop_1_" + std::to_string(k);
        const csTableRow* row = tables->GetTableData(Tables::TABLEKEY_Crack_Shop, key);
        if (!row) break;
        const std::string* chance = row->Find("Item_Per");
        const float per = chance ? csNumberText::ParseFloat(*chance).value_or(0.0f) : 0.0f;
        // "Item_Per" is a percentage: 25 lets the row in for about a quarter of the rolls. A
        // missing or unreadable cell counts as 0 and never passes.
        if (!(random.range(0.0f, 100.0f) < per)) continue;
        JSONObject offer(JSONObject::Type::OBJECT);
        offer.AddField("ItemKey", key);
        const std::string* buy = row->Find("Buy_Item");
        if (buy && buy->rfind(kHeroMemory, 0) == 0) {
            // An unknown grade gives an empty group here; the check below drops that offer,
            // because picking from an empty list would read past its end.
            const auto& group = grades[buy->substr(kHeroMemory.size())];
            if (group.empty()) {
                Debug::LogError("No hero of the grade of " + *buy);
                continue;
            }
            // The hero is fixed now and stored with the offer, so the shop shows and later grants
            // the same one. The pick relies on the upper bound being exclusive.
            offer.AddField("HeroKey", group[random.range(0, int(group.size()))]);
        }
        // Every offer starts unbought; "HeroKey" is present only on hero memory offers.
        offer.AddField("BuyState", false);
        stock.Add(std::move(offer));
    }
    return stock;
}

csPopupCrackShop_Item::csPopupCrackShop_Item() {
    bind("ButtonActionSelect", [this] { ButtonActionSelect(); });
}

bool csPopupCrackShop_Item::SetItem(const std::string& itemKey, const std::string& heroKey, bool bought) {
    // The fields are stored before the lookup, so they describe the requested offer even if the
    // widget ends up hidden.
    mItemKey = itemKey;
    mHeroKey = heroKey;
    mBuyState = bought;
    auto* tables = Tables::GetInstance();
    const csTableRow* row =
        itemKey.empty() ? nullptr : tables->GetTableData(Tables::TABLEKEY_Crack_Shop, itemKey);
    // Two rows are involved: the shop row names the item sold and its count, and that item's own
    // row supplies name and icon. If either is missing, the widget is hidden and false is
    // returned.
    const std::string* buy = row ? row->Find("Buy_Item") : nullptr;
    const csTableRow* item = buy ? tables->GetTableData(Tables::TABLEKEY_Expend_Item, *buy) : nullptr;
    gameObject()->setActive(item != nullptr);
    if (!item) return false;
    const auto cell = [](const csTableRow* r, const char* field) {
        const std::string* text = r->Find(field);
        return text ? *text : std::string();
    };
    const std::string name = LO::String(cell(item, "Name"));
    Show(mHeroPanel, !heroKey.empty());
    if (heroKey.empty()) {
        Write(mNameLabel, name);
    } else {
        if (auto* icon = mHeroIcon.get())
            icon->sprite = Cell(Tables::TABLEKEY_TableSoldier, heroKey, "User_Icon");
        // A memory's name is a format with a "{0}" for the hero's translated name.
        Write(mNameLabel, Format(name, LO::String(Cell(Tables::TABLEKEY_TableSoldier, heroKey, "Name"))));
    }
    if (auto* icon = mIcon.get()) icon->sprite = cell(item, "Icon_Image");
    Write(mCountLabel, "x" + cell(row, "Buy_Item_Count"));
    Show(mSelectMark, mSelected);
    Show(mBoughtCover, bought);
    return true;
}

void csPopupCrackShop_Item::SetSelected(bool selected) {
    mSelected = selected;
    Show(mSelectMark, selected);
}

// The widget does not mark itself; the shop does, because it must also unmark the previous choice.
void csPopupCrackShop_Item::ButtonActionSelect() {
    if (auto* shop = mShop.get()) shop->Select(this);
}

csPopupCrackShop::csPopupCrackShop() {
    bind("ButtonActionBuy", [this] { ButtonActionBuy(); });
}

void csPopupCrackShop::ShowPopup(csPopupController* popups, const csCrackShopArgs& args) {
    csPopupBase::ShowPopup(popups);
    // Anything but an array cannot be shown as a stock, so the popup closes before touching its
    // widgets.
    if (!args.shopInfo.IsArray()) {
        CloseObject();
        return;
    }
    // Works on its own copy, so purchases alter mStock and reach the owner only through
    // mOnStockChanged.
    mStock = args.shopInfo.Copy();
    mSelectIndex = 0;
    DrawItems();
    if (!mItems.empty())
        if (auto* first = mItems.front().get()) {
            first->SetSelected(true);
            ShowDetails();
        }
}

void csPopupCrackShop::DrawItems() {
    for (int j = 0; j < int(mItems.size()); ++j) {
        auto* item = mItems[j].get();
        if (!item) continue;
        // Widget j shows offer j, and buying relies on this shared index. With five offers,
        // widgets 0 to 4 are filled and the rest are hidden.
        const JSONObject* offer = j < mStock.Count() ? mStock[j] : nullptr;
        if (!offer) {
            item->gameObject()->setActive(false);
            continue;
        }
        const auto text = [offer](const char* field) {
            const JSONObject* value = offer->GetField(field);
            return value ? std::string(value->str()) : std::string();
        };
        // A missing "BuyState" counts as not bought.
        const JSONObject* bought = offer->GetField("BuyState");
        item->SetItem(text("ItemKey"), text("HeroKey"), bought && bought->b());
    }
    auto* wallet = csCashItemInfoManager::GetInstance();
    // The balances are rewritten with every redraw, which is how they follow a purchase.
    Write(mUnknownLabel, wallet->GetItemCount("Memory_Unknown").ToString());
    Write(mChipLabel, wallet->GetItemCount("Memory_Chip").ToString());
}

void csPopupCrackShop::Select(csPopupCrackShop_Item* chosen) {
    for (int j = 0; j < int(mItems.size()); ++j) {
        auto* item = mItems[j].get();
        if (!item) continue;
        // The widget's position is found by comparing pointers; one that is not in the list leaves
        // the selection as it was.
        if (item == chosen) {
            if (!item->mSelected) {
                // The old mark is removed while mSelectIndex still points at the old widget; the
                // index is moved only afterwards.
                if (auto* old = mSelectIndex < int(mItems.size()) ? mItems[mSelectIndex].get() : nullptr)
                    old->SetSelected(false);
                item->SetSelected(true);
            }
            mSelectIndex = j;
        }
    }
    ShowDetails();
}

void csPopupCrackShop::ShowDetails() {
    auto* item = mSelectIndex < int(mItems.size()) ? mItems[mSelectIndex].get() : nullptr;
    auto* detail = mDetail.get();
    if (!item || !detail) return;
    // The detail widget reuses the offer widget's own filling. If that finds no item, the
    // description and price below keep their former contents.
    if (!detail->SetItem(item->mItemKey, item->mHeroKey, item->mBuyState)) return;
    const std::string buy = Cell(Tables::TABLEKEY_Crack_Shop, item->mItemKey, "Buy_Item");
    const std::string desc = LO::String(Cell(Tables::TABLEKEY_Expend_Item, buy, "Desc"));
    Write(mDescLabel,
          item->mHeroKey.empty()
              ? desc
              : Format(desc, LO::String(Cell(Tables::TABLEKEY_TableSoldier, item->mHeroKey, "Name"))));
    Show(mBoughtPanel, item->mBuyState);
    const std::string cost = Cell(Tables::TABLEKEY_Crack_Shop, item->mItemKey, "Cost_Item");
    if (auto* icon = mPriceIcon.get()) {
        if (cost == "Rainbow")
            icon->sprite = "Ui_Icon_Shop_RainDia_01";
        else if (cost == "Memory_Unknown")
            icon->sprite = "Icon_Crack_Animation_Image_2";
        else if (cost == "Memory_Chip")
            icon->sprite = "Icon_Memory_Crack";
    }
    Write(mPriceLabel, "x" + Cell(Tables::TABLEKEY_Crack_Shop, item->mItemKey, "Cost_Item_Count"));
}

void csPopupCrackShop::ButtonActionBuy() {
    // One index picks both the widget and the stock entry; both must exist, and a widget hidden by
    // a failed lookup cannot be bought.
    auto* item = mSelectIndex < int(mItems.size()) ? mItems[mSelectIndex].get() : nullptr;
    JSONObject* offer = mSelectIndex < mStock.Count() ? mStock[mSelectIndex] : nullptr;
    if (!item || !offer || !item->gameObject()->activeSelf()) return;
    const JSONObject* bought = offer->GetField("BuyState");
    // The flag is read from the stock itself rather than from the widget, so a repeated press on a
    // bought offer stops here, before any payment.
    if (bought && bought->b()) return;
    const std::string key = item->mItemKey;
    const std::string cost = Cell(Tables::TABLEKEY_Crack_Shop, key, "Cost_Item");
    const std::string price = std::to_string(
        csNumberText::ParseInt64(Cell(Tables::TABLEKEY_Crack_Shop, key, "Cost_Item_Count")).value_or(0));
    // Returns nothing, so a handler line can show the toast and leave in one statement.
    const auto shortOf = [this](const char* toast) {
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String(toast), 2);
    };
    if (cost == "Rainbow") {
        // The shop table spells this currency "Rainbow" while the reward kind is "RainBow", so the
        // cost cannot be passed through as it is. The memory currencies use one spelling for both.
        if (!csReward{"RainBow", "", price, ""}.Pay()) return shortOf("Text_1_371");
    } else if (cost == "Memory_Unknown" || cost == "Memory_Chip") {
        // Payment comes before the grant: a failed payment leaves with a toast, with nothing
        // granted and the offer still open.
        if (!csReward{cost, "", price, ""}.Pay())
            return shortOf(cost == "Memory_Chip" ? "Text_1_1935" : "Text_1_1936");
    }
    const std::string buy = Cell(Tables::TABLEKEY_Crack_Shop, key, "Buy_Item");
    const std::string count = std::to_string(
        csNumberText::ParseInt64(Cell(Tables::TABLEKEY_Crack_Shop, key, "Buy_Item_Count")).value_or(0));
    // All graded memory items become the single kind "Memory_Hero", and the hero key rolled with
    // the offer says whose memory it is.
    if (buy.rfind(kHeroMemory, 0) == 0)
        csReward{"Memory_Hero", item->mHeroKey, count, ""}.Grant();
    else if (buy == "Memory_Unknown")
        csReward{"Memory_Unknown", "", count, ""}.Grant();
    else if (buy == "Rainbow")
        csReward{"RainBow", "", count, ""}.Grant();
    // The order matters: the stock is marked, the owner hears of it, the redraw copies the mark
    // into the widget, and the details then read it from there to show the bought panel.
    offer->SetField("BuyState", true);
    if (mOnStockChanged) mOnStockChanged(mStock);
    DrawItems();
    ShowDetails();
}

void csPopupCrackShop::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// ---- Templates ----

namespace {

using namespace csTemplateParts;
using eng::Engine;
using eng::SceneObject;

// Places a widget by an offset and a size; the default size fits an ordinary button.
void Box(SceneObject* object, eng::Vec2 at, eng::Vec2 size = {300, 56}) {
    auto* rect = object->addComponent<eng::UiRect>();
    rect->sizeDelta = size;
    rect->anchoredPosition = at;
}

/// A button placed and reading as its text row.
void Captioned(Engine& e, SceneObject* button, const char* key, eng::Vec2 at, eng::Vec2 size = {300, 56}) {
    Box(button, at, size);
    KeyLabel(e, button, "Label", key);
}

SceneObject* BuildCrack(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopupCrack::kTemplateName);
    auto* popup = root->addComponent<csPopupCrack>();
    KeyLabel(e, root, "Title", "Dungeon_Crack");
    for (int i = 0; i < csPopupCrack::kCracks; ++i) {
        // The object name and its "State" child are what SendTrigger looks up, so renaming either
        // would stop the state text from changing. The last argument is the index handed to the
        // handler as text.
        auto* button =
            Button(e, root, "Crack_" + std::to_string(i), popup, "ButtonActionSelectCrack", std::to_string(i))
                ->gameObject();
        // Buttons stand 260 apart from -520: the third one, index 2, is at 0.
        Box(button, {-520.0f + 260.0f * i, 180}, {240, 80});
        KeyLabel(e, button, "Name", "Text_1_" + std::to_string(1861 + i));
        Label(e, button, "State");
    }
    // The tutorial points at the reward panel.
    auto* reward = e.createObject("RewardBase", root);
    Box(reward, {0, 40}, {600, 120});
    popup->mNameLabel = Label(e, reward, "Name");
    popup->mRainbowLabel = Label(e, reward, "Rainbow");
    popup->mMemoryLabel = Label(e, reward, "Memory");
    // Sign and cover start hidden; ShowDetails decides on both for each selection.
    popup->mShopSign = Hidden(e, reward, "ShopSign");
    popup->mLockCover = Hidden(e, reward, "LockCover");
    auto* go = Button(e, root, "Button_Enter", popup, "ButtonActionGoCrackDungeon")->gameObject();
    Box(go, {0, -120});
    KeyLabel(e, go, "Label", "DungeonEnter_Enter");
    Captioned(e, Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), "Crack_Close",
              {0, -200});
    return root;
}

SceneObject* BuildClear(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopupCrackDungeonClear::kTemplateName);
    auto* popup = root->addComponent<csPopupCrackDungeonClear>();
    Box(KeyLabel(e, root, "Title", "Crack_Clear")->gameObject(), {0, 200});
    popup->mNameLabel = Label(e, root, "Name");
    Box(popup->mNameLabel->gameObject(), {0, 130});
    popup->mRainbowLabel = Label(e, root, "Rainbow");
    Box(popup->mRainbowLabel->gameObject(), {0, 60});
    // The memory count sits inside a panel of its own, so hiding the panel removes the count with
    // it.
    popup->mMemoryPanel = e.createObject("MemoryPanel", root);
    Box(popup->mMemoryPanel.get(), {0, -10});
    popup->mMemoryLabel = Label(e, popup->mMemoryPanel.get(), "Memory");
    Captioned(e, Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), "Crack_Close",
              {0, -120});
    return root;
}

SceneObject* BuildFail(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopupCrackDungeonFail::kTemplateName);
    auto* popup = root->addComponent<csPopupCrackDungeonFail>();
    Box(KeyLabel(e, root, "Title", "Crack_Fail")->gameObject(), {0, 100});
    Captioned(e, Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), "Crack_Close",
              {0, -100});
    return root;
}

SceneObject* BuildHelp(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopupCrackIngameTutorial::kTemplateName);
    auto* popup = root->addComponent<csPopupCrackIngameTutorial>();
    for (int i = 0; i < 3; ++i) {
        auto* page = e.createObject("Page_" + std::to_string(i), root);
        Box(page, {0, 60}, {800, 300});
        KeyLabel(e, page, "Text", "Crack_Help_" + std::to_string(i + 1));
        // The order of insertion is the page order; the paging code takes its limit from this
        // list, so another page needs only a further pass and its text row.
        popup->mPages.emplace_back(page);
    }
    Captioned(e, Button(e, root, "Button_Left", popup, "ButtonActionLeft")->gameObject(), "Crack_HelpLeft",
              {-300, -200}, {120, 56});
    Captioned(e, Button(e, root, "Button_Right", popup, "ButtonActionRight")->gameObject(), "Crack_HelpRight",
              {300, -200}, {120, 56});
    Captioned(e, Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), "Crack_Close",
              {0, -200}, {200, 56});
    return root;
}

// Serves both the offers and the detail view. Without the button part the widget only displays,
// and pressing it selects nothing.
csPopupCrackShop_Item* BuildItem(Engine& e, SceneObject* parent, const std::string& name,
                                 csPopupCrackShop* shop, bool button) {
    auto* object = e.createObject(name, parent);
    auto* item = object->addComponent<csPopupCrackShop_Item>();
    item->mShop = shop;
    if (button) object->addComponent<eng::Button>()->addBinding(item, "ButtonActionSelect");
    item->mHeroPanel = Hidden(e, object, "HeroPanel");
    item->mHeroIcon = Image(e, item->mHeroPanel.get(), "HeroIcon");
    item->mNameLabel = Label(e, object, "Name");
    item->mIcon = Image(e, object, "Icon");
    item->mCountLabel = Label(e, object, "Count");
    item->mSelectMark = Hidden(e, object, "Select");
    item->mBoughtCover = Hidden(e, object, "Bought");
    return item;
}

SceneObject* BuildShop(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopupCrackShop::kTemplateName);
    auto* popup = root->addComponent<csPopupCrackShop>();
    auto* list = e.createObject("Offers", root);
    for (int j = 0; j < csPopupCrackShop::kWidgets; ++j) {
        auto* item = BuildItem(e, list, "Offer_" + std::to_string(j), popup, true);
        // Four offers to a row: j = 5 is column 1 of row 1, at x = -190 and y = 90.
        Box(item->gameObject(), {-450.0f + 260.0f * (j % 4), 200.0f - 110.0f * (j / 4)}, {240, 100});
        popup->mItems.emplace_back(item);
    }
    // Kept out of mItems, so the redraw and selection loops, which go by stock index, do not touch
    // it.
    auto* detail = BuildItem(e, root, "Detail", popup, false);
    Box(detail->gameObject(), {0, -40}, {600, 80});
    popup->mDetail = detail;
    popup->mDescLabel = Label(e, root, "Desc");
    popup->mBoughtPanel = Hidden(e, root, "BoughtPanel");
    popup->mPriceIcon = Image(e, root, "PriceIcon");
    popup->mPriceLabel = Label(e, root, "Price");
    popup->mUnknownLabel = Label(e, root, "Memory_Unknown");
    popup->mChipLabel = Label(e, root, "Memory_Chip");
    auto* buy = Button(e, root, "Button_Buy", popup, "ButtonActionBuy")->gameObject();
    Box(buy, {0, -150}, {240, 56});
    KeyLabel(e, buy, "Label", "Crack_Buy");
    Captioned(e, Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), "Crack_Close",
              {0, -230}, {240, 56});
    return root;
}

} // namespace

void csCrackScreens::Register(Engine& engine) {
    // The builders capture nothing, so plain function pointers are enough. The path comes from the
    // popup controller's own function, which keeps its format in one place.
    const auto add = [&engine](const char* name, SceneObject* (*build)(Engine&, SceneObject*)) {
        engine.registerTemplate(csPopupController::TemplatePath(name), build);
    };
    add(csPopupCrack::kTemplateName, BuildCrack);
    add(csPopupCrackDungeonClear::kTemplateName, BuildClear);
    add(csPopupCrackDungeonFail::kTemplateName, BuildFail);
    add(csPopupCrackIngameTutorial::kTemplateName, BuildHelp);
    add(csPopupCrackShop::kTemplateName, BuildShop);
}
