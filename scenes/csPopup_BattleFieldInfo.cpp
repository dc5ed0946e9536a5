/*
 * Builds and drives a popup that lists the stages of one grade and one map type, shows the rewards
 * of the selected stage and hands its key to a listener. ShowPopup groups the stage table by
 * grade, BuildCurrentList filters one group into mCurrentList, and the scroller, the cells and the
 * reward row all read that list through an index. A selection of -1 means none. Whenever the grade
 * or map type changes, the selection is dropped first and the list rebuilt before the scroller
 * reloads, because an index has meaning only within the current list.
 */
#include "scenes/csPopup_BattleFieldInfo.h"

#include <cmath>

#include "battle/flow/csStageManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "core/text/csStringNumberConverter.h"
#include "engine/Engine.h"
#include "state/stores/csGameInfoController.h"

namespace {

using eng::Engine;
using eng::SceneObject;

struct MapTypeLook {
    const char* nameKey;
    const char* background;
};
// The position in this table is the map type's number, used directly as an index by
// RefreshArrowsAndType, so the order must follow SelectMapType.
constexpr std::array<MapTypeLook, 8> kMapTypes{{
    {"Text_1_136", "images/Bg/glassland_bg"},
    {"Text_1_137", "images/Bg/desert_bg"},
    {"Text_1_138", "images/Bg/Event_13"},
    {"Text_1_139", "images/Bg/ice_bg"},
    {"Text_1_140", "images/Bg/kingdom_bg"},
    {"Text_1_141", "images/Bg/magma_bg"},
    {"Text_1_381", "images/Bg/devildom_background"},
    {"Text_1_382", "images/Bg/cloud_background"},
}};

const eng::Color kWhite{1, 1, 1, 1};
const eng::Color kTabText{50.0f / 255, 50.0f / 255, 50.0f / 255, 1};
const eng::Color kGreyCaption{0.4f, 0.4f, 0.4f, 1};

// A missing column reads as empty text, which lets callers compare cells without testing for null.
std::string Cell(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value ? *value : std::string();
}

/// A reward column that is present and not "NULL".
/// A cash reward as the game writes amounts ("1000.0" in the table reads "1,000"); a cell that
/// is no number is shown as it is.
std::string CashCount(const std::string& cell) {
    // Whole numbers are tried first, so a long amount keeps all its digits instead of passing
    // through a float.
    if (const auto whole = csNumberText::ParseInt64(cell))
        return csStringNumberConverter::CreateDigitString(std::to_string(*whole));
    const auto value = csNumberText::ParseFloat(cell);
    // Infinite values, fractions and sizes above 1e9 return the cell untouched: "2.5" stays "2.5".
    // The bound also keeps the cast below within range.
    if (!value || !std::isfinite(*value) || *value != std::floor(*value) || std::fabs(*value) > 1e9f)
        return cell;
    return csStringNumberConverter::CreateDigitString(std::to_string(static_cast<long long>(*value)));
}

// The result points into the row, so it may be used only while that row lives. Null makes
// Refresh_Reward_Item hide the cell.
const std::string* Reward(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value && *value != "NULL" ? value : nullptr;
}

/// The stage may be played: no prerequisite, or the prerequisite cleared.
bool PrerequisiteMet(const csTableRow& row) {
    // Only the literal "NONE" means no prerequisite; any other text, even an empty cell, is looked
    // up as a stage key.
    const std::string prev = Cell(row, "PrevStage");
    return prev == "NONE" || csStageManager::IsStageClear(prev);
}

// Like SetActive below, does nothing when the reference is empty, so callers need no check of
// their own.
void SetSprite(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (auto* target = image.get()) target->sprite = sprite;
}
void SetActive(const eng::Ref<SceneObject>& object, bool active) {
    if (auto* target = object.get()) target->setActive(active);
}

SceneObject* Child(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent);
}
eng::Label* LabelAt(Engine& engine, SceneObject* parent, const std::string& name) {
    return Child(engine, parent, name)->addComponent<eng::Label>();
}
eng::Image* ImageAt(Engine& engine, SceneObject* parent, const std::string& name) {
    return Child(engine, parent, name)->addComponent<eng::Image>();
}
SceneObject* ButtonAt(Engine& engine, SceneObject* parent, const std::string& name, eng::Component* target,
                      const char* method, const std::string* argument = nullptr) {
    auto* object = Child(engine, parent, name);
    auto* button = object->addComponent<eng::Button>();
    // With an argument the press delivers text to the target, as the grade tabs need for their
    // bindText handler; without one it calls a plain binding.
    if (argument)
        button->addBinding(target, method, *argument);
    else
        button->addBinding(target, method);
    return object;
}
SceneObject* HiddenAt(Engine& engine, SceneObject* parent, const std::string& name) {
    auto* object = Child(engine, parent, name);
    object->setActive(false);
    return object;
}

