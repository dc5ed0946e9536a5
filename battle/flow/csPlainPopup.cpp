/*
 * Builds and runs plain popups, with a title, a message and a close button, under the template
 * names of the battle's screens. RegisterStandIns stores a builder for each name; Show later asks
 * the popup manager for that name, and the object then built carries this component, whose message
 * label is filled from the values. In the stage selection a button press travels through
 * ButtonActionResult to the listener that ShowPopup_BattleFieldInfo stored.
 */
#include "battle/flow/csPlainPopup.h"

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

csPlainPopup::csPlainPopup() {
    // The stage buttons call this by its text name, so the name here and the one given to
    // addBinding in RegisterStandIns must stay equal.
    bindText("ButtonActionResult", [this](const std::string& result) { ButtonActionResult(result); });
}

void csPlainPopup::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
}

void csPlainPopup::ShowPopup(csPopupController* popupController, const std::vector<std::string>& values) {
    csPopupBase::ShowPopup(popupController);
    std::string text;
    // Joins the values: {"3", "Gold"} becomes "3 | Gold". The separator depends on the text so
    // far, so empty values at the front add none.
    for (const auto& value : values)
        text += (text.empty() ? "" : " | ") + value;
    if (auto* label = mMessageText.get()) label->text = text;
}

void csPlainPopup::ButtonActionResult(const std::string& result) {
    // The copy keeps the callback usable after CloseObject, when this popup and its member may no
    // longer be there.
    const ResultListener listener = mResultListener;
    CloseObject();
    if (listener) listener(result);
}

csPlainPopup* csPlainPopup::Show(csPopupController* popups, const std::string& screen,
                                 const std::vector<std::string>& values) {
    if (!popups) return nullptr;
    return popups->ShowPopup<csPlainPopup>(screen, values);
}

csPlainPopup* csPlainPopup::ShowPopup_BattleFieldInfo(csPopupController* popups,
                                                      const ResultListener& listener) {
    auto* popup = Show(popups, "Popup_BattleFieldInfo");
    // Set once the popup is open, so the listener hears presses but nothing from the opening
    // itself.
    if (popup) popup->mResultListener = listener;
    return popup;
}

const std::vector<std::string>& csPlainPopup::ScreenNames() {
    static const std::vector<std::string> names{
        "Popup_Shop",
        "Popup_Menu",
        "Popup_QuestBook",
        "Popup_ItemDevelop",
        "Popup_VillageWork",
        "Popup_Inventory_New",
        "Popup_Mail",
        "Popup_BlackMarket",
        "Popup_HeroHouse",
        "Popup_DnSEnter",
        "Popup_AddBoxSlot",
        "Popup_Auto",
        "Popup_Synergy",
        "Popup_HeroBook_New",
        "Popup_HeroRecruit_New",
        "Popup_Attendance",
        "Popup_JustDove",
        "Popup_TimeReward",
        "Popup_DailyDia",
        "Popup_GetDayDrovel",
        "Popup_BattleFieldInfo",
        "Popup_Crack_Ingame_Tuto",
    };
    return names;
}

void csPlainPopup::RegisterStandIns(eng::Engine& engine) {
    for (const auto& screen : ScreenNames()) {
        const std::string path = std::string("Prefabs/") + csPopupController::kTemplateFolder + "/" + screen;
        if (engine.hasTemplate(path)) continue;
        // The builder runs when the screen is opened, so the stage table is read at that moment,
        // and the name is captured by value.
        engine.registerTemplate(path, [screen](eng::Engine& e, eng::SceneObject* parent) {
            auto* root = e.createObject(screen, parent);
            auto* rect = root->addComponent<eng::UiRect>();
            // Anchors from (0, 0) to (1, 1) stretch the root over its whole parent.
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            auto* popup = root->addComponent<csPlainPopup>();
            popup->mTitleText = e.createObject("Title", root)->addComponent<eng::Label>(screen);
            popup->mMessageText = e.createObject("Message", root)->addComponent<eng::Label>();
            // The stage selection offers every stage row; a press answers with its key.
            if (screen == "Popup_BattleFieldInfo")
                if (const auto* stages = csTableInfoManager::GetInstance()->GetTableDataContainer(
                        csTableInfoManager::TABLEKEY_StageLevel))
                    for (const auto& key : stages->Keys())
                        e.createObject("Button_" + key, root)
                            ->addComponent<eng::Button>()
                            ->addBinding(popup, "ButtonActionResult", key);
            auto* close = e.createObject("Button_Close", root);
            close->addComponent<eng::Button>()->addBinding(popup, "CloseObject");
            auto* label = e.createObject("Label", close);
            label->addComponent<eng::Label>();
            label->addComponent<csSimpleStringConverter>("Popup_OK");
            return root;
        });
    }
}
