/*
 * Shows one class's synergy from the class table and lets the player switch between six classes.
 * Opening the popup and pressing a tab both end in ShowSynergyEffect, which stores the class key
 * and redraws everything from it. A key such as "Class_3" leads to two rows, "Class_3_1" and
 * "Class_3_2", one for each synergy level. Register builds the layout and ties each tab to the
 * handler bound in the constructor.
 */
#include "heroes/csPopup_Synergy.h"

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csHeroGrowth.h"
#include "state/playerdata/csRecordJson.h"

namespace {

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}

const csTableRow* ClassRow(const std::string& key) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Class, key);
}

} // namespace

csPopup_Synergy::csPopup_Synergy() {
    // The buttons send their tab as text. Text that is no number becomes -1, which the range check
    // of the handler turns away.
    bindText("ButtonActionShowSynergy",
             [this](const std::string& tab) { ButtonActionShowSynergy(csRecordJson::ParseInt(tab, -1)); });
}

void csPopup_Synergy::ShowPopup(csPopupController* popups, const csSynergyArgs& args) {
    csPopupBase::ShowPopup(popups);
    ShowSynergyEffect(args.synergyKey);
}

void csPopup_Synergy::ShowSynergyEffect(const std::string& classKey) {
    mSynergyKey = classKey;
    RefreshUI();
}

void csPopup_Synergy::ButtonActionShowSynergy(int tab) {
    if (tab < 1 || tab > 6) return;
    ShowSynergyEffect("Class_" + std::to_string(tab));
}

void csPopup_Synergy::ButtonActionEscape() {
    CloseObject();
}

void csPopup_Synergy::RefreshUI() {
    const auto cut = mSynergyKey.find('_');
    // "Class_3" gives 3, so the cover at index 2 is hidden and the other five are shown. A key
    // without an underscore gives 0, which leaves all six covered.
    const int n = cut == std::string::npos ? 0 : csRecordJson::ParseInt(mSynergyKey.substr(cut + 1));
    for (int i = 0; i < 6; ++i)
        if (auto* cover = mTabCovers[static_cast<std::size_t>(i)].get()) cover->setActive(i != n - 1);
    static const std::pair<const char*, const char*> kIcons[] = {
        {"Class_1", "Synergy_Miner"},  {"Class_2", "Synergy_Devil"},    {"Class_3", "Synergy_Wizard"},
        {"Class_4", "Synergy_Knight"}, {"Class_5", "Synergy_Assassin"}, {"Class_6", "Synergy_Ranger"}};
    // A key outside this list keeps the icon that was shown before.
    for (const auto& [key, sprite] : kIcons)
        if (mSynergyKey == key)
            if (auto* icon = mClassIcon.get()) icon->sprite = sprite;
    // The name is taken from the second level's row alone. A missing row leaves its labels as they
    // were.
    if (const csTableRow* second = ClassRow(mSynergyKey + "_2")) {
        SetText(mNameLabel, LO::String(csHeroGrowth::Cell(*second, "Name")));
        SetText(mCountLabel_2, "x" + csHeroGrowth::Cell(*second, "Count"));
        SetText(mDescLabel_2, LO::String(csHeroGrowth::Cell(*second, "Desc")));
    }
    if (const csTableRow* first = ClassRow(mSynergyKey + "_1")) {
        SetText(mCountLabel_1, "x" + csHeroGrowth::Cell(*first, "Count"));
        SetText(mDescLabel_1, LO::String(csHeroGrowth::Cell(*first, "Desc")));
    }
}

void csPopup_Synergy::Register(eng::Engine& engine) {
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            // The popup has to exist before the buttons, since each of them takes it as the target
            // of its action.
            auto* popup = root->addComponent<csPopup_Synergy>();
            popup->mClassIcon = Image(e, root, "ClassIcon");
            popup->mNameLabel = Label(e, root, "Name");
            popup->mCountLabel_1 = Label(e, root, "Count_1");
            popup->mDescLabel_1 = Label(e, root, "Desc_1");
            popup->mCountLabel_2 = Label(e, root, "Count_2");
            popup->mDescLabel_2 = Label(e, root, "Desc_2");
            auto* tabs = e.createObject("Tabs", root);
            for (int i = 0; i < 6; ++i) {
                // Tab names and arguments count from 1, the cover array from 0.
                auto* tab = Button(e, tabs, "Tab_" + std::to_string(i + 1), popup, "ButtonActionShowSynergy",
                                   std::to_string(i + 1));
                popup->mTabCovers[static_cast<std::size_t>(i)] = Hidden(e, tab->gameObject(), "Cover");
            }
            Place(tabs, {0.5f, 1}, {720, 60}, {110, 50}, {120, 0});
            Button(e, root, "Button_Close", popup, "ButtonActionEscape");
            return root;
        });
}
