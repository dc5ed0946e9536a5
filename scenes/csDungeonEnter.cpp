/*
 * Runs the entry popups of two timed maps, the hub leading to the crack choice and the black
 * market, and the clear dialog, and builds their templates. An entry keeps its wait in two stored
 * values, a start time and the seconds elapsed: enabling the popup reconciles them with the clock,
 * a one-second timer then advances the elapsed value, and a normal entry resets both. The normal
 * and the gem entry look up a startable stage before anything is spent, then close the popup and
 * hand map and stage to the stage controller. Settings() supplies what differs between the two
 * maps.
 */
#include "scenes/csDungeonEnter.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csStageController.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "scenes/csHouseController.h"
#include "scenes/csTutorialController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csReward.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using Wallet = links::CashWallet;

/// A "Time_" value's seconds; empty or unreadable reads as 0.
std::int64_t TimeValue(const std::string& key) {
    // StoreTime writes the prefix, so "Time_5400" reads as 5400; a bare "5400" is accepted as
    // well.
    std::string text = Value(key);
    if (text.rfind("Time_", 0) == 0) text = text.substr(5);
    return csNumberText::ParseInt64(text).value_or(0);
}

void StoreTime(const std::string& key, std::int64_t seconds) {
    SetValue(key, "Time_" + std::to_string(seconds));
}

std::string TwoDigits(std::int64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void Toast(csPopupController* popups, const std::string& text) {
    if (popups) popups->ShowToastMessage(text, 2);
}

} // namespace

// The waits are in seconds: 5400 is 90 minutes, and the 28800 below is 8 hours. The strings are
// the keys of stored values, so changing a letter would read and write a different entry. The hub
// also reads heaven's clear key through its own literal, which has to stay equal to the one here.
const csDungeonEnterSettings csPopup_DevilDomeEnter::kSettings{
    5400, "DevilDomStage_1_Claer", "DevilEnterStartServerTime", "DevilEnterTime", 7, 30, "M"};
const csDungeonEnterSettings csPopup_HeavenEnter::kSettings{
    28800, "HeavenStage_1_Claer", "HeavenEnterStartServerTime", "HeavenEnterTime", 8, 80, "C"};

// The templates' buttons and the one-second timer reach these methods by name, so each string must
// match the one passed to Button() or invoke().
csPopup_DungeonEnter::csPopup_DungeonEnter() {
    bind("RefreshTime", [this] { RefreshTime(); });
    bind("ButtonActionFirstStage", [this] { ButtonActionFirstStage(); });
    bind("ButtonActionSecondStage", [this] { ButtonActionSecondStage(); });
    bind("ButtonActionEnter", [this] { ButtonActionEnter(); });
    bind("ButtonActionGemEnter", [this] { ButtonActionGemEnter(); });
    bind("ButtonActionRankPopup", [this] { ButtonActionRankPopup(); });
}

// Shared by both entries' ShowPopup. The stage object is kept only as a first choice: StageToStart
// falls back on the global controller when it yields none.
void csPopup_DungeonEnter::Keep(csPopupController* popups, csScreenObject stage) {
    csPopupBase::ShowPopup(popups);
    mStageController = stage;
}

std::string csPopup_DungeonEnter::TimeText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::string rest = TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
    // The fixed "0" suits the waits used here, whose longest, 28800 seconds, reads "08:00:00".
    // 5400 seconds reads "01:30:00".
    if (seconds >= 3600) return "0" + std::to_string(seconds / 3600) + ":" + rest;
    return "00:" + rest;
}

void csPopup_DungeonEnter::CustomOnEnable() {
    SettingTimeLabel();
    MapSelectSetting();
}

