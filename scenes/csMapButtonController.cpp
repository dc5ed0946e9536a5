/*
 * Runs the battle scene's map list: its rows show whether a map is in battle, ready, waiting or
 * locked, and a press may move the battle to another map. Create builds the widgets and wires them
 * by method name. RefreshList then gives the rows their indices, and SetIndex picks the state from
 * csMapProgress and the current map number. Presses reach OnButtonReady or OnButtonWait, which
 * refuse, open an entry or schedule MapMove. Rows read their state back from saved progress, so
 * progress is written before a redraw. Row indices count from 0 and map numbers from 1.
 */
#include "scenes/csMapButtonController.h"

#include <algorithm>
#include <initializer_list>

#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csLoadingController.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMapProgress.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// What a row shows for one map index, and the seconds its map waits before it is ready again.
// SetIndex copies coolDown to mMaxWaitTime: 120 counts down from 02:00, 3000 from 50:00, and with
// 0 a wait ends as soon as TimeStart looks at it.
struct MapLine {
    int index;
    const char* numberPrefix; // "1." before the caption text, or none
    const char* captionKey;
    const char* icon;
    int coolDown;
};
constexpr MapLine kMapLines[] = {
    {0, "1.", "Text_1_136", "Icon_Map(1)", 0},         {1, nullptr, "Text_1_2305", "Icon_Map_Dungeon", 120},
    {2, "3.", "Text_1_138", "Icon_Map(3)", 120},       {3, "4.", "Text_1_139", "Icon_Map(4)", 120},
    {4, "5.", "Text_1_140", "Icon_Map(5)", 120},       {5, "6.", "Text_1_141", "Icon_Map(6)", 120},
    {6, "7.", "Text_1_362", "Icon_Map(10)", 0},        {7, "8.", "Text_1_373", "Icon_Map(11)", 0},
    {10, nullptr, "Text_1_49", "Icon_Map(8)", 3000},   {11, nullptr, "Text_1_112", "Icon_Map(7)", 0},
    {30, nullptr, "LuckyBox_Title", "Icon_Map(9)", 0},
};

/// Rows of the battle scene's list: every map index from 0 to 11 after the list's two leading rows.
constexpr int kRowCount = 14;

const MapLine* LineOf(int index) {
    for (const auto& line : kMapLines)
        if (line.index == index) return &line;
    return nullptr;
}

bool In(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

std::int64_t Clock() {
    return csTimerCheckedUtill::GetInstance()->GetTime();
}

using csSecureText::SetValue;
using csSecureText::Value;

void Toast(const char* key) {
    if (auto* popups = csMainGameController::GetMainPopups()) popups->ShowToastMessage(LO::String(key), 2);
}

SceneObject* Hidden(Engine& engine, SceneObject* parent, const std::string& name) {
    auto* object = engine.createObject(name, parent);
    object->setActive(false);
    return object;
}

SceneObject* StateButton(Engine& engine, SceneObject* parent, const char* name, eng::Component* target,
                         const char* method) {
    auto* object = Hidden(engine, parent, name);
    object->addComponent<eng::Button>()->addBinding(target, method);
    return object;
}

} // namespace

// ---- A row ----

csMapButtonList::csMapButtonList() {
    // Create hands the button names to StateButton as text, and invoke takes "TimeRefresh" the
    // same way. A method renamed here needs the same change where its text is used.
    bind("TimeRefresh", [this] { TimeRefresh(); });
    bind("ButtonActionReady", [this] { ButtonActionReady(); });
    bind("ButtonActionWait", [this] { ButtonActionWait(); });
    bind("ButtonActionSelectCurrentMap", [this] { ButtonActionSelectCurrentMap(); });
    bind("ButtonActionLockedMap", [this] { ButtonActionLockedMap(); });
    bind("ButtonActionShowMapInfo", [this] { ButtonActionShowMapInfo(); });
}

// Expects a count that is not negative; the callers deal with zero and less themselves. Minutes
// are not folded into hours: 75 gives 01:15 and 3600 would give 60:00.
std::string csMapButtonList::MinutesSeconds(int seconds) {
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return two(seconds / 60) + ":" + two(seconds % 60);
}

