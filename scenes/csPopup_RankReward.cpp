/*
 * Turns a ranking reply into two filled panels and into local mails that carry the rewards.
 * ShowPopup runs ShowKind once for "M" and once for "C"; a place goes through Percent and Bracket
 * to a row key, and Reward reads the amounts under that key. The mails are created by the same
 * call that fills the labels, so a further ShowKind with the same reply would mail the amounts
 * again.
 */
#include "scenes/csPopup_RankReward.h"

#include "core/base/csNumberText.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using eng::Engine;
using eng::SceneObject;
using Raradivav::JSON::JSONObject;

void Set(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* shown = label.get()) shown->text = text;
}

/// A reply field as a number, whether it came as a number or as text.
float Number(const JSONObject& entry, const char* name) {
    const JSONObject* field = entry.GetField(name);
    // An absent field reads as 0, the same as text that does not parse.
    if (!field) return 0;
    if (field->IsNumber()) return field->n();
    return csNumberText::ParseFloat(field->Text()).value_or(0.0f);
}

} // namespace

// The rank is tested first, so rank 7 gives "2-10_" whatever the percent. Rank 300 at 15 percent
// fails the tops 5 and 10, stops at 20 (band 2) and gives kBrackets[4], "11-20_".
std::string csPopup_RankReward::Bracket(int rank, int percent) {
    if (rank == 1) return kBrackets[0];
    if (rank >= 2 && rank <= 10) return kBrackets[1];
    // The highest percent of each band after the first two brackets.
    static const int kBandTops[] = {5, 10, 20, 50, 80, 100};
    // Without this test a percent below 1 would fall into the first band; a percent over 100 runs
    // through the loop to the last return.
    if (percent < 1) return "";
    for (int band = 0; band < 6; ++band)
        if (percent <= kBandTops[band]) return kBrackets[band + 2];
    return "";
}

std::string csPopup_RankReward::Reward(const std::string& kind, int rank, int percent,
                                       const std::string& column) {
    // The row key is bracket plus kind: "11-20_" and "M" make "11-20_M".
    const std::string bracket = Bracket(rank, percent);
    if (bracket.empty()) return "";
    return csGameInfoController::GetInstance()->GetItemXmlInfo("RankReward", bracket + kind, column);
}

int csPopup_RankReward::Percent(float persentage) {
    // The cast drops the fraction, so 5.9 stays in the band up to 5, while 0.4 becomes 0 and is
    // lifted to 1, the lowest percent Bracket accepts.
    const int whole = static_cast<int>(persentage);
    return whole == 0 ? 1 : whole;
}

csPopup_RankReward::csPopup_RankReward() {
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
}

void csPopup_RankReward::ShowPopup(csPopupController* popups, const csRankRewardArgs& args) {
    csPopupBase::ShowPopup(popups);
    // Leaves before any stored value changes and before any mail is created, so TempRankEndTime is
    // still there for a later opening.
    if (csStringUtill::GetUniqueKeyCloud().empty()) {
        CloseObject();
        return;
    }
    SetValue("RankEndState", "N");
    // The copy has to come before the clearing below, or RankEndTime would be stored empty.
    SetValue("RankEndTime", Value("TempRankEndTime"));
    SetValue("TempRankEndTime", "");
    ShowKind(args.reward, "M", mDevil);
    ShowKind(args.reward, "C", mHeaven);
}

void csPopup_RankReward::ShowKind(const JSONObject& reply, const std::string& kind,
                                  csRankRewardPanel& panel) {
    const JSONObject* entry = reply.GetField(kind);
    // An absent or empty entry returns here, before the mails; the other kind is still handled by
    // its own call.
    if (!entry || entry->Count() <= 0) {
        if (auto* shown = panel.mPanel.get()) shown->setActive(false);
        Set(panel.mRankLabel, "-");
        Set(panel.mTopLabel, "-");
        Set(panel.mGemLabel, "0");
        Set(panel.mBoxLabel, "x0");
        return;
    }
    if (auto* shown = panel.mPanel.get()) shown->setActive(true);
    const int rank = static_cast<int>(Number(*entry, "RANK"));
    const int percent = Percent(Number(*entry, "PERSENTAGE"));
    Set(panel.mRankLabel, std::to_string(rank));
    Set(panel.mTopLabel, std::to_string(percent) + "%");
    const std::string gems = Reward(kind, rank, percent, "Rewordgem");
    const std::string boxes = Reward(kind, rank, percent, "Rewordbox");
    Set(panel.mGemLabel, gems);
    Set(panel.mBoxLabel, "x" + boxes);
    // Percent 50 still counts as high and 51 as low. The flag picks both the box picture and the
    // grade of the mailed box.
    const bool low = percent > 50 && percent <= 100;
    if (auto* image = panel.mBoxImage.get()) image->sprite = low ? "Ui_RankBox_Low" : "Ui_RankBox_High";
    // A place outside every bracket has nothing to hand over.
    if (Bracket(rank, percent).empty()) return;
    const std::string text = LO::UILabelString("Text_1_518");
    // Both kinds read the same two columns, but the "Rewordgem" amount is mailed as Honor for "M"
    // and as Gem for "C".
    if (kind == "M") {
        const std::string title = LO::UILabelString("Text_1_594");
        csMailController::CreateLocalMail(title, text, "Honor", "C", gems);
        csMailController::CreateLocalMail(title, text, "ItemBox", low ? "S" : "SS", boxes);
    } else {
        const std::string title = LO::UILabelString("Text_1_595");
        csMailController::CreateLocalMail(title, text, "ItemBox", low ? "S" : "W", boxes);
        csMailController::CreateLocalMail(title, text, "Gem", "C", gems);
    }
}

namespace {

csRankRewardPanel BuildPanel(Engine& engine, SceneObject* root, const std::string& name) {
    csRankRewardPanel panel;
    auto* object = engine.createObject(name, root);
    panel.mPanel = object->ref();
    const auto label = [&](const char* child) { return csTemplateParts::Label(engine, object, child); };
    panel.mRankLabel = label("Rank");
    panel.mTopLabel = label("Top");
    panel.mGemLabel = label("Gem");
    panel.mBoxLabel = label("Box");
    panel.mBoxImage = engine.createObject("BoxImage", object)->addComponent<eng::Image>();
    return panel;
}

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject(csPopup_RankReward::kTemplateName, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* popup = root->addComponent<csPopup_RankReward>();
    popup->mDevil = BuildPanel(engine, root, "Devil");
    popup->mHeaven = BuildPanel(engine, root, "Heaven");
    // The action is found by its name, so this text must match the one bound in the constructor.
    csTemplateParts::Button(engine, root, "Button_Close", popup, "ButtonActionEscape");
    return root;
}

} // namespace

void csPopup_RankReward::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