csPopup_BattleFieldInfo_Reward* BuildReward(Engine& engine, SceneObject* parent, int index) {
    auto* root = Child(engine, parent, "Reward_" + std::to_string(index));
    auto* reward = root->addComponent<csPopup_BattleFieldInfo_Reward>();
    // The order fixes the group numbers that ShowGetPopup switches by: 0 cash, 1 box, 2 hero, 3
    // item, 4 memory, 5 ticket.
    const char* names[] = {"Cash", "Box", "Hero", "Item", "Memory", "Ticket"};
    for (int g = 0; g < 6; ++g)
        reward->mGroups[g] = HiddenAt(engine, root, names[g]);
    reward->mCashImage_Large = ImageAt(engine, reward->mGroups[0].get(), "Large");
    reward->mCashImage_Small = ImageAt(engine, reward->mGroups[0].get(), "Small");
    reward->mCashLabel = LabelAt(engine, reward->mGroups[0].get(), "Amount");
    reward->mBoxBottomImage = ImageAt(engine, reward->mGroups[1].get(), "Bottom");
    reward->mBoxTopImage = ImageAt(engine, reward->mGroups[1].get(), "Top");
    reward->mHeroImage = ImageAt(engine, reward->mGroups[2].get(), "Hero");
    reward->mHeroClassLabel = LabelAt(engine, reward->mGroups[2].get(), "Class");
    reward->mItemImage = ImageAt(engine, reward->mGroups[3].get(), "Item");
    // These three parts are kept in no field. ShowGetPopup finds them by name, so a name changed
    // here must be changed there too.
    auto* memory = reward->mGroups[4].get();
    ImageAt(engine, memory, "Item_Image");
    ImageAt(engine, memory, "Head_Image");
    LabelAt(engine, memory, "Number_Text");
    reward->mTicketImage = ImageAt(engine, reward->mGroups[5].get(), "Ticket");
    reward->mTicketLabel = LabelAt(engine, reward->mGroups[5].get(), "Count");
    reward->mClearMark = HiddenAt(engine, root, "ClearMark");
    // Stays hidden until ShowGetPopup switches it on.
    root->setActive(false);
    return reward;
}

