/*
 * Shows one of two pages: the start page spends an entry and begins a battle or sells a reset for
 * gems, and the clear page pays what the run gathered. Progress lives in stored texts with
 * prefixes such as "Wave_" and "Count_", which are stripped on reading and mostly put back on
 * writing; Key picks between the castle's and the tree's names. A reset goes from
 * ButtonActionGemEnter through a yes/no question to Listener, which takes the gems and then
 * rewrites the stored run. The clear page must be left through ButtonActionClearEnd, because that
 * is what ends the run on the stage controller.
 */
#include "scenes/csPopup_Tower.h"

#include "battle/flow/csStageController.h"
#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "state/links/QuestStore.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMapProgress.h"
#include "state/stores/csReward.h"

namespace {

using Cash = links::CashWallet;
using csSecureText::SetValue;
using csSecureText::Value;
using eng::Engine;
using eng::SceneObject;

// The prefix is removed only at the very start: "Wave_12" becomes "12", and a bare "12" passes
// unchanged.
std::string Stripped(std::string text, const std::string& prefix) {
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

/// The number of a stored value after its prefix; `fallback` when it is empty or not a number.
int NumberOf(const std::string& key, const std::string& prefix, int fallback) {
    return csNumberText::ParseInt32Or(Stripped(Value(key), prefix), fallback);
}

void Set(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* shown = label.get()) shown->text = text;
}

// Gives "" when the table has no such floor, which ShowStartPopup then reads as a castle with full
// HP.
std::string FloorHp(csTableInfoManager::TABLEKEY table, int floor) {
    return csTableInfoManager::GetInstance()->GetTableData(table, std::to_string(floor), "Hp").value_or("");
}

} // namespace

csPopup_Tower::csPopup_Tower() {
    bind("ButtonActionEnter", [this] { ButtonActionEnter(); });
    bind("ButtonActionGemEnter", [this] { ButtonActionGemEnter(); });
    bind("ButtonActionClearEnd", [this] { ButtonActionClearEnd(); });
    bind("ButtonActionTestClear", [this] { ButtonActionTestClear(); });
}

// Has to follow the same flag as Key, so that a stored floor is looked up in the table of its own
// variant.
csTableInfoManager::TABLEKEY csPopup_Tower::FloorTable() const {
    return mIsTree ? csTableInfoManager::TABLEKEY_Christmastower : csTableInfoManager::TABLEKEY_Wave;
}

void csPopup_Tower::Toast(const char* key) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String(key), 2);
}

void csPopup_Tower::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    ShowStartPopup();
}

void csPopup_Tower::ShowPopup(csPopupController* popupController, const csTowerArgs& args) {
    csPopupBase::ShowPopup(popupController);
    ShowClearPopup(args.christmasState);
}

void csPopup_Tower::ShowStartPopup() {
    // ButtonActionEscape reads this flag to choose between a plain close and ending the run, so
    // both page methods set it.
    mShowsClear = false;
    if (auto* page = mClearPage.get()) page->setActive(false);
    if (auto* page = mStartPage.get()) page->setActive(true);
    // The reset price is worked out for the castle tower alone. Two resets already made give 100 +
    // 50 * 2 = 200.
    if (!mIsTree) {
        mPrice = ResetPrice(NumberOf("WaveClearCount", "Count_", 0));
        Set(mPriceLabel, std::to_string(mPrice));
    }
    // The stripped text serves as the label and as the table's row key, so "Wave_7" looks up row
    // "7"; nothing stored means floor 1.
    std::string floor = Stripped(Value(Key("WaveStage", "TreeStage")), "Wave_");
    if (floor.empty()) floor = "1";
    Set(mFloorLabel, floor + LO::String("Text_1_145") + " " + LO::String("Text_1_146"));
    const auto full = csTableInfoManager::GetInstance()->GetTableData(FloorTable(), floor, "Hp");
    if (!full) Debug::LogError("Popup_Tower : no floor row " + floor);
    const double fullHp = double(csNumberText::ParseFloat(full.value_or("")).value_or(0));
    std::string hpText = Stripped(Value(Key("CastleCurrentHp", "TreeCurrentHp")), "Hp_");
    // No stored HP means that the floor has not been damaged yet, so the full value stands in and
    // the bar is full.
    if (hpText.empty()) hpText = full.value_or("");
    const double hp = double(csNumberText::ParseFloat(hpText).value_or(0));
    Set(mHpLabel, csConvertToClickerString::DoubleToStringNumber(hp) + "/" +
                      csConvertToClickerString::DoubleToStringNumber(fullHp));
    // A floor without a readable HP gives 0 here, and the test keeps the division from running on
    // it. With 250 of 1000 left the fill is 0.25.
    if (auto* bar = mHpBar.get()) bar->setFillAmount(fullHp > 0 ? static_cast<float>(hp / fullHp) : 0.0f);
    std::string entries = Stripped(Value(Key("WaveEnterCount", "TreeEnterCount")), "Count_");
    if (entries.empty()) entries = std::to_string(kDailyEntries);
    Set(mEnterCountLabel,
        LO::String("Text_1_20") + " (" + entries + "/" + std::to_string(kDailyEntries) + ")");
}