// Brings the two stored values into line with the clock and shows what is left. With a wait of
// 5400, a start of 1000 and a clock of 4000, elapsed becomes 3000 and the label shows 2400
// seconds, "00:40:00".
void csPopup_DungeonEnter::SettingTimeLabel() {
    const auto& s = Settings();
    const std::int64_t length = s.coolDown;
    const std::int64_t clock = csTimerCheckedUtill::GetInstance()->GetTime();
    std::int64_t start = TimeValue(s.startKey);
    std::int64_t elapsed = length;
    if (Value(s.elapsedKey).empty())
        StoreTime(s.elapsedKey, length); // a first visit is ready at once
    else
        elapsed = TimeValue(s.elapsedKey);
    // Negative stored values are reset to 0 before use; a negative elapsed time would otherwise
    // make the wait longer than the cool-down.
    if (start < 0) {
        start = 0;
        StoreTime(s.startKey, 0);
    }
    if (elapsed < 0) {
        elapsed = 0;
        StoreTime(s.elapsedKey, 0);
    }
    // Without a positive clock the stored elapsed seconds alone decide, and the start stays as it
    // is for a later opening.
    if (clock > 0) {
        // A start later than the clock would give a negative elapsed time. It is dropped here, and
        // the branch below sets a new start from the seconds already counted.
        if (clock < start) {
            start = 0;
            StoreTime(s.startKey, 0);
        }
        if (start != 0) {
            elapsed = clock - start;
            StoreTime(s.elapsedKey, elapsed);
        } else {
            // No start is known, so one is derived by counting back from the clock. With 600
            // seconds elapsed at clock 10000 the start becomes 9400, and the next opening
            // continues from there.
            StoreTime(s.startKey, elapsed == 0 ? clock : clock - elapsed);
        }
    }
    ShowRemaining(length - elapsed);
}

// Sets the label and mIsReady together, so the entry button agrees with the time shown. It also
// keeps the countdown going, by asking for the next RefreshTime until nothing remains.
void csPopup_DungeonEnter::ShowRemaining(std::int64_t remaining) {
    if (auto* label = mTimeLabel.get()) label->text = TimeText(remaining);
    mIsReady = remaining <= 0;
    // The isInvoking test prevents a second pending tick when the popup is enabled again; two
    // chains would count the wait down at double speed.
    if (!mIsReady && !isInvoking("RefreshTime")) invoke("RefreshTime", 1);
}

// One tick of the countdown. It adds a second to the stored value without asking the clock, so
// progress is kept even when no clock is available; SettingTimeLabel corrects any drift from the
// stored start.
void csPopup_DungeonEnter::RefreshTime() {
    const auto& s = Settings();
    const std::int64_t elapsed = TimeValue(s.elapsedKey) + 1;
    StoreTime(s.elapsedKey, elapsed);
    ShowRemaining(s.coolDown - elapsed);
}

void csPopup_DungeonEnter::MapSelectSetting() {
    if (auto* lock = mNextStageLock.get()) lock->setActive(Value(Settings().clearKey) != "Y");
}

void csPopup_DungeonEnter::ButtonActionFirstStage() {
    if (auto* check = mFirstCheck.get()) check->setActive(true);
    if (auto* check = mSecondCheck.get()) check->setActive(false);
    mStage = "1";
}

void csPopup_DungeonEnter::ButtonActionSecondStage() {
    // The clear value is tested again here rather than relying on the lock picture. When it is not
    // "Y", the method returns before touching the checks or mStage, so the earlier choice stands.
    if (Value(Settings().clearKey) != "Y") {
        Toast(GetPopupController(), LO::String("Text_1_1851"));
        return;
    }
    if (auto* check = mSecondCheck.get()) check->setActive(true);
    if (auto* check = mFirstCheck.get()) check->setActive(false);
    mStage = "26";
}

// Both ways of entering ask this first. It needs a live controller and a non-empty stage key for
// the map and the chosen stage; a null result means the caller must stop without charging or
// restarting the wait.
csStageController* csPopup_DungeonEnter::StageToStart() const {
    auto kept = mStageController.As<csStageController>();
    auto* stage = kept.get() ? kept.get() : csStageController::GetInstance();
    if (!stage || csStageManager::SpecialStageKey(Settings().mapNumber, mStage).empty()) {
        Debug::LogError("The stage " + mStage + " of map " + std::to_string(Settings().mapNumber) +
                        " cannot be started");
        return nullptr;
    }
    return stage;
}