SceneObject* BuildCell(Engine& engine, SceneObject* parent, csPopup_BattleFieldInfo* popup) {
    auto* root = Child(engine, parent, "Stage");
    auto* cell = root->addComponent<csPopup_BattleFieldInfo_Item>();
    // Has to equal the identifier that cellView asks the scroller for, or cells could not be
    // matched for reuse.
    cell->cellIdentifier = "Stage";
    // The cell keeps no stage data, only this link and an index; it reads its row from the popup
    // on each refresh.
    cell->mPopup = popup;
    cell->mBgImage = root->addComponent<eng::Image>("window_board_3");
    root->addComponent<eng::Button>()->addBinding(cell, "ButtonAction_Select");
    cell->mCaption = LabelAt(engine, root, "Caption");
    cell->mClearIcon = HiddenAt(engine, root, "Clear");
    cell->mHereIcon = HiddenAt(engine, root, "Here");
    cell->mLockImage = HiddenAt(engine, root, "Lock");
    return root;
}

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject(csPopup_BattleFieldInfo::kTemplateName, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    // Anchors at both corners stretch the popup over its whole parent.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* popup = root->addComponent<csPopup_BattleFieldInfo>();

    auto* grades = Child(engine, root, "Grades");
    // In grade order: the loop index becomes the tab's argument, so tab 2 sends "2" to
    // ButtonActionTab and must stand for the grade at that place in MapGradeKey.
    const char* gradeKeys[] = {"Map_Grade_Normal", "Map_Grade_Hard", "Map_Grade_Expert", "Map_Grade_Master"};
    for (int i = 0; i < 4; ++i) {
        const std::string index = std::to_string(i);
        auto* tab = ButtonAt(engine, grades, "Tab_" + index, popup, "ButtonActionTab", &index);
        popup->mGradeTabs.push_back(tab->addComponent<eng::Image>("Ui_Button_Popup_Google"));
        // RefreshTabs looks this label up by the name "GradeText" to recolour it.
        LabelAt(engine, tab, "GradeText")->text = LO::String(gradeKeys[i]);
    }
    auto* types = Child(engine, root, "MapTypes");
    // These tabs carry no button. They only mark the current map type through "ImageCheck", and
    // the arrows change it.
    for (int t = 0; t < 8; ++t) {
        auto* tab = Child(engine, types, "Type_" + std::to_string(t));
        popup->mMapTypeTabs.push_back(tab->addComponent<eng::Image>());
        HiddenAt(engine, tab, "ImageCheck");
    }
    popup->mBackground = ImageAt(engine, root, "Background");
    popup->mStageNameLabel = LabelAt(engine, root, "MapName");
    popup->mLeftArrow = ButtonAt(engine, root, "Button_Left", popup, "ButtonAction_Left");
    popup->mRightArrow = ButtonAt(engine, root, "Button_Right", popup, "ButtonAction_Right");
    auto* list = Child(engine, root, "Stages");
    auto* scroller = list->addComponent<eng::DataScroller>();
    scroller->viewportSize = 900;
    scroller->content = Child(engine, list, "Content");
    popup->mScroller = scroller;
    auto* rewards = Child(engine, root, "Rewards");
    // Seven cells, one for each entry of the line table in Refresh_Reward_Item.
    for (int i = 0; i < 7; ++i)
        popup->mRewards[i] = BuildReward(engine, rewards, i);
    LabelAt(engine, ButtonAt(engine, root, "Button_Done", popup, "ButtonActionDone"), "Label")->text =
        LO::String("Map_Done");
    ButtonAt(engine, root, "Button_Close", popup, "ButtonActionEscape");
    return root;
}

} // namespace

// ---- Reward cell ----

void csPopup_BattleFieldInfo_Reward::OnlyGroup(int group) {
    // Walks all the groups, so showing one also hides whatever a previous reward left visible.
    for (int g = 0; g < int(mGroups.size()); ++g)
        SetActive(mGroups[g], g == group);
}

std::string csPopup_BattleFieldInfo_Reward::BoxLetters(const std::string& grade) {
    // Translates a box grade into the letters in its sprite names: grade "B" gives "C", hence
    // "box_C_1" and "box_C_2". Several grades may share letters, as "S" and "D_E" both give "A".
    static const std::map<std::string, std::string> letters{
        {"C", "D"},    {"B", "C"},   {"A", "B"},    {"S", "A"},   {"D_E", "A"},       {"SS", "S"},
        {"W", "W"},    {"X", "X"},   {"XX", "XX"},  {"Y", "Y"},   {"D_R", "R"},       {"DDR", "R"},
        {"D_B", "DB"}, {"D_G", "G"}, {"D_W", "DW"}, {"PVP", "P"}, {"Christmas", "X"},
    };
    auto it = letters.find(grade);
    // An unknown grade gives empty text, which the caller turns into two empty sprites.
    return it == letters.end() ? std::string() : it->second;
}

