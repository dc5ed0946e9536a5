/*
 * Fills the lucky box result for a stage level from the "LuckBox" table and tells the stage when
 * the player leaves it. BuildPopup creates the slots and hands their references to the component;
 * ShowPopup runs the base opening and passes the level on to ShowClearPopup, which writes the
 * amounts and decides which slots are visible. CloseObject, named by the close button, passes
 * control back to the stage.
 */
#include "scenes/csPopup_LuckyBoxClear.h"

#include "battle/flow/csStageController.h"
#include "core/assets/csBGMManager.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Engine.h"
#include "state/stores/csGameInfoController.h"

namespace {

using eng::Engine;
using eng::SceneObject;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}
void Set(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* shown = label.get()) shown->text = text;
}

} // namespace

csPopup_LuckyBoxClear::csPopup_LuckyBoxClear() = default;

void csPopup_LuckyBoxClear::ShowPopup(csPopupController* popupController, const csLuckyBoxClearArgs& args) {
    csPopupBase::ShowPopup(popupController);
    ShowClearPopup(args.level);
}

void csPopup_LuckyBoxClear::ShowClearPopup(const std::string& level) {
    // Only a single digit from 1 to 5 passes, so "", "6" and "10" leave the labels and slots as
    // they were, and the row key below is built from a checked level.
    if (level.size() != 1 || level[0] < '1' || level[0] > '5') return;
    const int n = level[0] - '0';
    auto* info = csGameInfoController::GetInstance();
    const std::string row = "luckybox_" + level;
    const auto cell = [&](const char* column) { return info->GetItemXmlInfo("LuckBox", row, column); };
    Set(mGoldLabel, cell("Gold"));
    // The slots open up with the level: at 2 the honor shows while both gem slots hide, and at 3
    // the first gem slot joins it.
    Show(mHonorObj, n >= 2);
    if (n >= 2) Set(mHonorLabel, cell("Honor"));
    Show(mGemObj, n >= 3);
    // Level 4 holds rainbow gems in the gem slot; level 5 shows both kinds.
    if (n >= 3) Set(mGemLabel, cell(n == 4 ? "RainBow" : "Gem"));
    if (auto* image = mGemImage.get()) image->sprite = n == 4 ? "Ui_Icon_RainDia" : "Ui_Icon_Dia";
    Show(mGemObj_2, n == 5);
    if (n == 5) Set(mGemLabel_2, cell("RainBow"));
}

void csPopup_LuckyBoxClear::CloseObject() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // The stage reference may be empty; the popup then just closes.
    if (auto* stage = mStageController.get()) stage->GoldMineClear();
    csPopupBase::CloseObject();
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_LuckyBoxClear::kTemplateName);
    auto* popup = root->addComponent<csPopup_LuckyBoxClear>();
    popup->mGoldLabel = csTemplateParts::Label(engine, root, "Gold");
    auto* honor = engine.createObject("Honor", root);
    popup->mHonorObj = honor->ref();
    popup->mHonorLabel = csTemplateParts::Label(engine, honor, "Amount");
    auto* gem = engine.createObject("Gem", root);
    popup->mGemObj = gem->ref();
    popup->mGemImage = csTemplateParts::Image(engine, gem, "Icon");
    popup->mGemLabel = csTemplateParts::Label(engine, gem, "Amount");
    auto* gem2 = engine.createObject("Gem_2", root);
    popup->mGemObj_2 = gem2->ref();
    // The second slot holds rainbow gems alone, so its icon is fixed here, while ShowClearPopup
    // picks the first slot's icon by level.
    csTemplateParts::Image(engine, gem2, "Icon")->sprite = "Ui_Icon_RainDia";
    popup->mGemLabel_2 = csTemplateParts::Label(engine, gem2, "Amount");
    auto* close = csTemplateParts::Button(engine, root, "Button_Close", popup, "CloseObject");
    csTemplateParts::KeyLabel(engine, close->gameObject(), "Label", "Text_1_29");
    return root;
}

} // namespace

void csPopup_LuckyBoxClear::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