void csPopup_DungeonEnter::CloseAndStart(csStageController* stage) {
    // Map and stage are copied out before the close, since the popup's own members may be gone
    // afterwards. The Ref is asked again after it, so a controller that went away in the meantime
    // is not called.
    eng::Ref<csStageController> kept(stage);
    const int map = Settings().mapNumber;
    const std::string chosen = mStage;
    CloseObject();
    if (auto* live = kept.get()) live->EnterSpecialMap(map, chosen);
}

void csPopup_DungeonEnter::ButtonActionEnter() {
    if (!mIsReady) {
        Toast(GetPopupController(), LO::String("Text_1_364"));
        return;
    }
    auto* stage = StageToStart();
    if (!stage) return;
    const auto& s = Settings();
    const std::int64_t clock = csTimerCheckedUtill::GetInstance()->GetTime();
    // The wait restarts only once a stage is known to be startable. Without a clock the start is
    // stored as 0, which makes SettingTimeLabel derive it from the elapsed seconds at a later
    // opening with a clock.
    StoreTime(s.startKey, clock > 0 ? clock : 0);
    StoreTime(s.elapsedKey, 0);
    CloseAndStart(stage);
}

bool csPopup_DungeonEnter::CheckNetwork() {
    // The check itself tells the player when the network is missing.
    return csTimerCheckedUtill::GetInstance()->CheckNetwork();
}