// What `count` holds depends on the type: an amount for cash, tickets and memories, a grade for a
// box, a class for a hero. An item ignores it. `key` names the soldier or item whose picture is
// looked up.
void csPopup_BattleFieldInfo_Reward::ShowGetPopup(const std::string& type, const std::string& count,
                                                  bool isClear, const std::string& key) {
    // The cell may have been hidden by HideObject for the stage selected before.
    gameObject()->setActive(true);
    struct Cash {
        const char* type;
        const char* large;
        const char* small;
    };
    static const Cash cash[] = {{"Gold", "Ui_Icon_Shop_Gold", "Ui_Icon_Gold"},
                                {"Gem", "Ui_Icon_Shop_Dia_02", "Ui_Icon_Dia"},
                                {"Honor", "Ui_Icon_Shop_Badge", "Ui_Icon_Badge"},
                                {"RainBow", "Ui_Icon_Shop_Dia_04", "Ui_IconDiamond"}};
    auto* tables = csTableInfoManager::GetInstance();
    // Reads one column of the soldier table for `key`; a missing entry yields an empty sprite
    // name.
    auto soldier = [&](const char* column) {
        auto cell = tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, key, column);
        return cell ? *cell : std::string();
    };
    // Remembers a cash match, so that the chain below does not log gold or gems as unknown.
    bool known = false;
    // The four types differ, so at most one entry matches although the loop runs to its end.
    for (const auto& entry : cash) {
        if (type != entry.type) continue;
        OnlyGroup(0);
        SetSprite(mCashImage_Large, entry.large);
        SetSprite(mCashImage_Small, entry.small);
        if (auto* label = mCashLabel.get()) label->text = CashCount(count);
        known = true;
    }
    if (type == "ItemBox") {
        // The ticket group keeps whatever it showed.
        for (int g = 0; g < 5; ++g)
            SetActive(mGroups[g], g == 1);
        const std::string letters = BoxLetters(count);
        SetSprite(mBoxBottomImage, letters.empty() ? "" : "box_" + letters + "_1");
        SetSprite(mBoxTopImage, letters.empty() ? "" : "box_" + letters + "_2");
    } else if (type == "Hero") {
        OnlyGroup(2);
        SetSprite(mHeroImage, soldier("Icon"));
        if (auto* label = mHeroClassLabel.get()) label->text = csETCUtill::ConverterClass(count);
    } else if (type == "Item") {
        OnlyGroup(3);
        SetSprite(mItemImage, csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, "Icon"));
    } else if (type == "Memory_Chip" || type == "Memory_Unknown" || type == "Memory_Hero") {
        OnlyGroup(4);
        auto* group = mGroups[4].get();
        auto* item = group ? group->find("Item_Image") : nullptr;
        auto* head = group ? group->find("Head_Image") : nullptr;
        auto* number = group ? group->find("Number_Text") : nullptr;
        if (auto* image = item ? item->getComponent<eng::Image>() : nullptr)
            image->sprite = type == "Memory_Chip" ? "Icon_Memory_Crack" : "Icon_Crack_Animation_Image_2";
        // The head belongs to "Memory_Hero" alone. It is switched off for the other two memories,
        // since a reused cell may still show it.
        if (head) {
            head->setActive(type == "Memory_Hero");
            if (auto* image = head->getComponent<eng::Image>(); image && type == "Memory_Hero")
                image->sprite = soldier("User_Icon");
        }
        if (auto* label = number ? number->getComponent<eng::Label>() : nullptr) label->text = count;
    } else if (type == "Ticket_GetRandomHero") {
        OnlyGroup(5);
        SetSprite(mTicketImage, "Ui_Icon_Contract_Ticket");
        if (auto* label = mTicketLabel.get()) label->text = "x" + count;
    } else if (!known) {
        // The groups stay as they were in this case; only the log entry tells of it.
        Debug::Log("Reward cell of an unknown type: " + type);
    }
    // Set for each type, after the groups, because the mark lies beside them and OnlyGroup does
    // not touch it.
    SetActive(mClearMark, isClear);
}

void csPopup_BattleFieldInfo_Reward::HideObject() {
    gameObject()->setActive(false);
}

// ---- Stage cell ----

csPopup_BattleFieldInfo_Item::csPopup_BattleFieldInfo_Item() {
    bind("ButtonAction_Select", [this] { ButtonAction_Select(); });
}

// Called by cellView for each cell it hands out, new or recycled, so all that depends on the stage
// must be set again from here.
void csPopup_BattleFieldInfo_Item::SetIndex(int index) {
    mIndex = index;
    // A recycled cell carries its index in its name, so that each stage can be told apart.
    gameObject()->setName("Stage_" + std::to_string(index));
    RefreshCellView();
}

