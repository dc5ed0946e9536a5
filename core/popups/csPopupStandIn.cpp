/*
 * Puts placeholder popups in the place of screens that have no template of their own. A table
 * pairs template names with class names; RegisterTemplates walks it and gives each free path a
 * builder. When the manager later opens such a path, the builder makes the object tree and stores
 * its label and argument parent in the popup component. ShowPopup then writes into those two
 * references, so it has to run on an object that the builder has finished.
 */
#include "core/popups/csPopupStandIn.h"

#include "core/popups/csPopupController.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"

// The table is built on the first call and kept for the whole run, so the returned reference stays
// valid. Template names must be unique: ClassOf answers with the first match, and
// RegisterTemplates would skip a second row because its path is already taken. The class has to be
// listed because it does not follow from the template name, as with Popup_RandomHero and
// csHeroRollingController.
const std::vector<csPopupStandIn::Screen>& csPopupStandIn::Screens() {
    static const std::vector<Screen> screens = {
        {"Popup_HeroRecruit_New", "csPopup_HeroRecruit"},
        {"Popup_AddBoxSlot", "csAddBoxPopupController"},
        {"Popup_Shop", "csPopup_Shop"},
        {"Popup_BattleFieldInfo", "csPopup_BattleFieldInfo"},
        {"Popup_GoldMineEnter", "csPopup_GoldMineEnter"},
        {"Popup_Tower", "csPopup_Tower"},
        {"Popup_HeroSave", "csPopup_HeroSave"},
        {"Popup_JustDove", "csPopup_JustDove"},
        {"Popup_Synergy", "csPopup_Synergy"},
        {"Popup_Leader_Select", "csPopupSelectLeader"},
        {"Popup_Crack", "csPopupCrack"},
        {"Popup_Crack_Clear", "csPopupCrackDungeonClear"},
        {"Popup_Crack_Fail", "csPopupCrackDungeonFail"},
        {"Popup_Crack_Shop", "csPopupCrackShop"},
        {"Popup_MemoryDisassemble", "csPopupMemoryDisassemble"},
        {"Popup_Crack_Ingame_Tuto", "csPopupCrackIngameTutorial"},
        {"Popup_Attendance", "csPopup_Attendance"},
        {"Popup_QuestBook", "csPopup_QuestBook"},
        {"Popup_Rank", "csRankPopupController"},
        {"Popup_Language", "csPopup_Language"},
        {"Popup_RankReward", "csPopup_RankReward"},
        {"Popup_Attendance_New", "csPopup_Attendance_New"},
        {"Popup_GoldMineClear", "csPopup_GoldMineClear"},
        {"Popup_DailyDia", "csPopup_DailyDia"},
        {"Popup_GetPurchaseCash", "csPopup_GetPurchaseCash"},
        {"Popup_Respawn", "csPopup_Respawn"},
        {"Popup_LuckyBoxEnter", "csPopup_LuckyBoxEnter"},
        {"Popup_LuckyBoxClear", "csPopup_LuckyBoxClear"},
        {"Popup_GetDayDrovel", "csPopup_GetDayDrovel"},
        {"Popup_MapClear", "csPopup_MapClear"},
        {"Popup_RandomPack", "csPopup_RandomPack"},
        {"Popup_RandomHero", "csHeroRollingController"},
        {"Popup_GetCashFromAdMovie", "csPopup_GetCashFromAdMovie"},
        {"Popup_Event_Sharing", "csPopup_Event_Sharing"},
        {"Popup_HeroBook_New", "csPopup_HeroBook_New"},
        {"Popup_Carving_Set", "csPopupCarving"},
        {"Popup_Unseal", "csPopupUnseal"},
        {"Popup_HeavenEnter", "csPopup_HeavenEnter"},
        {"Popup_DevilDomeEnter", "csPopup_DevilDomeEnter"},
        {"Popup_DevilClear", "csPopup_DevilClear"},
        {"Popup_Enhance", "csPopup_Enhance"},
        {"Popup_DungeonFail", "csPopup_DungeonFail"},
        {"Popup_ChestInfo", "csPopup_ChestInfo"},
        {"Popup_InGameAskMission", "csPopup_InGameAskMission"},
        {"Popup_Newdeal", "csPopup_Newdeal"},
        {"Popup_ItemCrash", "csPopup_ItemCrash"},
        {"Popup_ChestOpen", "csPopup_ChestOpen"},
        {"Popup_ItemInfo", "csPopup_ItemInfo"},
        {"Popup_ItemDevelop", "csPopup_ItemDevelop"},
        {"Popup_VillageWork", "csPopup_VillageWork"},
        {"Popup_Event_1120", "csPopup_Event_1120"},
        {"Popup_Inventory_New", "csPopup_Inventory"},
        {"Popup_Mail", "csPopup_Mail"},
        {"Popup_Auto", "csPopup_Auto"},
        {"Popup_BlackMarket", "csPopup_BlackMarket"},
        {"Popup_DnSEnter", "csPopup_DnSEnter"},
        {"Popup_HeroHouse", "csPopup_HeroHouse"},
        {"Popup_MapInfo", "csPopup_MapInfo"},
        {"Popup_TimeReward", "csPopup_TimeReward"},
        {"Popup_Event_Xmas", "csPopup_Event_Xmas"},
        {"Popup_Event_Newyear", "csPopup_Event_Newyear"},
        {"Popup_Event_Insurance_2", "csPopup_Event_Insurance"},
        {"Popup_Event_Pixie", "csPopup_Event_Pixie"},
        {"Popup_Gethero_Chain", "csPopupGetHeroChain"},
        {"Popup_VideoBuff", "csPopup_VideoBuff"},
    };
    return screens;
}

