/*
 * Fills and switches a table of ranking rewards, one row for each bracket, for the ranking kind it
 * is given. Build creates the widgets under the ranking screen and leaves the panel hidden; the
 * screen then activates it and calls ShowRewardInfo, which reads the RankReward table with bracket
 * and kind joined as the key. The tabs come back to ShowRewardInfo through TapKind, and mKind
 * remembers the kind on show. Build and the fill both walk csPopup_RankReward::kBrackets, so rows,
 * captions and keys keep the same order.
 */
#include "scenes/csRankRewardInfoPopup.h"

#include <iterator>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csPopup_RankReward.h"
#include "state/stores/csGameInfoController.h"

namespace {

/// "Rank 1", "Rank 2-10", then "Top 1-5%" and on; empty past the brackets.
std::string Caption(std::size_t row) {
    // The caption is cut from the bracket's own key: its last character is dropped, the first row
    // becomes a plain 1, and the result replaces {0} in the localized text. Rows 0 and 1 use the
    // place text, later rows the share text. A text without {0} is returned as it is.
    if (row >= std::size(csPopup_RankReward::kBrackets)) return "";
    std::string range = csPopup_RankReward::kBrackets[row];
    range.pop_back();
    if (row == 0) range = "1";
    std::string text = LO::String(row < 2 ? "Rank_Bracket_Place" : "Rank_Bracket_Top");
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, range);
    return text;
}

} // namespace

csRankRewardInfoPopup::csRankRewardInfoPopup() {
    bind("ButtonActionTapDevilOn", [this] { ButtonActionTapDevilOn(); });
    bind("ButtonActionTapHeavenOn", [this] { ButtonActionTapHeavenOn(); });
    bind("ButtonActionTapPvp", [this] { ButtonActionTapPvp(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csRankRewardInfoPopup::ShowRewardInfo(const std::string& kind) {
    // A missing option leaves the note as it was; a value other than "Y" hides it.
    if (const auto temporary = csTableInfoManager::GetInstance()->GetTableData(
            csTableInfoManager::TABLEKEY_Option, "Temp_Rank", "Value"))
        if (auto* note = mTempRankObj.get()) note->setActive(*temporary == "Y");
    mKind = kind;
    if (kind == "M" || kind == "C") {
        if (auto* mark = mDevilTabOn.get()) mark->setActive(kind == "M");
        if (auto* mark = mHeavenTabOn.get()) mark->setActive(kind == "C");
    }
    auto* tables = csGameInfoController::GetInstance();
    constexpr std::size_t kBracketCount = std::size(csPopup_RankReward::kBrackets);
    for (std::size_t row = 0; row < mGemLabels.size(); ++row) {
        // Rows past the brackets read an empty key, so they stay empty.
        const std::string key = row < kBracketCount ? csPopup_RankReward::kBrackets[row] + kind : "";
        if (auto* gem = mGemLabels[row].get())
            gem->text = key.empty() ? "" : tables->GetItemXmlInfo("RankReward", key, "Rewordgem");
        if (row < mBracketLabels.size())
            if (auto* caption = mBracketLabels[row].get()) caption->text = Caption(row);
        // The caption is written before this test because the three label lists are checked
        // separately and may differ in length.
        if (row >= mBoxLabels.size()) continue;
        if (auto* box = mBoxLabels[row].get())
            box->text = key.empty() ? "" : tables->GetItemXmlInfo("RankReward", key, "Rewordbox");
    }
}

void csRankRewardInfoPopup::TapKind(const std::string& kind) {
    // Tapping the kind on show does nothing, while the info button calls ShowRewardInfo directly
    // and so refills the table.
    if (mKind != kind) ShowRewardInfo(kind);
}

void csRankRewardInfoPopup::ButtonActionTapDevilOn() {
    TapKind("M");
}

void csRankRewardInfoPopup::ButtonActionTapHeavenOn() {
    TapKind("C");
}

void csRankRewardInfoPopup::ButtonActionTapPvp() {
    TapKind("P");
}

void csRankRewardInfoPopup::ButtonActionClose() {
    // The panel is hidden, not destroyed, so its widgets and mKind are still there when it is
    // shown again.
    gameObject()->setActive(false);
}

csRankRewardInfoPopup* csRankRewardInfoPopup::Build(eng::Engine& engine, eng::SceneObject* parent) {
    using namespace csTemplateParts;
    auto* root = FillRoot(engine, parent, "RankRewardInfo");
    auto* panel = root->addComponent<csRankRewardInfoPopup>();
    auto* tabs = engine.createObject("Tabs", root);
    auto* devil = Button(engine, tabs, "Tab_Devil", panel, "ButtonActionTapDevilOn")->gameObject();
    KeyLabel(engine, devil, "Label", "Text_1_362");
    panel->mDevilTabOn = Hidden(engine, devil, "On");
    auto* heaven = Button(engine, tabs, "Tab_Heaven", panel, "ButtonActionTapHeavenOn")->gameObject();
    KeyLabel(engine, heaven, "Label", "Text_1_373");
    panel->mHeavenTabOn = Hidden(engine, heaven, "On");
    KeyLabel(engine, Button(engine, tabs, "Tab_Pvp", panel, "ButtonActionTapPvp")->gameObject(), "Label",
             "Rank_Pvp");
    Place(tabs, {0.5f, 1}, {600, 60}, {180, 50}, {200, 0});
    panel->mTempRankObj = Hidden(engine, root, "TempRank");
    auto* rows = engine.createObject("Rows", root);
    // One push to each list per row keeps an index pointing at the same bracket in all three.
    for (std::size_t i = 0; i < std::size(csPopup_RankReward::kBrackets); ++i) {
        auto* row = engine.createObject("Row_" + std::to_string(i), rows);
        panel->mBracketLabels.push_back(Label(engine, row, "Bracket"));
        panel->mGemLabels.push_back(Label(engine, row, "Gem"));
        panel->mBoxLabels.push_back(Label(engine, row, "Box"));
    }
    Place(rows, {0.5f, 0.5f}, {600, 480}, {600, 56}, {0, -60});
    Button(engine, root, "Button_Close", panel, "ButtonActionClose");
    root->setActive(false);
    return panel;
}
