/*
 * Runs the hero house popup: its list of slots, the dialog that sends a hero away for a chosen
 * time, and the panel that pays the reward. RefreshList takes a snapshot of the housed heroes, and
 * the dialog and StartDispatch find their hero by index in it. Tagged buttons reach Listener,
 * which changes the time, asks for confirmation and then starts the dispatch. The builders at the
 * end create the objects and connect them to the fields that the methods fill.
 */
#include "heroes/csPopup_HeroHouse.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csDefaultButtonListener.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csHeroHouseRules.h"
#include "heroes/csPopup_HeroHouse_List.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using Wallet = links::CashWallet;
using eng::Engine;
using eng::SceneObject;
namespace rules = csHeroHouseRules;

void Show(const eng::Ref<SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

// A hero without a table row gives an empty grade, so the Dispatch row built from it is not found
// and ShowDispatchPopup reports it.
std::string Grade(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "Class")
        .value_or("");
}

/// "{0}({1}%)" of an amount and its chance.
std::string Chance(const std::string& amount, const std::string& percent) {
    return amount + "(" + percent + "%)";
}

// A missing column or unreadable number counts as a chance of 0.
int Percent(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value ? csNumberText::ParseInt32Or(*value, 0) : 0;
}

} // namespace

csPopup_HeroHouse::csPopup_HeroHouse() {
    bind("CloseObject", [this] { CloseObject(); });
    bind("ButtonAction_StartDispatch", [this] { ButtonAction_StartDispatch(); });
    bind("ButtonActionDispatchClose", [this] { ButtonActionDispatchClose(); });
    bind("ButtonActionDispatchResultClose", [this] { ButtonActionDispatchResultClose(); });
}

// Call this after every change to the housed heroes or their dispatches. It renews the snapshot in
// mHousePopupInfo, both counters and the rows, and row indexes are valid only against that
// snapshot.
void csPopup_HeroHouse::RefreshList() {
    auto* roster = csPlayerInfoManager::GetInstance();
    mHousePopupInfo = roster->GetHousePopupHeroInfoJO();
    Write(mDispatchCountLabel, LO::UILabelString("Text_1_423") + " (" +
                                   std::to_string(roster->GetDispatchingHeroCount()) + "/" +
                                   std::to_string(rules::DispatchLimit()) + ")");
    Write(mTitleCount, LO::UILabelString("Text_1_414") + " (" + std::to_string(mHousePopupInfo.size()) + "/" +
                           std::to_string(rules::OpenSlots()) + ")");
    if (auto* list = mScrollView.get()) {
        // The number of rows is fixed and does not follow the number of heroes, so slots without a
        // hero have rows as well.
        list->setRowCount(rules::kRows);
        list->refresh();
    }
    if (auto* rows = mHeroListContainer.get())
        for (auto* row : rows->getComponentsInChildren<csPopup_HeroHouse_List>())
            row->RefreshState();
}

// Closes one layer at a time: with the dispatch dialog open the first call hides just the dialog,
// and the next one closes the house.
void csPopup_HeroHouse::CloseObject() {
    if (auto* dialog = mDispatchObj.get(); dialog && dialog->activeSelf()) {
        dialog->setActive(false);
        return;
    }
    csPopupBase::CloseObject();
}

// A dispatch takes up to three tags: "SelectTime" redraws the dialog for another length,
// "DispatchStart" asks the player, and a yes comes back as "DispatchYes", which does the work.
void csPopup_HeroHouse::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) {
    if (tag == "SelectTime") {
        const std::string* index = nullptr;
        // info may be null, as in the call made after a yes. A missing or unreadable RESULT falls
        // back to index 0, the first length.
        if (info)
            if (auto it = info->find("RESULT"); it != info->end()) index = &it->second;
        ButtonActionDispatch(index ? csNumberText::ParseInt32Or(*index, 0) : 0);
    } else if (tag == "DispatchStart") {
        auto* popups = GetPopupController();
        if (!popups) return;
        // The player may answer after the house is gone, so the callback holds a reference and
        // tests it before use.
        eng::Ref<csPopup_HeroHouse> self(this);
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (auto* house = self.get(); house && yes) house->Listener("DispatchYes");
            },
            LO::String("Text_1_422"), LO::String("Text_1_60"), LO::String("Text_1_61"));
    } else if (tag == "DispatchYes") {
        StartDispatch();
    }
}