void csPopup_BattleFieldInfo_Item::RefreshCellView() {
    auto* popup = mPopup.get();
    const csTableRow* row = popup ? popup->GetMapInfo(mIndex) : nullptr;
    // An index outside the current list leaves the cell's look unchanged.
    if (!row) return;
    const std::string key = Cell(*row, "Key");
    const bool cleared = csStageManager::IsStageClear(key);
    const bool selected = popup->GetSelectedIndex() == mIndex;
    if (auto* caption = mCaption.get()) {
        caption->text = Cell(*row, "SubName");
        caption->color = selected ? kWhite : kGreyCaption;
    }
    SetActive(mClearIcon, cleared);
    SetActive(mHereIcon, key == csStageManager::GetCurrentStage());
    const std::string prev = Cell(*row, "PrevStage");
    // A cleared stage shows no lock, even if its prerequisite is not cleared. Otherwise the lock
    // appears when a prerequisite is named and not cleared.
    SetActive(mLockImage, !cleared && prev != "NONE" && !csStageManager::IsStageClear(prev));
    SetSprite(mBgImage, selected ? "window_board_4" : "window_board_3");
}

void csPopup_BattleFieldInfo_Item::ButtonAction_Select() {
    // The selection belongs to the popup, which then refreshes the active cells, so the one
    // selected before loses its highlight too.
    if (auto* popup = mPopup.get()) popup->SetSelectedIndex(mIndex);
}

// ---- The popup ----

csPopup_BattleFieldInfo::csPopup_BattleFieldInfo() {
    // The tab's argument arrives as text; text that is no number counts as grade 0.
    bindText("ButtonActionTab",
             [this](const std::string& grade) { ButtonActionTab(csNumberText::ParseInt32Or(grade, 0)); });
    bind("ButtonAction_Left", [this] { ButtonAction_Left(); });
    bind("ButtonAction_Right", [this] { ButtonAction_Right(); });
    bind("ButtonActionDone", [this] { ButtonActionDone(); });
}

std::string csPopup_BattleFieldInfo::Map_TypeToString(int type) {
    // Gives the spelling used in the MapType column: 0 becomes "Bg_01_01" and 7 becomes
    // "Bg_08_01". The fixed zero suits one-digit numbers only.
    return "Bg_0" + std::to_string(type + 1) + "_01";
}

void csPopup_BattleFieldInfo::ShowPopup(csPopupController* popupController,
                                        const csBattleFieldInfoArgs& args) {
    csPopupBase::ShowPopup(popupController);
    mListener = args.listener;
    // Without this, opening the same popup again would append each row a second time.
    mRowsByGrade.clear();
    if (const auto* rows = csTableInfoManager::GetInstance()->GetTableDataContainer(
            csTableInfoManager::TABLEKEY_StageLevel)) {
        // Rows are appended in the table's key order, which becomes the order of the list on
        // screen.
        for (const auto& key : rows->Keys())
            if (const csTableRow* row = rows->Find(key)) mRowsByGrade[Cell(*row, "MapGrade")].push_back(*row);
    }
    // The popup opens on the normal grade whatever stage is current; only the map type follows the
    // current stage.
    mGrade = SelectGradeType_Normal;
    mMapType = SelectMapType_Grass;
    const auto type = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_StageLevel, csStageManager::GetCurrentStage(), "MapType");
    // Compares the stage's MapType text with each type's spelling. If the stage or its column is
    // not found, or nothing matches, grass stays chosen.
    for (int t = 0; t < int(kMapTypes.size()); ++t)
        if (type && *type == Map_TypeToString(t)) mMapType = static_cast<SelectMapType>(t);
    mSelectedIndex = -1;
    // Has to come before the scroller gets its data source, because the counts and rows it asks
    // for come from this list.
    BuildCurrentList();
    RefreshTabs();
    if (auto* scroller = mScroller.get()) scroller->setDataSource(this);
    RefreshArrowsAndType();
    // With nothing selected yet, this hides the reward cells.
    Refresh_Reward_Item();
}