std::string csPopupStandIn::ClassOf(const std::string& templateName) {
    // Compares the whole bare name, without the folder: "Popup_Tower" gives "csPopup_Tower", while
    // "Prefabs/popup_new/Popup_Tower" matches no row and gives an empty string.
    for (const auto& screen : Screens())
        if (templateName == screen.templateName) return screen.className;
    return {};
}

void csPopupStandIn::ShowPopup(csPopupController* popupController, const std::string& screenClass,
                               const std::vector<std::string>& arguments) {
    csPopupBase::ShowPopup(popupController);
    // The values are stored before any widget is looked up, so they can be read from the popup
    // even when the label or the argument parent is gone.
    mScreenClass = screenClass;
    mArguments = arguments;
    if (auto* label = mNameLabel.get()) label->text = screenClass;
    auto* parent = mArgumentsParent.get();
    if (!parent) return;
    // Labels are added without removing earlier ones, so this expects one call per built object.
    // Arguments "3" and "true" become Arg_0 and Arg_1; an empty list adds no label.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        engine().createObject("Arg_" + std::to_string(i), parent)->addComponent<eng::Label>(arguments[i]);
}

namespace {

eng::SceneObject* BuildStandIn(eng::Engine& engine, eng::SceneObject* parent, const std::string& name) {
    auto* root = engine.createObject(name, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    // Anchors at 0,0 and 1,1 tie the root to opposite corners of its parent, so the popup follows
    // the size of the manager's area.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* popup = root->addComponent<csPopupStandIn>();
    popup->mNameLabel = engine.createObject("Screen", root)->addComponent<eng::Label>();
    popup->mArgumentsParent = engine.createObject("Arguments", root);
    auto* close = engine.createObject("Button_Close", root);
    // The method is bound by its text name, so renaming CloseObject would not be caught when
    // compiling. The popup component has to exist before this line because the binding takes its
    // pointer.
    close->addComponent<eng::Button>()->addBinding(popup, "CloseObject");
    auto* caption = engine.createObject("Label", close);
    caption->addComponent<eng::Label>();
    caption->addComponent<csSimpleStringConverter>("Popup_OK");
    return root;
}

} // namespace

void csPopupStandIn::RegisterTemplates(eng::Engine& engine) {
    for (const auto& screen : Screens()) {
        const std::string path = csPopupController::TemplatePath(screen.templateName);
        // A path that is already registered is left alone, so a real screen registered earlier
        // keeps its template and a second run adds nothing.
        if (engine.hasTemplate(path)) continue;
        const std::string name = screen.templateName;
        // The builder runs long after this loop has ended, so it captures its own copy of the
        // name; a reference to the local string would dangle.
        engine.registerTemplate(
            path, [name](eng::Engine& e, eng::SceneObject* parent) { return BuildStandIn(e, parent, name); });
    }
}