// Also serves to switch the length while the dialog is open. The index is checked against the
// snapshot, so a row beyond the last hero does nothing.
void csPopup_HeroHouse::ShowDispatchPopup(int rowIndex, int timeIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(mHousePopupInfo.size())) return;
    const std::string heroKey = mHousePopupInfo[static_cast<std::size_t>(rowIndex)];
    mSelectTime = rules::DispatchHours(timeIndex);
    // The reward row is keyed by grade and hours: grade "SS" with 3 hours reads "SS_3".
    const std::string rowKey = Grade(heroKey) + "_" + std::to_string(mSelectTime);
    const csTableRow row = csGameInfoController::GetInstance()->GetItemXmlInfo("Dispatch", rowKey);
    if (row.empty()) {
        Debug::LogError("No Dispatch row " + rowKey + " for " + heroKey);
        return;
    }
    Show(mDispatchObj, true);
    mDispatchTime = 0;
    // StartDispatch takes the hero and the duration from these fields, so what the dialog shows is
    // what gets started.
    mSelectIndex = rowIndex;
    mDispatchTime = rules::DispatchSeconds(timeIndex);
    // Exactly the chosen length gets the bright sprite; an index outside 0 to 3 would leave all
    // four dim.
    for (int i = 0; i < 4; ++i)
        if (auto* button = mTimeButton[static_cast<std::size_t>(i)].get())
            button->sprite = i == timeIndex ? "Ui_Button_List_Popup_able" : "Ui_Button_List_Popup_Unable";
    const auto cell = [&row](const char* column) {
        const std::string* value = row.Find(column);
        return value ? *value : std::string();
    };
    Write(mDisGoldLabel, cell("Gold"));
    Write(mDisHonorLabel, Chance(cell("Honor"), cell("HonorPer")));
    Write(mDisGemLabel, Chance(cell("Gem"), cell("GemPer")));
    Write(mDisRainbowLabel, Chance(cell("RainBow"), cell("RainBowPer")));
}

// Works from what ShowDispatchPopup stored. The index is checked again because the snapshot may
// have been renewed since, and a duration of 0 or less means that no length was set.
void csPopup_HeroHouse::StartDispatch() {
    if (mSelectIndex < 0 || mSelectIndex >= static_cast<int>(mHousePopupInfo.size()) || mDispatchTime <= 0)
        return;
    const std::string heroKey = mHousePopupInfo[static_cast<std::size_t>(mSelectIndex)];
    auto* roster = csPlayerInfoManager::GetInstance();
    // The snapshot holds keys only, so the roster is asked whether the hero is still there.
    if (!roster->HaveHeroState(heroKey)) return;
    roster->SetHeroInfo(heroKey, "DispatchState", "Y");
    roster->SetHeroInfo(heroKey, "DispatchSelectTime", std::to_string(mSelectTime));
    // The record keeps the chosen hours, while the running time sits in the time manager under
    // "Dispatch_" and the hero key. Both are written before RefreshList, so the counter and the
    // rows already show the hero as away.
    csZavikTimeSyncManager::GetInstance()->AddTimeTableItem("Dispatch_" + heroKey, BigAmount(mDispatchTime));
    RefreshList();
    Show(mDispatchObj, false);
}

void csPopup_HeroHouse::ButtonActionDispatchClose() {
    Show(mDispatchObj, false);
}