// Compares by pointer, so the object equal to state goes on and the other states go off. The info
// button is outside that set and follows its own flag, which is false for a locked row.
void csMapButtonList::ShowOnly(SceneObject* state, bool mapInfo) {
    for (auto* object :
         {mBattleStateObj.get(), mWaitStateObj.get(), mReadyStateObj.get(), mLockStateObj.get()})
        if (object) object->setActive(object == state);
    if (auto* info = mMapInfoObj.get()) info->setActive(mapInfo);
}

// May be called again at any time, as RefreshList does. The order of the cases decides the result:
// being the current map wins over the saved state, then come ready and waiting, and the remaining
// maps fall through to the rules for the first map, the special maps and the cleared ones. The
// locked case is what is left.
void csMapButtonList::SetIndex(int index) {
    mIndex = index;
    if (const MapLine* line = LineOf(index)) {
        mMaxWaitTime = line->coolDown;
        if (auto* label = mNameLabel.get())
            label->text = (line->numberPrefix ? line->numberPrefix : "") + LO::String(line->captionKey);
        if (auto* image = mMapImage.get()) image->sprite = line->icon;
    }
    const std::string state = csMapProgress::GetMapState(index);
    auto* controller = mController.get();
    // A row without a controller uses the saved map number. Both values count from 1, so with map
    // 3 current the row of index 2 is marked as in battle.
    const int current = controller ? controller->GetCurrentMapIndex() : csMapProgress::GetMapNumber();
    if (index == current - 1) {
        ShowOnly(mBattleStateObj.get(), true);
    } else if (state == csMapProgress::kReady) {
        ShowOnly(mReadyStateObj.get(), true);
    } else if (state == csMapProgress::kWait) {
        ShowOnly(mWaitStateObj.get(), true);
        TimeStart();
    } else if (index == 0) {
        ShowOnly(mReadyStateObj.get(), true);
    } else if (index == 10 || index == 11 || index == 30) {
        // The special maps of the list open without a field to clear first.
        csMapProgress::SetMapState(index, csMapProgress::kReady);
        ShowOnly(mReadyStateObj.get(), true);
    } else if (state == csMapProgress::kBattle || csMapProgress::IsMapCleared(index)) {
        ShowOnly(mReadyStateObj.get(), true);
    } else {
        if (auto* label = mNameLabel.get()) label->text = LO::String("Text_1_142");
        ShowOnly(mLockStateObj.get(), false);
    }
    RefreshNoticeMark();
}

// The state must be saved before the redraw. RefreshList runs SetIndex on this row again, and if
// the map still read as waiting, a cool-down of 0 would lead through TimeStart back to here
// without end.
void csMapButtonList::BecomeReady() {
    mWaitTime = 0;
    csMapProgress::SetMapState(mIndex, csMapProgress::kReady);
    csMapProgress::SetWaitTimeText(mIndex, "Time_0");
    if (auto* controller = mController.get()) controller->RefreshList();
}

// Works out the wait from the saved start, so time spent away from the list counts too. With a
// limit of 120, a start of 1000 and a clock of 1045, 45 seconds have passed, 75 remain and the
// label reads 01:15. TimeRefresh counts down from there.
void csMapButtonList::TimeStart() {
    const std::int64_t clock = Clock();
    std::string start = csMapProgress::GetWaitTimeText(mIndex);
    // The start may read "Time_1000" or just "1000", so the five characters of the prefix are cut
    // off when present. "Time_0" becomes "0" and counts as no start.
    if (start.rfind("Time_", 0) == 0) start.erase(0, 5);
    std::int64_t began = 0;
    if (start.empty() || start == "0") {
        // A wait with no start counts from now, stored as bare digits.
        csMapProgress::SetWaitTimeText(mIndex, std::to_string(clock));
        began = clock;
    } else {
        // Text that does not parse gives 0, which skips the elapsed step below and shows the full
        // wait.
        began = csNumberText::ParseInt64(start).value_or(0);
    }
    mWaitTime = 0;
    if (began > 0) {
        const std::int64_t elapsed = clock - began;
        if (elapsed < 0) {
            // A start ahead of the clock, as after the clock was set back, cannot be measured. It
            // is reset, the full wait is shown, and the next TimeStart saves a new start.
            csMapProgress::SetWaitTimeText(mIndex, "Time_0");
        } else {
            // The cap is applied in 64 bits before the narrowing, so a very long absence cannot
            // overflow the int.
            mWaitTime = int(std::min<std::int64_t>(elapsed, mMaxWaitTime));
        }
    }
    const int remaining = mMaxWaitTime - mWaitTime;
    if (remaining <= 0) {
        if (auto* label = mTimeLabel.get()) label->text = "00:00";
        BecomeReady();
        return;
    }
    if (auto* label = mTimeLabel.get()) label->text = MinutesSeconds(remaining);
    // A redraw of the list comes through here while the map waits. Without the cancel, a second
    // pending call would make the countdown run too fast.
    cancelInvoke("TimeRefresh");
    invoke("TimeRefresh", 1);
}