void csPopup_BattleFieldInfo::BuildCurrentList() {
    mCurrentList.clear();
    const std::string type = Map_TypeToString(mMapType);
    auto group = mRowsByGrade.find(MapGradeKey[mGrade]);
    // A grade without rows leaves the list empty, and the scroller then shows no cells.
    if (group == mRowsByGrade.end()) return;
    for (const auto& row : group->second)
        if (Cell(row, "MapType") == type) mCurrentList.push_back(row);
}

void csPopup_BattleFieldInfo::RefreshTabs() {
    for (int i = 0; i < int(mGradeTabs.size()); ++i) {
        auto* tab = mGradeTabs[i].get();
        if (!tab) continue;
        const bool chosen = i == mGrade;
        tab->sprite = chosen ? "Ui_Button_List_Popup_able" : "Ui_Button_Popup_Google";
        if (auto* text = tab->gameObject()->find("GradeText"))
            if (auto* label = text->getComponent<eng::Label>()) label->color = chosen ? kTabText : kWhite;
    }
}

void csPopup_BattleFieldInfo::RefreshArrowsAndType() {
    // The arrows vanish at either end of the range, which matches the limits tested in
    // ButtonAction_Left and ButtonAction_Right.
    SetActive(mLeftArrow, mMapType != SelectMapType_Grass);
    SetActive(mRightArrow, mMapType != SelectMapType_Heaven);
    for (int t = 0; t < int(mMapTypeTabs.size()); ++t)
        if (auto* tab = mMapTypeTabs[t].get())
            if (auto* check = tab->gameObject()->find("ImageCheck")) check->setActive(t == mMapType);
    SetSprite(mBackground, kMapTypes[mMapType].background);
    if (auto* name = mStageNameLabel.get()) name->text = LO::String(kMapTypes[mMapType].nameKey);
    // Reloads the scroller from mCurrentList, so callers rebuild the list before coming here.
    Refresh_RightTab();
}

void csPopup_BattleFieldInfo::Refresh_RightTab() {
    // A full reload, needed when the list itself has changed. RefreshCells only redraws the cells
    // already on show, which is enough for a changed selection.
    if (auto* scroller = mScroller.get()) scroller->reloadData();
}

void csPopup_BattleFieldInfo::RefreshCells() {
    if (auto* scroller = mScroller.get()) scroller->refreshActiveCellViews();
}

void csPopup_BattleFieldInfo::ButtonActionTab(int grade) {
    // Pressing the current tab changes nothing, so the map type and selection survive. The range
    // test guards the cast and the later index into MapGradeKey.
    if (grade == mGrade || grade < 0 || grade >= int(MapGradeKey.size())) return;
    // The selection is dropped and redrawn while the old list still stands, so the old index is
    // never applied to the new grade's rows.
    mSelectedIndex = -1;
    RefreshCells();
    Refresh_Reward_Item();
    mGrade = static_cast<SelectGradeType>(grade);
    // A change of grade starts again at the first map type.
    mMapType = SelectMapType_Grass;
    BuildCurrentList();
    RefreshTabs();
    RefreshArrowsAndType();
}

void csPopup_BattleFieldInfo::ButtonAction_Left() {
    // At the first type the step is skipped and the selection kept; the rebuild below then yields
    // the same list.
    if (mMapType > SelectMapType_Grass) {
        mSelectedIndex = -1;
        mMapType = static_cast<SelectMapType>(mMapType - 1);
        // The cells still read the old list here, as it is rebuilt only further down; this pass
        // just takes away the highlight.
        RefreshCells();
        Refresh_Reward_Item();
    }
    BuildCurrentList();
    RefreshArrowsAndType();
}

void csPopup_BattleFieldInfo::ButtonAction_Right() {
    // Mirrors ButtonAction_Left at the other end: the limit keeps the type within kMapTypes.
    if (mMapType < SelectMapType_Heaven) {
        mSelectedIndex = -1;
        mMapType = static_cast<SelectMapType>(mMapType + 1);
        RefreshCells();
        Refresh_Reward_Item();
    }
    BuildCurrentList();
    RefreshArrowsAndType();
}