// Pays for a finished dispatch. It returns false, with nothing shown or granted, when the row has
// no usable gold amount, and true once the gold is paid. A problem with the extra reward does not
// hold back the gold.
bool csPopup_HeroHouse::DispatchResultPopup(const std::string& rowKey) {
    const csTableRow row = csGameInfoController::GetInstance()->GetItemXmlInfo("Dispatch", rowKey);
    const std::string* gold = row.Find("Gold");
    const csReward pay{"Gold", "", gold ? *gold : std::string(), ""};
    if (!gold || pay.Check() != csReward::Refusal::None) {
        Debug::LogError("No Dispatch row " + rowKey + " to pay");
        return false;
    }
    Show(mDispatchResultObj, true);
    Show(mResultEtcObj, false);
    const int gemPer = Percent(row, "GemPer");
    const int honorPer = Percent(row, "HonorPer");
    const int rainbowPer = Percent(row, "RainBowPer");
    auto& random = engine().random();
    // A single draw is held against all three chances, so at most one extra comes with the gold.
    const std::string extra = rules::ExtraReward(random.range(0, 100), gemPer, honorPer, rainbowPer);
    // -1 stands for no extra. An amount of 0 is still a result and would be shown.
    int amount = -1;
    if (!extra.empty()) {
        // The name of the extra is also the name of the column that holds its range.
        const std::string* range = row.Find(extra);
        amount = range ? rules::DrawAmount(*range, random) : -1;
        if (amount < 0) Debug::LogError("Dispatch row " + rowKey + " has no range " + extra);
    }
    Write(mResultGoldLabel, *gold);
    pay.Grant();
    if (amount >= 0) {
        Show(mResultEtcObj, true);
        // Whatever is neither "Gem" nor "Honor" is paid and drawn as "RainBow"; the sprite and the
        // reward follow the same two flags and so cannot disagree.
        const bool gems = extra == "Gem", badges = extra == "Honor";
        if (auto* sprite = mResultEtcSprite.get())
            sprite->sprite = gems ? "Ui_Icon_Dia" : badges ? "Ui_Icon_Badge" : "Ui_Icon_RainDia";
        csReward{gems ? "Gem" : badges ? "Honor" : "RainBow", "", std::to_string(amount), ""}.Grant();
        Write(mResultEtcLabel, std::to_string(amount));
    }
    RefreshList();
    return true;
}

void csPopup_HeroHouse::ButtonActionDispatchResultClose() {
    Show(mDispatchResultObj, false);
}

namespace {

using csTemplateParts::Button;
using csTemplateParts::Hidden;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;

SceneObject* Object(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent);
}

/// A button that sends its tag to the house, as the template's listener buttons do.
eng::Button* TagButton(Engine& engine, SceneObject* parent, const std::string& name, csPopup_HeroHouse* house,
                       const std::string& tag, const std::string& index) {
    auto* object = Object(engine, parent, name);
    auto* sender = object->addComponent<csDefaultButtonListener>();
    // The listener component carries the tag and index and has the house as its target, so several
    // buttons can share one Listener and differ only in these values.
    sender->mListener = eng::Ref<csEventReceiver>(house);
    sender->mTag = tag;
    sender->mIndex = index;
    auto* button = object->addComponent<eng::Button>();
    button->addBinding(sender, "ButtonAction");
    return button;
}

// A row has three faces side by side: Open, Hero and Closed. Only Open starts visible. The row's
// buttons are bound to the row itself, not to the house.
SceneObject* BuildRow(Engine& engine, SceneObject* parent, csPopup_HeroHouse* house) {
    auto* rowObject = Object(engine, parent, "Slot");
    auto* row = rowObject->addComponent<csPopup_HeroHouse_List>();
    row->mController = house;
    auto* open = Object(engine, rowObject, "Open");
    row->mOpenObj = open;
    row->mHeroSprite = Image(engine, open, "HeroSprite");
    auto* hero = Hidden(engine, rowObject, "Hero");
    row->mHeroObj = hero;
    row->mLevelLabel = Label(engine, hero, "Level");
    row->mClassLabel = Label(engine, hero, "Grade");
    row->mStrongLabel = Label(engine, hero, "Upgrade");
    row->mTypeSprite = Image(engine, hero, "TypeIcon");
    row->mTypeLabel = Label(engine, hero, "Type");
    KeyLabel(engine, Button(engine, hero, "Button_ToBattle", row, "ButtonActionMoveToSlot")->gameObject(),
             "Label", "HeroHouse_ToBattle");
    KeyLabel(engine, Button(engine, hero, "Button_Info", row, "ButtonActionShowHeroInfo")->gameObject(),
             "Label", "HeroHouse_Info");
    auto* dispatch = Button(engine, hero, "Button_Dispatch", row, "ButtonActionDispatch")->gameObject();
    row->mDispatchButton = dispatch->addComponent<eng::Image>("Ui_Button_Popup_02");
    row->mDispatchLabel = Label(engine, dispatch, "Label");
    // Nested under the hero face, so it can only be seen while that face is shown.
    auto* away = Hidden(engine, hero, "Dispatch");
    row->mDispatchObj = away;
    row->mDispatchTimeLabel = Label(engine, away, "Time");
    auto* closed = Hidden(engine, rowObject, "Closed");
    row->mCloseObj = closed;
    row->mPriceType = Image(engine, closed, "PriceType");
    row->mPriceLabel = Label(engine, closed, "Price");
    KeyLabel(engine, Button(engine, closed, "Button_Buy", row, "ButtonActionSlotOpen")->gameObject(), "Label",
             "HeroHouse_Buy");
    return rowObject;
}