// Only checks and asks; nothing is paid here. The balance and the stage are tested before the
// question, and Listener tests them again on a yes because either may have changed while the
// question was open.
void csPopup_DungeonEnter::ButtonActionGemEnter() {
    auto* popups = GetPopupController();
    if (!CheckNetwork()) return;
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(Wallet::CashStateType_GEM) < BigAmount(Settings().gemPrice)) {
        Toast(popups, LO::String("Text_1_127"));
        return;
    }
    if (!popups || !StageToStart()) return;
    // The question can outlast this popup, so the callback holds a Ref and does nothing when the
    // popup is gone.
    eng::Ref<csPopup_DungeonEnter> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* screen = self.get(); screen && yes) screen->Listener("GemEnterYes");
        },
        LO::UILabelString("Text_1_360"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_DungeonEnter::Listener(const std::string& tag, const csInfoMap* info,
                                    eng::SceneObject* transform) {
    // The base class sees every tag first; only the gem confirmation is handled below.
    csPopupBase::Listener(tag, info, transform);
    if (tag != "GemEnterYes") return;
    if (!CheckNetwork()) return;
    // The gems buy the skip of the wait: they are taken only when the stage starts, and only when
    // the balance still holds them at the yes. The cool-down keys stay as they are.
    auto* stage = StageToStart();
    if (!stage) return;
    // Pay() is the last step that can refuse. A failed payment leaves the popup open with its wait
    // unchanged.
    if (!csReward{"Gem", "", std::to_string(Settings().gemPrice), ""}.Pay()) {
        Toast(GetPopupController(), LO::String("Text_1_127"));
        return;
    }
    if (auto* battle = csBattleSceneController::GetBattleSceneController())
        battle->OnCashChangeEventDelegate();
    CloseAndStart(stage);
}

void csPopup_DungeonEnter::ButtonActionRankPopup() {
    auto* popups = GetPopupController();
    if (!CheckNetwork() || !popups) return;
    const std::string nick = Value("UserNickName");
    // An empty name asks for a nickname only when a cloud key exists; without one the ranking
    // opens directly. The values "-" and "NoName" count as having no name in either case.
    if ((nick.empty() && !csStringUtill::GetUniqueKeyCloud().empty()) || nick == "-" || nick == "NoName") {
        popups->ShowPopup_NickNameSet();
        return;
    }
    popups->ShowRankPopup(Settings().mapNumber == 7 ? "M" : "C");
}

void csPopup_DungeonEnter::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// The hub

csPopup_DnSEnter::csPopup_DnSEnter() {
    bind("ButtonActionDungeon", [this] { ButtonActionDungeon(); });
    bind("ButtonShowBlackMarket", [this] { ButtonShowBlackMarket(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_DnSEnter::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    if (auto* cover = mCrackDisableCover.get()) cover->setActive(Value("HeavenStage_1_Claer") != "Y");
    // The tutorial is told that the hub opened, provided the town and its listener both exist;
    // elsewhere this step is skipped.
    if (auto* town = csHouseController::GetInstance())
        if (auto* guide = town->mTutorialListener.get()) guide->Listener("OpenDungeonPopup");
}

// Leaves the hub open, unlike the black market button, which closes it first.
void csPopup_DnSEnter::ButtonActionDungeon() {
    if (auto* popups = GetPopupController()) popups->ShowPopupCrack();
}

void csPopup_DnSEnter::ButtonShowBlackMarket() {
    // Fetched before CloseObject, because the popup should not be asked for its controller once it
    // has closed.
    auto* popups = GetPopupController();
    CloseObject();
    if (popups) popups->ShowPopup_BlackMarket();
}

void csPopup_DnSEnter::ButtonActionClose() {
    CloseObject();
}

void csPopup_DnSEnter::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// The clear dialog

csPopup_DevilClear::csPopup_DevilClear() {
    bind("ButtonActionOk", [this] { ButtonActionOk(); });
}

void csPopup_DevilClear::ShowPopup(csPopupController* popups, const csDevilClearArgs& args) {
    csPopupBase::ShowPopup(popups);
    mCallback = args.listener;
    // Type 7 selects the devil texts and pictures; any other value gets heaven's.
    const bool devil = args.type == 7;
    const std::string name = LO::String(devil ? "Text_1_362" : "Text_1_373");
    if (auto* label = mTitleLabel.get()) label->text = name + " CLEAR";
    if (auto* label = mMessageLabel.get()) {
        std::string message = LO::String("Text_1_390");
        // 7 is the length of "[VALUE]". Only the first occurrence is replaced, and a text without
        // it is shown unchanged.
        if (auto at = message.find("[VALUE]"); at != std::string::npos) message.replace(at, 7, name);
        label->text = message;
    }
    if (auto* image = mTitleImage.get()) image->sprite = devil ? "Ui_Title_Label2" : "Ui_Title_Label";
    for (auto* wing : {mLeftWing.get(), mRightWing.get()})
        if (wing) wing->sprite = devil ? "Ui_Title_Darkwing" : "Ui_Title_wing";
}

void csPopup_DevilClear::ButtonActionOk() {
    CloseObject();
}

void csPopup_DevilClear::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// Both the OK button and escape end here, so the callback runs whichever way the player leaves.
void csPopup_DevilClear::CloseObject() {
    // Taken before the close, which destroys the dialog; a second close finds none.
    auto callback = std::move(mCallback);
    // Emptied explicitly, since a moved-from object is not guaranteed to be empty and a second
    // close must not run the callback again.
    mCallback = {};
    csPopupBase::CloseObject();
    if (callback) callback();
}

// Templates

namespace {

using namespace csTemplateParts;
using eng::Engine;
using eng::SceneObject;

/// Lays a column of controls down the middle, one row each.
struct Column {
    // Each part is 56 high and the next starts 66 lower, which leaves a gap of 10: 200, 134, 68
    // and so on. The order of the calls is therefore the order on screen.
    float y = 200;
    template <class T> T* operator()(T* part) {
        auto* rect = part->gameObject()->template addComponent<eng::UiRect>();
        rect->sizeDelta = {460, 56};
        rect->anchoredPosition = {0, y};
        y -= 66;
        return part;
    }
};

// One builder serves both entries; Screen supplies the template name and the gem price. Its eight
// rows run from y 200 down to -262.
template <class Screen> SceneObject* BuildEnter(Engine& e, SceneObject* parent, const char* titleKey) {
    auto* root = FillRoot(e, parent, Screen::kTemplateName);
    auto* popup = root->template addComponent<Screen>();
    Column column;
    column(KeyLabel(e, root, "Title", titleKey));
    popup->mTimeLabel = column(Label(e, root, "Time"));
    auto* first = column(Button(e, root, "Button_FirstStage", popup, "ButtonActionFirstStage"))->gameObject();
    KeyLabel(e, first, "Label", "DungeonEnter_First");
    // The first check starts visible and the second hidden, matching mStage's initial "1".
    // Changing that default means changing these too.
    popup->mFirstCheck = Image(e, first, "Check")->gameObject();
    auto* second =
        column(Button(e, root, "Button_SecondStage", popup, "ButtonActionSecondStage"))->gameObject();
    KeyLabel(e, second, "Label", "DungeonEnter_Second");
    popup->mSecondCheck = Hidden(e, second, "Check");
    popup->mNextStageLock = Hidden(e, second, "Lock");
    KeyLabel(e, column(Button(e, root, "Button_Enter", popup, "ButtonActionEnter"))->gameObject(), "Label",
             "DungeonEnter_Enter");
    auto* gem = column(Button(e, root, "Button_GemEnter", popup, "ButtonActionGemEnter"))->gameObject();
    Label(e, gem, "Price", std::to_string(Screen::kSettings.gemPrice));
    KeyLabel(e, column(Button(e, root, "Button_Rank", popup, "ButtonActionRankPopup"))->gameObject(), "Label",
             "DungeonEnter_Rank");
    KeyLabel(e, column(Button(e, root, "Button_Close", popup, "ButtonActionEscape"))->gameObject(), "Label",
             "DungeonEnter_Close");
    return root;
}

SceneObject* BuildHub(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopup_DnSEnter::kTemplateName);
    auto* popup = root->addComponent<csPopup_DnSEnter>();
    Column column;
    column(KeyLabel(e, root, "Title", "Dungeon_Title"));
    auto* crack =
        column(Button(e, root, "CrackButtonEnableBase", popup, "ButtonActionDungeon"))->gameObject();
    KeyLabel(e, crack, "Label", "Dungeon_Crack");
    // Only a picture over the button: it takes no touch of its own.
    popup->mCrackDisableCover = Image(e, crack, "Disable_Cover")->gameObject();
    // Parts passed through column take a row of their own; the label inside is a child of the
    // button and moves with it.
    KeyLabel(e, column(Button(e, root, "Button_BlackMarket", popup, "ButtonShowBlackMarket"))->gameObject(),
             "Label", "Dungeon_BlackMarket");
    KeyLabel(e, column(Button(e, root, "Button_Close", popup, "ButtonActionClose"))->gameObject(), "Label",
             "DungeonEnter_Close");
    return root;
}

SceneObject* BuildClear(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopup_DevilClear::kTemplateName);
    auto* popup = root->addComponent<csPopup_DevilClear>();
    Column column;
    auto* title = column(Image(e, root, "Title_Image"));
    popup->mTitleImage = title;
    // The wings are children of the title image and skip column, so they use up no row.
    popup->mLeftWing = Image(e, title->gameObject(), "Wing_Left");
    popup->mRightWing = Image(e, title->gameObject(), "Wing_Right");
    popup->mTitleLabel = column(Label(e, root, "Title"));
    popup->mMessageLabel = column(Label(e, root, "Message"));
    KeyLabel(e, column(Button(e, root, "Button_Ok", popup, "ButtonActionOk"))->gameObject(), "Label",
             "Text_1_29");
    return root;
}

} // namespace

// Each path is built from the screen's own kTemplateName, the same name its builder gives the
// root. The entries need a lambda to pass their title key, which is the one the clear dialog uses
// for that map; the other two builders already have the expected signature.
void csDungeonEnterScreens::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_DevilDomeEnter::kTemplateName),
                            [](Engine& e, SceneObject* parent) {
                                return BuildEnter<csPopup_DevilDomeEnter>(e, parent, "Text_1_362");
                            });
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_HeavenEnter::kTemplateName),
                            [](Engine& e, SceneObject* parent) {
                                return BuildEnter<csPopup_HeavenEnter>(e, parent, "Text_1_373");
                            });
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_DnSEnter::kTemplateName), BuildHub);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_DevilClear::kTemplateName), BuildClear);
}