// Counts its own calls instead of reading the clock for the wait, so it relies on running once a
// second; a later TimeStart corrects any drift. With a limit of 120, the call that raises
// mWaitTime from 119 to 120 shows 00:00, schedules nothing more and frees the map.
void csMapButtonList::TimeRefresh() {
    ++mWaitTime;
    const int remaining = mMaxWaitTime - mWaitTime;
    if (auto* label = mTimeLabel.get()) label->text = remaining <= 0 ? "00:00" : MinutesSeconds(remaining);
    if (mWaitTime < mMaxWaitTime) {
        if (const auto clock = Clock(); clock != 0) mStartTime = int(clock - mWaitTime);
        invoke("TimeRefresh", 1);
        return;
    }
    BecomeReady();
}

void csMapButtonList::RefreshNoticeMark() {
    if (auto* mark = mNoticeMark.get()) mark->setActive(mIndex >= 0 && csMapProgress::HasNotice(mIndex));
}

void csMapButtonList::onEnable() {
    if (mIndex >= 0) RefreshNoticeMark();
}

void csMapButtonList::ButtonActionReady() {
    if (auto* controller = mController.get()) controller->OnButtonReady(mIndex);
}
void csMapButtonList::ButtonActionWait() {
    if (auto* controller = mController.get()) controller->OnButtonWait(mIndex);
}
void csMapButtonList::ButtonActionSelectCurrentMap() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    Toast("Text_1_143");
}
void csMapButtonList::ButtonActionLockedMap() {
    Toast("Text_1_144");
}
void csMapButtonList::ButtonActionShowMapInfo() {
    // The info popup is limited to indices 0 to 5 and takes a number from 1, so index 2 opens info
    // 3.
    if (mIndex < 0 || mIndex > 5) return;
    if (auto* popups = csMainGameController::GetMainPopups()) popups->ShowPopup_MapInfo(mIndex + 1);
}

// ---- The list ----

csMapButtonController::csMapButtonController() {
    bind("MapMove", [this] { MapMove(); });
    bind("ButtonActionHouseMove", [this] { ButtonActionHouseMove(); });
    bindText("GoldMineMapEnter", [this](const std::string& level) { GoldMineMapEnter(level); });
}

void csMapButtonController::CustomStart() {
    if (auto* scroll = mScrollView.get()) scroll->setHorizontalNormalizedPosition(0);
    mCurrentMapIndex = csMapProgress::GetMapNumber();
    mCurrentStageIndex = csMapProgress::GetStageNumber();
    RefreshList();
}

// Loads the saved map and stage numbers on the first activation alone. Later activations keep
// mCurrentMapIndex as the moves have set it.
void csMapButtonController::onEnable() {
    if (mStarted) return;
    mStarted = true;
    CustomStart();
    RefreshList();
}

// Positions 0 and 1 take indices 0 and 1; from position 2 on, the index is the position less two,
// so 2 gives 0, 4 gives 2 and 13 gives 11. Indices 0 and 1 therefore have two rows each.
void csMapButtonController::RefreshList() {
    for (int k = 0; k < int(mMapListButton.size()); ++k)
        if (auto* row = mMapListButton[k].get()) row->SetIndex(k < 2 ? k : k - 2);
    if (auto* row = mLuckyBoxRow.get()) row->SetIndex(kLuckyBoxIndex);
}

void csMapButtonController::Refuse() {
    Toast("Text_1_259");
}