SceneObject* BuildHouse(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_HeroHouse::kTemplateName);
    auto* house = root->addComponent<csPopup_HeroHouse>();
    house->mTitleCount = Label(engine, root, "Title");
    house->mDispatchCountLabel = Label(engine, root, "DispatchCount");

    auto* listObject = Object(engine, root, "List");
    auto* list = listObject->addComponent<eng::RecycledListView>();
    list->rowHeight = 100;
    list->viewportHeight = 500;
    eng::Ref<csPopup_HeroHouse> self(house);
    // The list calls this factory later, when it needs rows. It therefore holds a reference to the
    // house and asks for the current engine instead of capturing the builder's arguments.
    list->setRowFactory([self](SceneObject* rows) { return BuildRow(Engine::current(), rows, self.get()); });
    house->mScrollView = list;
    // The same object carries the list, so RefreshList can search below it for the rows.
    house->mHeroListContainer = listObject;

    auto* dialog = Hidden(engine, root, "DispatchPopup");
    house->mDispatchObj = dialog;
    KeyLabel(engine, dialog, "Title", "Dispatch_Title");
    // The order matters: button i sends i as its index, and that index picks both the hours and
    // the lit button. Button 1, for example, carries the label "Dispatch_3h".
    static const char* kLengths[4] = {"Dispatch_1h", "Dispatch_3h", "Dispatch_5h", "Dispatch_10h"};
    for (int i = 0; i < 4; ++i) {
        auto* time = TagButton(engine, dialog, "Button_Time_" + std::to_string(i), house, "SelectTime",
                               std::to_string(i))
                         ->gameObject();
        house->mTimeButton[static_cast<std::size_t>(i)] = time->addComponent<eng::Image>();
        KeyLabel(engine, time, "Label", kLengths[i]);
    }
    house->mDisGoldLabel = Label(engine, dialog, "Gold");
    house->mDisHonorLabel = Label(engine, dialog, "Honor");
    house->mDisGemLabel = Label(engine, dialog, "Gem");
    house->mDisRainbowLabel = Label(engine, dialog, "RainbowGem");
    // The index is a filler here, since Listener does not read it for "DispatchStart".
    KeyLabel(engine, TagButton(engine, dialog, "Button_Start", house, "DispatchStart", "0")->gameObject(),
             "Label", "Dispatch_Start");
    KeyLabel(engine, Button(engine, dialog, "Button_Close", house, "ButtonActionDispatchClose")->gameObject(),
             "Label", "Dispatch_Close");

    auto* result = Hidden(engine, root, "DispatchResult");
    house->mDispatchResultObj = result;
    KeyLabel(engine, result, "Title", "Dispatch_Result");
    house->mResultGoldLabel = Label(engine, result, "Gold");
    auto* extra = Hidden(engine, result, "Extra");
    house->mResultEtcObj = extra;
    house->mResultEtcSprite = Image(engine, extra, "Icon");
    house->mResultEtcLabel = Label(engine, extra, "Amount");
    KeyLabel(engine,
             Button(engine, result, "Button_Ok", house, "ButtonActionDispatchResultClose")->gameObject(),
             "Label", "Dispatch_Ok");

    KeyLabel(engine, Button(engine, root, "Button_Close", house, "CloseObject")->gameObject(), "Label",
             "HeroHouse_Close");
    // The dialog and the reward panel sit over the list's middle.
    csTemplateParts::Place(dialog, {0.5f, 0.5f}, {600, 620}, {560, 50}, {0, -56});
    csTemplateParts::Place(result, {0.5f, 0.5f}, {500, 300}, {460, 50}, {0, -56});
    return root;
}

} // namespace

// kTemplateName is used both here for the path and in BuildHouse for the root, so the two stay in
// step.
void csPopup_HeroHouse::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildHouse);
}
