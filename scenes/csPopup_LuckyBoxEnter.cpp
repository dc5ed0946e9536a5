/*
 * Lists the lucky box stages with names and HP from the "LuckBox" table, and the clear marks and
 * entries left from the stored player values. BuildPopup creates the rows, and Refresh fills them
 * each time the popup is enabled and again after a reset. The label and mark lists are filled
 * together in stage order, so one index means the same stage in all three.
 */
#include "scenes/csPopup_LuckyBoxEnter.h"

#include "core/base/csNumberText.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using eng::Engine;
using eng::SceneObject;

} // namespace

csPopup_LuckyBoxEnter::csPopup_LuckyBoxEnter() {
    bind("ButtonActionTestReset", [this] { ButtonActionTestReset(); });
}

void csPopup_LuckyBoxEnter::Refresh() {
    auto* info = csGameInfoController::GetInstance();
    // Index k stands for stage k + 1, so k = 0 reads row "luckybox_1". The HP labels set the
    // length of the loop; the names and marks are checked against their own sizes.
    for (int k = 0; k < int(mHpLabels.size()); ++k) {
        const std::string row = "luckybox_" + std::to_string(k + 1);
        if (k < int(mNameLabels.size()))
            if (auto* label = mNameLabels[k].get())
                label->text = LO::String(info->GetItemXmlInfo("LuckBox", row, "Name"));
        if (auto* label = mHpLabels[k].get()) label->text = info->GetItemXmlInfo("LuckBox", row, "MaxHp");
        if (k < int(mClearMarks.size()) && Value(ClearKey(k + 1)) == "Y")
            if (auto* mark = mClearMarks[k].get()) mark->setActive(true);
    }
    // A stored "Count_2" loses its prefix and shows as "2/3". With nothing stored, or nothing
    // after the prefix, the full 3 entries count as left.
    std::string entries = Value("LuckBoxEnterCount");
    if (entries.rfind("Count_", 0) == 0) entries.erase(0, 6);
    if (entries.empty()) entries = std::to_string(kEntries);
    if (auto* label = mEnterCountLabel.get()) label->text = entries + "/" + std::to_string(kEntries);
    // Text that does not parse as a number falls back to 0 here, though the label shows it as
    // stored.
    mEnterCount = csNumberText::ParseInt32Or(entries, 0);
}

void csPopup_LuckyBoxEnter::ButtonActionTestReset() {
    // Refresh takes only "Y" as cleared, so "N" opens a stage again. The values are written first
    // because Refresh reads them back.
    for (int n = 1; n <= kStages; ++n)
        SetValue(ClearKey(n), "N");
    SetValue("LuckBoxEnterCount", "Count_" + std::to_string(kEntries));
    Refresh();
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_LuckyBoxEnter::kTemplateName);
    auto* popup = root->addComponent<csPopup_LuckyBoxEnter>();
    csTemplateParts::KeyLabel(engine, root, "Title", "LuckyBox_Title");
    popup->mEnterCountLabel = csTemplateParts::Label(engine, root, "Entries");
    auto* stages = engine.createObject("Stages", root);
    for (int n = 1; n <= csPopup_LuckyBoxEnter::kStages; ++n) {
        auto* stage = engine.createObject("Stage_" + std::to_string(n), stages);
        popup->mNameLabels.emplace_back(csTemplateParts::Label(engine, stage, "Name"));
        popup->mHpLabels.emplace_back(csTemplateParts::Label(engine, stage, "Hp"));
        popup->mClearMarks.emplace_back(csTemplateParts::Hidden(engine, stage, "Clear"));
    }
    csTemplateParts::Place(stages, {0.5f, 0.5f}, {1000, 240}, {190, 240}, {200, 0});
    auto* close = csTemplateParts::Button(engine, root, "Button_Close", popup, "ButtonActionEscape");
    csTemplateParts::KeyLabel(engine, close->gameObject(), "Label", "LuckyBox_Close");
    return root;
}

} // namespace

void csPopup_LuckyBoxEnter::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