// What a press may do depends on where the battle is now, so n comes from CurrentMapNumber, which
// also sees the timed runs. A run in the tower or at the tree is settled first; then indices 0 to
// 5 move the map, and the others go to an entry of their own.
void csMapButtonController::OnButtonReady(int index) {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    const int n = CurrentMapNumber();
    auto* stage = csStageController::GetInstance();
    if (n == 12 || n == 20) {
        if (In(index, {6, 7, 8, 11, 20, 30})) {
            Refuse();
            return;
        }
        // Leaving the tower: its running wave ends at the next tick and the end returns here.
        SetValue("WaveGiveUpState", "Y");
        // Stored before the give-up, so the target is in place when the run ends; a press on index
        // 2 stores Map_2.
        SetValue("WaveGiveUpChangeMap", "Map_" + std::to_string(index));
        if (stage) stage->TowerGiveUp();
        return;
    }
    if (index >= 0 && index <= 5) {
        if (n == 7 || n == 8) {
            // The map is freed first: the heroes cannot leave while it still reads as fought.
            csMapProgress::SetMapState(n - 1, csMapProgress::kReady);
            HeroesBackToBar();
        }
        if (stage) stage->InvokeTimeStop();
        csMapProgress::AddMapMoveCount();
        csMapProgress::ClearNotice(index);
        if (mSelectMapIndex >= 0 && mSelectMapIndex < int(mMapListButton.size()))
            if (auto* row = mMapListButton[mSelectMapIndex].get()) row->RefreshNoticeMark();
        if (auto* root = mMainController.get()) root->RefreshFieldNoticeMark();
        if (!csMapProgress::IsStoryPlayed(index)) {
            // The story moves the map when it ends.
            csMapProgress::SetStorySceneNumber(index + 1);
            // Marked before the scene changes, so the next press on this map skips the story and
            // goes on to the move. Story numbers count from 1: index 2 asks for story 3.
            csMapProgress::SetStoryPlayed(index);
            engine().load("SceneStory");
            return;
        }
        csBGMManager::PlayEffect("Sound_0_14_next_map");
        if (auto* cover = mBlackCover.get()) cover->setActive(true);
        if (auto* loading = mLoadingObj.get()) loading->setActive(true);
        if (stage) {
            stage->mMapChange = true;
            stage->mBossCreating = false;
            stage->EnemyAllDelete(false, false);
        }
        // MapMove takes no argument and reads its target from mSelectMapIndex, which is set just
        // below, before the delayed call runs. Until then the cover and the loading object are up.
        invoke("MapMove", 0.5f);
        mSelectMapIndex = index;
        return;
    }
    if (!stage) return;
    switch (index) {
    case 6:
        stage->ButtonActionDevilEnterPopup();
        return;
    case 7:
        stage->ButtonActionHeavenEnterPopup();
        return;
    case 10:
        // n counts from 1, so the 11 refused here is the gold mine itself, index 10, and 7 and 8
        // are the maps of the two cases above.
        if (In(n, {7, 8, 11, 30})) return Refuse();
        OpenGoldMineEntry();
        return;
    case 11:
        if (In(n, {7, 8, 10, 30})) return Refuse();
        stage->ButtonActionCastleBattle();
        return;
    case 20:
        if (In(n, {7, 8, 11, 30})) return Refuse();
        stage->ButtonActionChristmasBattle();
        return;
    case 30:
        if (In(n, {7, 8, 10, 11, 30})) return Refuse();
        stage->ButtonActionLuckyBox();
        return;
    default:
        return;
    }
}

// A waiting map answers with a toast, except index 10, whose entry opens during the wait too. The
// refusal names 12 and 20 because this path has no give-up step like the one in OnButtonReady.
void csMapButtonController::OnButtonWait(int index) {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (index != 10) {
        Toast("Text_1_130");
        return;
    }
    if (In(CurrentMapNumber(), {7, 8, 12, 20})) return Refuse();
    OpenGoldMineEntry();
}

// The stage is looked up when a level is chosen, not when the popup opens, so the callback holds
// no pointer that could go stale in between. An empty level starts nothing.
void csMapButtonController::OpenGoldMineEntry() {
    // The entry keeps its own cool-down; a chosen mine is the stage's gold mine run.
    if (auto* popups = csMainGameController::GetMainPopups())
        popups->ShowPopup_GoldMineEnter([](const std::string& level) {
            if (auto* stage = csStageController::GetInstance(); stage && !level.empty())
                stage->SettingMap_GoldMine(level);
        });
}

