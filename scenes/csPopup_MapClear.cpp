/*
 * Shows the fixed reward of a cleared act and pays it once per act. ShowPopup opens the base popup
 * and calls ShowMapClear, which finds the act's row, fills the widgets, and then grants the reward
 * unless the act's stored mark says it was paid. Currencies are granted directly, while the hero
 * or item goes out as a local mail. Closing, by button or escape, may first bring up the review
 * prompt, which stored player values keep from coming back.
 */
#include "scenes/csPopup_MapClear.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"
#include "state/stores/csReward.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using eng::Engine;
using eng::SceneObject;

// The first amount stands twice in a row, as text for the label and as a number for the grant, so
// both must change together: act 5 shows "1,000,000" and grants 1000000. The last column decides
// which table the reward's icon and name come from.
constexpr csPopup_MapClear::ActReward kActs[] = {
    {"1", "200,000", 200000, 500, 10, "Item_Type_02", "Item"},
    {"2", "400,000", 400000, 1000, 20, "Hero_44", "Hero"},
    {"3", "600,000", 600000, 1500, 30, "Item_Type_11", "Item"},
    {"4", "800,000", 800000, 2000, 40, "Hero_48", "Hero"},
    {"5", "1,000,000", 1000000, 3000, 50, "Item_Type_17", "Item"},
    {"6", "2,000,000", 2000000, 4000, 80, "Hero_59", "Hero"},
};

void Set(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* shown = label.get()) shown->text = text;
}

} // namespace

const csPopup_MapClear::ActReward* csPopup_MapClear::RewardOf(const std::string& act) {
    // The act is compared as text, so "1" finds a row while "01" and "" find none. The pointer
    // returned leads into the constant table: it stays valid and must not be freed.
    for (const auto& row : kActs)
        if (act == row.act) return &row;
    return nullptr;
}

csPopup_MapClear::csPopup_MapClear() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_MapClear::ShowPopup(csPopupController* popupController, const csMapClearArgs& args) {
    csPopupBase::ShowPopup(popupController);
    ShowMapClear(args.mapNumberString);
}

void csPopup_MapClear::ShowMapClear(const std::string& act) {
    // The title is written before the lookup, so an act without a row still gets its title but
    // shows and pays no reward.
    Set(mTitleLabel, "ACT. " + act + " Clear");
    const ActReward* row = RewardOf(act);
    if (!row) return;
    Set(mYearDrovelLabel, row->yearDrovelLabel);
    Set(mBadgeLabel, std::to_string(row->badges));
    Set(mGemLabel, std::to_string(row->gems));
    const bool hero = std::string(row->kind) == "Hero";
    std::string icon, name;
    if (hero) {
        auto* tables = csTableInfoManager::GetInstance();
        icon = tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, row->reward, "SlotIcon")
                   .value_or("");
        name =
            tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, row->reward, "Name").value_or("");
    } else {
        auto* items = csGameInfoController::GetInstance();
        icon = items->GetItemXmlInfo("Item", row->reward, "Icon");
        name = items->GetItemXmlInfo("Item", row->reward, "Name");
    }
    // A missing icon or name is only logged; the popup goes on and the grant below does not depend
    // on it.
    if (icon.empty() || name.empty())
        Debug::LogError(std::string("Popup_MapClear : no row for ") + row->reward);
    if (auto* image = mRewardImage.get()) image->sprite = icon;
    Set(mRewardNameLabel, LO::String(name));
    // Shown again (the same act cleared in another grade, or the screen reopened) it pays nothing.
    if (Value(ClaimedKey(act)) == "Y") return;
    // The mark is set before the grants, so a repeated call for the same act stops at the check
    // above instead of paying twice.
    SetValue(ClaimedKey(act), "Y");
    csReward::Of("Counter", row->yearDrovel, "YearDrovel").Grant();
    csReward{"Honor", "", std::to_string(row->badges), ""}.Grant();
    csReward{"Gem", "", std::to_string(row->gems), ""}.Grant();
    csMailController::CreateLocalMail(LO::String("Text_1_678"), LO::String("Text_1_679"), row->kind,
                                      row->reward, "1", "");
}

void csPopup_MapClear::ButtonActionClose() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    const std::string review = Value("ReviewPopupState");
    // The prompt comes only if the state is neither "Y" nor "Success" and "TodaySuccess" is not
    // "Y". The state turns to "Y" before the prompt opens, so the next close skips it.
    if (review != "Y" && review != "Success" && Value("TodaySuccess") != "Y") {
        SetValue("ReviewPopupState", "Y");
        if (auto* popups = GetPopupController()) popups->ShowPopup_Comment();
    }
    CloseObject();
}

void csPopup_MapClear::ButtonActionEscape() {
    // After the base's own handling, escape takes the same path as the close button, so it can
    // bring up the review prompt too.
    csPopupBase::ButtonActionEscape();
    ButtonActionClose();
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_MapClear::kTemplateName);
    auto* popup = root->addComponent<csPopup_MapClear>();
    popup->mTitleLabel = csTemplateParts::Label(engine, root, "Title");
    popup->mYearDrovelLabel = csTemplateParts::Label(engine, root, "YearDrovel");
    popup->mBadgeLabel = csTemplateParts::Label(engine, root, "Badge");
    popup->mGemLabel = csTemplateParts::Label(engine, root, "Gem");
    popup->mRewardImage = csTemplateParts::Image(engine, root, "RewardImage");
    popup->mRewardNameLabel = csTemplateParts::Label(engine, root, "RewardName");
    auto* close = csTemplateParts::Button(engine, root, "Button_Close", popup, "ButtonActionClose");
    csTemplateParts::KeyLabel(engine, close->gameObject(), "Label", "Text_1_29");
    return root;
}

} // namespace

void csPopup_MapClear::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