void csPopup_Tower::ShowClearPopup(bool christmasState) {
    mShowsClear = true;
    if (auto* page = mClearPage.get()) page->setActive(true);
    if (auto* page = mStartPage.get()) page->setActive(false);
    // The floor key follows the argument here, while the gems and badges below are read from the
    // same two keys for both variants.
    const int floor = NumberOf(christmasState ? "TreeStage" : "WaveStage", "Wave_", 1);
    Set(mClearFloorLabel, std::to_string(floor) + LO::String("Text_1_145"));
    const int gem = NumberOf("WaveGetGem", "Count_", 0);
    const int honor = NumberOf("WaveGetHonor", "Count_", 0);
    Set(mGemLabel, std::to_string(gem));
    Set(mHonorLabel, std::to_string(honor));
    // The floor is passed to the quest store for the castle tower only, and the new-quest mark
    // lights up when the store answers true.
    if (!mIsTree)
        if (auto* quests = links::QuestStore::Get(); quests && quests->TowerFloorReached(floor))
            if (auto* popups = GetPopupController())
                if (auto* mark = popups->mQuestNewObj.get()) mark->setActive(true);
    // Paid as the page shows, and emptied so that a second showing pays nothing again.
    csReward{"Gem", "", std::to_string(gem), ""}.Grant();
    csReward{"Honor", "", std::to_string(honor), ""}.Grant();
    SetValue("WaveGetGem", "Count_0");
    SetValue("WaveGetHonor", "Count_0");
}

// Reads the device's reachability and contacts nothing itself. It guards the entry and the
// confirmed reset; ButtonActionGemEnter asks csTimerCheckedUtill instead.
bool csPopup_Tower::CheckNetwork() {
    return engine().device().internetReachability != eng::Reachability::NotReachable;
}

void csPopup_Tower::ButtonActionEnter() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // The three refusals (all floors cleared, no network, no entries) come before the count is
    // written, so a refused press costs no entry.
    if (Value(Key("WaveStageAllClear", "TreeStageAllClear")) == "Y") {
        Toast(mIsTree ? "Text_1_556" : "Text_1_395");
        return;
    }
    if (!CheckNetwork()) {
        Toast("Text_1_388");
        return;
    }
    const char* countKey = Key("WaveEnterCount", "TreeEnterCount");
    // A count that was never stored reads as the full 3 entries, and the first run then stores
    // "Count_2".
    const int entries = NumberOf(countKey, "Count_", kDailyEntries);
    if (entries <= 0) {
        Toast("Text_1_147");
        return;
    }
    SetValue(countKey, "Count_" + std::to_string(entries - 1));
    if (auto* stage = csStageController::GetInstance()) {
        // The run's end brings the player back to the map the run was entered from.
        csMapProgress::SetAgoMapIndex(csMapProgress::GetMapNumber() - 1);
        stage->EnterCastleBattle();
    }
    // The base close is called directly because this class's own CloseObject would play the button
    // sound a second time.
    csPopupBase::CloseObject();
}