// Despite its name, mCurrentMapIndex is a number from 1, on the same scale as the 11 for the gold
// mine at index 10. The rows compare themselves with mCurrentMapIndex directly, so a run seen only
// here does not move the in-battle mark.
int csMapButtonController::CurrentMapNumber() const {
    // The timed runs start from the stage and leave the map number as it was; the list takes
    // them for the maps they are, so that their refusals and the tower's give-up hold.
    if (auto* stage = csStageController::GetInstance()) {
        if (stage->mIsWaveStage) return stage->mChristmasTree ? 20 : 12;
        if (csStageManager::ConverStageMode(stage->mCurrentMapKey) ==
            csStageManager::StageMode_Dungeon_GoldMine)
            return 11;
    }
    return mCurrentMapIndex;
}

void csMapButtonController::HeroesBackToBar() {
    auto* stage = csStageController::GetInstance();
    if (!stage) return;
    // A copy: each hero's return takes it off the stage's list.
    const auto heroes = stage->mHeroObj;
    for (const auto& entry : heroes)
        if (auto* object = entry.get())
            if (auto* hero = object->getComponent<csHeroBase>()) csHeroButtonDragDrop::InBottomSlot(*hero);
}

// Second half of a move begun in OnButtonReady. The old map is left while mCurrentMapIndex still
// names it: going from map 3 to index 4 leaves index 2, enters index 4 and makes the current
// number 5, at stage 1. The rows are redrawn after both maps are saved.
void csMapButtonController::MapMove() {
    const int n = mCurrentMapIndex;
    if (n == 7) {
        csMapProgress::SetAgoMapIndex(n - 1);
        csMapProgress::SetMapState(6, csMapProgress::kReady);
    } else {
        csMapProgress::LeaveMap(n - 1, Clock());
    }
    csMapProgress::EnterMap(mSelectMapIndex);
    mCurrentMapIndex = mSelectMapIndex + 1;
    mCurrentStageIndex = 1;
    RefreshList();
    auto* stage = csStageController::GetInstance();
    if (!stage) return;
    // A field of the list is a field of the stage chain: the move plays that field's stage.
    const int field = mSelectMapIndex + 1;
    // InitStage is used when the target is one of fields 1 to 6, has a stage key and is not the
    // field already being played. Otherwise the stage just gets CreateMap.
    const std::string fieldStage = csStageManager::FieldStage(field);
    if (field <= 6 && !fieldStage.empty() && csStageManager::FieldOf(stage->mCurrentMapKey) != field)
        stage->InitStage(fieldStage);
    else
        stage->CreateMap();
}

// The old map is left first, while mCurrentMapIndex still names it. The mine is then saved as
// index 10 in battle, map number 11 and stage 1. A level of "3" is stored as Level_3.
void csMapButtonController::GoldMineMapEnter(const std::string& level) {
    csBGMManager::PlayEffect("Sound_0_14_next_map");
    csMapProgress::LeaveMap(mCurrentMapIndex - 1, Clock());
    csMapProgress::SetMapState(10, csMapProgress::kBattle);
    mCurrentMapIndex = 11;
    csMapProgress::SetMapNumber(11);
    csMapProgress::SetStageNumber(1);
    SetValue("GoldMineLevel", "Level_" + level);
    if (auto* stage = csStageController::GetInstance()) {
        stage->mMapChange = true;
        stage->mBossCreating = false;
        stage->EnemyAllDelete(true, false);
        stage->RefreshTime();
    }
    RefreshList();
    if (auto* cover = mBlackCover.get()) cover->setActive(true);
    if (auto* loading = mLoadingObj.get()) loading->setActive(true);
}

void csMapButtonController::ButtonActionHouseMove() {
    const int n = mCurrentMapIndex;
    if (n == 7 || n == 8) {
        const int ago = csMapProgress::GetAgoMapIndex();
        // Leaving map 7 or 8 puts the saved number back to the remembered map: index 3 gives map
        // 4. Indices 10 and 11 are not returned to and give map 1.
        csMapProgress::SetMapNumber(ago == 10 || ago == 11 ? 1 : ago + 1);
        csMapProgress::SetStageNumber(1);
        csMapProgress::SetMapState(n - 1, csMapProgress::kReady);
        HeroesBackToBar();
        if (auto* stage = csStageController::GetInstance()) stage->InvokeTimeStop();
        csMapProgress::AddMapMoveCount();
    }
    if (Value("TutorialSate") != "Y") {
        if (auto* root = mMainController.get())
            if (auto* guide = root->mTutorialListener.get()) guide->Listener("TutorialEnd");
        return;
    }
    if (In(CurrentMapNumber(), {11, 12, 20, 30})) return Refuse();
    mIsSceneMove = true;
    if (auto* animator = mSceneMoveAnimator.get()) {
        animator->gameObject()->setActive(true);
        animator->setTrigger("On");
    }
}

