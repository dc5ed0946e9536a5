/*
 * Runs the gold mine entry screen: a cool-down that opens or shuts the mines, and the hand-over of
 * the chosen level to the opener. ShowPopup keeps the listener and starts RefreshTimer, which sets
 * mIsEnter every second; TryEnter reads that flag when a mine is pressed. CustomOnEnable fills the
 * gold and HP labels, which do not depend on the timer.
 */
#include "scenes/csPopup_GoldMineEnter.h"

#include "battle/flow/csStageController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// Index k of the label arrays stands for level k + 1, so this order must match the order in which
// BuildPopup creates the mine buttons.
constexpr const char* kLevels[] = {"1", "2", "3"};

void Set(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* shown = label.get()) shown->text = text;
}

} // namespace

// These names are looked up as text: RefreshTimer by the repeating invoke, the others by the
// buttons, whose action names BuildPopup composes. Renaming one here means renaming it there.
csPopup_GoldMineEnter::csPopup_GoldMineEnter() {
    bind("RefreshTimer", [this] { RefreshTimer(); });
    bind("ButtonActionGoldMine1", [this] { ButtonActionGoldMine1(); });
    bind("ButtonActionGoldMine2", [this] { ButtonActionGoldMine2(); });
    bind("ButtonActionGoldMine3", [this] { ButtonActionGoldMine3(); });
}

std::string csPopup_GoldMineEnter::GoldText(const std::string& level) {
    return "+" + std::to_string(csStageController::GoldMineGold(level)) + "G";
}

// With a last entry at 10000 and a server time of 12000 this gives 10000 + 7200 - 12000 = 5200
// seconds. A stored value that does not parse counts as 0, an entry at the very start of the
// clock.
std::int64_t csPopup_GoldMineEnter::SecondsLeft(std::int64_t serverTime) {
    const std::int64_t last =
        csNumberText::ParseInt64(csSecureText::Value("GoldMine_LastEnterTime")).value_or(0);
    return last + kCoolDown - serverTime;
}

void csPopup_GoldMineEnter::ShowPopup(csPopupController* popupController, const csGoldMineEnterArgs& args) {
    csPopupBase::ShowPopup(popupController);
    mListener = args.listener;
    // A popup shown again while its timer runs takes the new listener but does not start a second
    // countdown.
    if (isInvoking("RefreshTimer")) return;
    // The repeat first fires after a second; this direct call makes the label and mIsEnter right
    // before then.
    RefreshTimer();
    invokeRepeating("RefreshTimer", 1, 1);
}

void csPopup_GoldMineEnter::RefreshTimer() {
    const std::int64_t left = SecondsLeft(csZavikTimeSyncManager::GetInstance()->CurrentTimeStamp());
    // Exactly 0 seconds left already counts as open.
    mIsEnter = left <= 0;
    Set(mTimeLabel,
        mIsEnter ? "00:00" : csStringUtill::GetChangeToTimeStringWithHour(static_cast<int>(left)));
}

void csPopup_GoldMineEnter::CustomOnEnable() {
    auto* tables = csTableInfoManager::GetInstance();
    for (int k = 0; k < 3; ++k) {
        Set(mGoldLabels[k], GoldText(kLevels[k]));
        // The rock of level "2" is the Monster row "Gold_2"; if no MaxHp is found its label stays
        // blank.
        const std::string rock = std::string("Gold_") + kLevels[k];
        Set(mHpLabels[k],
            tables->GetTableData(csTableInfoManager::TABLEKEY_Monster, rock, "MaxHp").value_or(""));
    }
}

bool csPopup_GoldMineEnter::CheckNetwork() {
    return engine().device().internetReachability != eng::Reachability::NotReachable;
}

// Checks the cool-down first, then the network. Either refusal leaves the popup open and the
// listener uncalled, with a toast if there is a controller to show it.
void csPopup_GoldMineEnter::TryEnter(const std::string& level) {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    auto* popups = GetPopupController();
    if (!mIsEnter) {
        if (popups) popups->ShowToastMessage(LO::String("Text_1_130"), 2);
        return;
    }
    if (!CheckNetwork()) {
        if (popups) popups->ShowToastMessage(LO::String("Text_1_388"), 2);
        return;
    }
    // The listener may change the scene's stack; the popup closes first.
    const csTextListener listener = mListener;
    // The qualified call skips this class's CloseObject, which would play the button sound a
    // second time.
    csPopupBase::CloseObject();
    if (listener) listener(level);
}

void csPopup_GoldMineEnter::CloseObject() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    csPopupBase::CloseObject();
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_GoldMineEnter::kTemplateName);
    auto* popup = root->addComponent<csPopup_GoldMineEnter>();
    csTemplateParts::KeyLabel(engine, root, "Title", "Text_1_49");
    popup->mTimeLabel = csTemplateParts::Label(engine, root, "Time");
    auto* mines = engine.createObject("Mines", root);
    static const char* const kNames[] = {"GoldMine_Small", "GoldMine_Medium", "GoldMine_Big"};
    for (int k = 0; k < 3; ++k) {
        const std::string number = std::to_string(k + 1);
        // For k = 1 this makes "Button_Mine_2" with the action "ButtonActionGoldMine2", one of the
        // names bound in the constructor.
        auto* button = csTemplateParts::Button(engine, mines, "Button_Mine_" + number, popup,
                                               "ButtonActionGoldMine" + number);
        auto* mine = button->gameObject();
        csTemplateParts::KeyLabel(engine, mine, "Name", kNames[k]);
        popup->mGoldLabels[k] = csTemplateParts::Label(engine, mine, "Gold");
        popup->mHpLabels[k] = csTemplateParts::Label(engine, mine, "Hp");
    }
    csTemplateParts::Place(mines, {0.5f, 0.5f}, {900, 300}, {280, 280}, {300, 0});
    auto* close = csTemplateParts::Button(engine, root, "Button_Close", popup, "CloseObject");
    csTemplateParts::KeyLabel(engine, close->gameObject(), "Label", "GoldMine_Close");
    return root;
}

} // namespace

void csPopup_GoldMineEnter::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