void csPopup_Tower::ButtonActionGemEnter() {
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // An early refusal against the price on the label; no gems are taken until Listener runs.
    const BigAmount gems = csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Cash::CashStateType_GEM);
    if (gems < BigAmount(mPrice)) {
        Toast("Text_1_127");
        return;
    }
    auto* popups = GetPopupController();
    if (!popups) return;
    // The answer comes later, when this popup may be gone, so the callback holds a Ref and tests
    // it instead of using `this`.
    eng::Ref<csPopup_Tower> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* tower = self.get(); tower && yes) tower->Listener("TowerClearYes");
        },
        LO::String("Text_1_360"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_Tower::Listener(const std::string& tag, const csInfoMap*, SceneObject*) {
    // The network is asked again because time may have passed between the question and the yes.
    if (tag != "TowerClearYes" || !CheckNetwork()) return;
    // The price is the day's rule at the moment of the yes, and the gems are counted again.
    const int price = ResetPrice(NumberOf("WaveClearCount", "Count_", 0));
    // Payment comes before all the writes below, so a failed one leaves the floor, entries and
    // reset count as they were.
    if (!csReward{"Gem", "", std::to_string(price), ""}.Pay()) {
        Toast("Text_1_127");
        return;
    }
    // Raising the count makes the next reset dearer: the first costs 100, and with "Count_1"
    // stored the next costs 150.
    SetValue("WaveClearCount", "Count_" + std::to_string(NumberOf("WaveClearCount", "Count_", 0) + 1));
    // These values belong together: floor 1 with its full HP, fresh entries, no gathered rewards
    // and the all-clear flag off. Were the flag left at "Y", ButtonActionEnter would go on
    // refusing.
    SetValue("WaveStage", "Wave_1");
    SetValue("WaveEnterCount", "Count_" + std::to_string(kDailyEntries));
    // The HP is stored as the bare table text without "Hp_"; readers strip that prefix only when
    // it is there, so both forms work.
    SetValue("CastleCurrentHp", FloorHp(csTableInfoManager::TABLEKEY_Wave, 1));
    SetValue("WaveGetGem", "Count_0");
    SetValue("WaveGetHonor", "Count_0");
    SetValue("WaveStageAllClear", "N");
    // Redraws from the values just stored, which also renews mPrice for the next press.
    ShowStartPopup();
}

void csPopup_Tower::ButtonActionClearEnd() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* stage = csStageController::GetInstance()) stage->WaveMapEnd();
    csPopupBase::CloseObject();
}

// Writes the tree's keys whichever variant is shown, and takes no gems.
void csPopup_Tower::ButtonActionTestClear() {
    SetValue("TreeEnterCount", "Count_" + std::to_string(kDailyEntries));
    SetValue("TreeStageAllClear", "N");
    SetValue("TreeStage", "Wave_1");
    SetValue("TreeCurrentHp", FloorHp(csTableInfoManager::TABLEKEY_Christmastower, 1));
    ShowStartPopup();
}

void csPopup_Tower::ButtonActionEscape() {
    // The base handling runs first on both paths; after it, the result page goes through
    // ButtonActionClearEnd and the start page closes without the sound of CloseObject.
    csPopupBase::ButtonActionEscape();
    // Closing the result without its end would leave the battle on the finished run's map.
    if (mShowsClear) {
        ButtonActionClearEnd();
        return;
    }
    csPopupBase::CloseObject();
}

void csPopup_Tower::CloseObject() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    csPopupBase::CloseObject();
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Tower::kTemplateName);
    auto* popup = root->addComponent<csPopup_Tower>();
    csTemplateParts::KeyLabel(engine, root, "Title", "Text_1_112");
    popup->mGemText = csTemplateParts::Label(engine, root, "Gems");

    auto* start = engine.createObject("StartPage", root);
    popup->mStartPage = start->ref();
    popup->mFloorLabel = csTemplateParts::Label(engine, start, "Floor");
    popup->mHpLabel = csTemplateParts::Label(engine, start, "Hp");
    popup->mHpBar = csTemplateParts::Image(engine, start, "HpBar");
    popup->mHpBar->sprite = "Ui_Tower_HpBar";
    popup->mEnterCountLabel = csTemplateParts::Label(engine, start, "Entries");
    auto* enter = csTemplateParts::Button(engine, start, "Button_Enter", popup, "ButtonActionEnter");
    csTemplateParts::KeyLabel(engine, enter->gameObject(), "Label", "Tower_Enter");
    auto* reset = csTemplateParts::Button(engine, start, "Button_Reset", popup, "ButtonActionGemEnter");
    csTemplateParts::KeyLabel(engine, reset->gameObject(), "Label", "Tower_Reset");
    popup->mPriceLabel = csTemplateParts::Label(engine, reset->gameObject(), "Price");
    auto* close = csTemplateParts::Button(engine, start, "Button_Close", popup, "CloseObject");
    csTemplateParts::KeyLabel(engine, close->gameObject(), "Label", "Tower_Close");

    // Starts hidden while the start page is visible; the two page methods then switch both, so one
    // page shows at a time.
    auto* clear = csTemplateParts::Hidden(engine, root, "ClearPage");
    popup->mClearPage = clear->ref();
    popup->mClearFloorLabel = csTemplateParts::Label(engine, clear, "Floor");
    popup->mGemLabel = csTemplateParts::Label(engine, clear, "Gem");
    popup->mHonorLabel = csTemplateParts::Label(engine, clear, "Honor");
    auto* end = csTemplateParts::Button(engine, clear, "Button_ClearEnd", popup, "ButtonActionClearEnd");
    csTemplateParts::KeyLabel(engine, end->gameObject(), "Label", "Text_1_29");
    return root;
}

} // namespace

void csPopup_Tower::Register(Engine& engine) {
    // BuildPopup leaves mIsTree at its default of false, so this template opens as the castle
    // tower.
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