// The end of the curtain has two meanings, told apart by mIsSceneMove. Set by
// ButtonActionHouseMove, it loads the town; otherwise the curtain is hidden and, once the tutorial
// is done, the stage sets up its enemies.
void csMapButtonController::Listener(const std::string& tag, const csInfoMap*, SceneObject*) {
    if (tag != "MoveMent") return;
    if (mIsSceneMove) {
        engine().load("SceneHouse");
        return;
    }
    if (auto* animator = mSceneMoveAnimator.get()) animator->gameObject()->setActive(false);
    if (Value("TutorialSate") == "Y")
        if (auto* stage = csStageController::GetInstance()) stage->callMethod("CreateEnemySetting");
}

csMapButtonController* csMapButtonController::Create(Engine& engine, SceneObject* parent,
                                                     csMainGameController* root) {
    auto* panel = Hidden(engine, parent, "MapList");
    auto* list = panel->addComponent<csMapButtonController>();
    list->mMainController = root;
    list->mScrollView = panel->addComponent<eng::ScrollView>();
    list->mScrollView->horizontal = true;
    list->mScrollView->vertical = false;
    auto* content = engine.createObject("Content", panel);
    list->mScrollView->content = content;
    // Runs one step past kRowCount: k from 0 to 13 fills mMapListButton in the order RefreshList
    // counts on, and k 14 becomes the lucky box's row. The rows have no index until RefreshList
    // runs.
    for (int k = 0; k <= kRowCount; ++k) {
        const bool luckyBox = k == kRowCount;
        auto* object =
            engine.createObject(luckyBox ? std::string("Row_LuckyBox") : "Row_" + std::to_string(k), content);
        auto* row = object->addComponent<csMapButtonList>();
        row->mController = list;
        row->mBattleStateObj = StateButton(engine, object, "InBattle", row, "ButtonActionSelectCurrentMap");
        row->mWaitStateObj = StateButton(engine, object, "Waiting", row, "ButtonActionWait");
        row->mReadyStateObj = StateButton(engine, object, "Ready", row, "ButtonActionReady");
        row->mLockStateObj = StateButton(engine, object, "Locked", row, "ButtonActionLockedMap");
        row->mMapInfoObj = StateButton(engine, object, "MapInfo", row, "ButtonActionShowMapInfo");
        row->mNameLabel = engine.createObject("Name", object)->addComponent<eng::Label>();
        row->mMapImage = engine.createObject("Icon", object)->addComponent<eng::Image>();
        row->mTimeLabel = engine.createObject("Time", row->mWaitStateObj.get())->addComponent<eng::Label>();
        row->mNoticeMark = Hidden(engine, object, "New");
        if (luckyBox)
            list->mLuckyBoxRow = row;
        else
            list->mMapListButton.emplace_back(row);
    }
    auto* house = engine.createObject("Button_House", panel);
    house->addComponent<eng::Button>()->addBinding(list, "ButtonActionHouseMove");

    // The town move's curtain: "On" plays it and its end tells the list "MoveMent".
    auto* move = Hidden(engine, parent, "SceneMove");
    move->addComponent<eng::Image>("Ui_SceneMove");
    auto* relay = move->addComponent<csAnimationReceiver>();
    relay->mListener = list;
    relay->mTag = "MoveMent";
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // The call sits at 0.6 seconds, the full length of the clip, so the list hears of the move
    // once the curtain has played through.
    clips.addState("On", 0.6f, false, "Idle").call(0.6f, "AnimationEventType");
    clips.addAnyTransition("On", "On");
    auto* animator = move->addComponent<eng::Animator>();
    animator->setController(std::move(clips));
    list->mSceneMoveAnimator = animator;
    return list;
}