void csPopup_BattleFieldInfo::SetSelectedIndex(int index) {
    // The index is stored unchecked; GetMapInfo tests it on each use, so one out of range acts as
    // no selection.
    mSelectedIndex = index;
    RefreshCells();
    Refresh_Reward_Item();
}

const csTableRow* csPopup_BattleFieldInfo::GetMapInfo(int index) const {
    if (index < 0 || index >= int(mCurrentList.size())) return nullptr;
    // The pointer leads into mCurrentList and holds only until BuildCurrentList next runs.
    return &mCurrentList[index];
}

void csPopup_BattleFieldInfo::Refresh_Reward_Item() {
    const csTableRow* row = GetMapInfo(mSelectedIndex);
    if (!row) {
        for (auto& reward : mRewards)
            if (auto* cell = reward.get()) cell->HideObject();
        return;
    }
    const bool isClear = csStageManager::IsStageClear(Cell(*row, "Key"));
    // Ties a table column to the type name that ShowGetPopup understands.
    struct Line {
        const char* column;
        const char* type;
        bool keyed; // the column is a key and the count is 1
    };
    // The position is the reward cell's index, so a line added here needs another cell in mRewards
    // and in BuildPopup.
    static const Line lines[] = {{"Rw_Gold", "Gold", false},
                                 {"Rw_Gem", "Gem", false},
                                 {"Rw_Honor", "Honor", false},
                                 {"Rw_Rain", "RainBow", false},
                                 {"Rw_Hero", "Hero", true},
                                 {"Rw_Item", "Item", true},
                                 {"Rw_Ticket", "Ticket_GetRandomHero", false}};
    for (std::size_t i = 0; i < mRewards.size(); ++i) {
        auto* cell = mRewards[i].get();
        if (!cell) continue;
        const std::string* value = Reward(*row, lines[i].column);
        if (!value) {
            // An absent reward leaves a gap at its own place; the later ones do not move up.
            cell->HideObject();
        } else if (lines[i].keyed) {
            // The column holds a key, so it goes in as `key` with a count of "1". For a hero that
            // count is read as the class, so the label shows class 1.
            cell->ShowGetPopup(lines[i].type, "1", isClear, *value);
        } else {
            cell->ShowGetPopup(lines[i].type, *value, isClear);
        }
    }
}

void csPopup_BattleFieldInfo::ButtonActionDone() {
    const csTableRow* row = GetMapInfo(mSelectedIndex);
    // Three outcomes: a playable stage closes the popup and calls the listener, a locked one shows
    // a toast and closes, and no selection just closes.
    if (row && PrerequisiteMet(*row)) {
        // Close first: the change of stage must not find this popup over the battle.
        auto listener = mListener;
        // Copied while the row is surely valid, since closing comes before the listener's call and
        // the row belongs to this popup.
        const std::string key = Cell(*row, "Key");
        // Emptied before closing, so the stored listener cannot be called again; the local copy
        // makes the one call.
        mListener = {};
        CloseObject();
        if (listener) listener(key);
        return;
    }
    if (row)
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_2311"), 2);
    CloseObject();
}

int csPopup_BattleFieldInfo::numberOfCells(eng::DataScroller&) {
    return int(mCurrentList.size());
}

float csPopup_BattleFieldInfo::cellViewSize(eng::DataScroller&, int) {
    return kCellHeight;
}

eng::DataScrollerCell* csPopup_BattleFieldInfo::cellView(eng::DataScroller& scroller, int dataIndex) {
    // The factory below holds a reference and tests it, giving no cell if the popup is gone when
    // the scroller runs it.
    eng::Ref<csPopup_BattleFieldInfo> self(this);
    auto* cell = scroller.getCellView("Stage", [self](SceneObject* parent) -> SceneObject* {
        auto* popup = self.get();
        return popup ? BuildCell(popup->engine(), parent, popup) : nullptr;
    });
    // Runs whether the cell was just built or reused; without it a recycled cell would keep
    // showing its former stage.
    if (auto* item = dynamic_cast<csPopup_BattleFieldInfo_Item*>(cell)) item->SetIndex(dataIndex);
    return cell;
}

void csPopup_BattleFieldInfo::Register(Engine& engine) {
    // Uses the same name that BuildPopup gives its root, so the template path and the object built
    // from it agree.
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
