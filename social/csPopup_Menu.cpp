/*
 * Runs the option menu: it opens the settings, uploads the save, quits, starts the battery saver
 * and toggles the forum tooltip. RegisterTemplate registers a builder that creates the objects,
 * wires each button to a method by its name and fills the popup's references. The constructor
 * binds those same names, so the strings in both places must agree. Saving and quitting finish
 * later through callbacks, and the save's callbacks hold a Ref to the menu and look it up again,
 * because it may be gone by then.
 */
#include "social/csPopup_Menu.h"

#include "core/assets/csBGMManager.h"
#include "core/links/PlayerDataUpload.h"
#include "core/popups/csTemplateParts.h"
#include "core/scene/SceneRoots.h"
#include "core/screen/csBatterySafeMode.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csSavePoint.h"

// Each string here is the name a button in RegisterTemplate is given. Renaming one side alone
// leaves that button without its method.
csPopup_Menu::csPopup_Menu() {
    bind("ButtonActionOption", [this] { ButtonActionOption(); });
    bind("ButtonActionCafe", [this] { ButtonActionCafe(); });
    bind("ButtonAction_CloseToolTip", [this] { ButtonAction_CloseToolTip(); });
    bind("ButtonActionSaveAll", [this] { ButtonActionSaveAll(); });
    bind("ButtonActionExit", [this] { ButtonActionExit(); });
    bind("ButtonAction_BatterySafeMode", [this] { ButtonAction_BatterySafeMode(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

// Hides the base method of the same signature, so the base has to be called here for the popup to
// be set up before the version is written.
void csPopup_Menu::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    if (auto* label = mVersionText.get()) label->text = "Ver." + engine().device().appVersion;
}

void csPopup_Menu::CustomOnEnable() {
    // The forum is a Korean players' one.
    if (auto* cafe = mCafeButtonObj.get()) cafe->setActive(engine().device().systemLanguage == "Korean");
}

void csPopup_Menu::ButtonActionOption() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_Setting();
}

void csPopup_Menu::ButtonActionCafe() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* tip = mToolTipBase.get()) tip->setActive(true);
}

void csPopup_Menu::ButtonAction_CloseToolTip() {
    if (auto* tip = mToolTipBase.get()) tip->setActive(false);
}

// Shows the indicator, uploads, and one second after the answer shows a toast and turns the
// indicator off. The indicator's own limit is 8 seconds, but it does not cancel the upload: an
// answer after 10 seconds still brings the toast at about 11.
void csPopup_Menu::ButtonActionSaveAll() {
    if (auto* indicator = mIndicatorPopup.get())
        indicator->ShowPopup(LO::String("Text_1_2066"), kIndicatorSeconds, {});
    eng::Ref<csPopup_Menu> self(this);
    csSavePoint save;
    save.UploadWhole([self] {
        auto* menu = self.get();
        // A menu closed before the answer shows nothing.
        if (!menu) return;
        menu->startRoutine(menu->TimeDelay(
            [self] {
                // Looked up a second time because the menu can also close during the one-second
                // wait.
                auto* again = self.get();
                if (!again) return;
                if (auto* popups = again->GetPopupController())
                    popups->ShowToastMessage(LO::String("Text_1_551"), 2);
                if (auto* indicator = again->mIndicatorPopup.get()) indicator->SetOff();
            },
            1));
    });
}

// With an upload store present, quitting is left to WaitForQuit, which gets the quit step as a
// callback. Without a store the application quits at once.
void csPopup_Menu::ButtonActionExit() {
    // Captures nothing, so it can run after this menu is gone. In-app purchase handling is shut
    // down before the application is told to quit.
    const auto quit = [] {
        csZavikInAppManager::DestoryInAPP();
        csPopupController::QuitApplication();
    };
    auto* store = links::PlayerDataUpload::Get();
    if (!store) {
        quit();
        return;
    }
    // Marked before the upload wait begins; the path without a store does not come here.
    csPopupController::MarkQuitTime();
    // A failed upload asks whether to try again or quit anyway before anything closes.
    store->WaitForQuit(quit);
}

void csPopup_Menu::ButtonAction_BatterySafeMode() {
    // Only the normal battle and the town have a saver; one scene is current, so its saver is the
    // one found.
    auto start = [this](csGameController* root) {
        if (!root) return;
        if (auto* saver = engine().findFirst<csBatterySafeMode>(true)) saver->BatterySafeModeStart();
    };
    // Both roots are tried, and a null one is skipped. In a scene with neither root the button
    // does nothing.
    start(links::SceneRoots::BattleRoot());
    start(links::SceneRoots::HouseRoot());
}

// The base handler runs first, then the menu closes just as it does from its close button.
void csPopup_Menu::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_Menu::ButtonActionClose() {
    CloseObject();
}

// The callback is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to the caller's temporary would dangle by the time it resumes. An empty callback only
// waits.
eng::Routine csPopup_Menu::TimeDelay(std::function<void()> callback, float seconds) {
    co_await eng::waitSeconds(seconds);
    if (callback) callback();
}

// Registers the builder under the popup's template path; the objects are created when the builder
// runs, not here.
void csPopup_Menu::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName),
                            [](eng::Engine& e, eng::SceneObject* parent) {
                                using namespace csTemplateParts;
                                auto* root = FillRoot(e, parent, kTemplateName);
                                auto* popup = root->addComponent<csPopup_Menu>();
                                popup->mVersionText = Label(e, root, "Version");
                                auto* buttons = e.createObject("Buttons", root);
                                // Holds six of the seven bound methods. The seventh,
                                // ButtonAction_CloseToolTip, belongs to the button inside the
                                // tooltip below.
                                const std::pair<const char*, const char*> rows[] = {
                                    {"Button_Option", "ButtonActionOption"},
                                    {"Button_SaveAll", "ButtonActionSaveAll"},
                                    {"Button_BatterySafeMode", "ButtonAction_BatterySafeMode"},
                                    {"Button_Exit", "ButtonActionExit"},
                                    {"Button_Cafe", "ButtonActionCafe"},
                                    {"Button_Close", "ButtonActionClose"},
                                };
                                for (const auto& [name, method] : rows) {
                                    auto* button = Button(e, buttons, name, popup, method)->gameObject();
                                    // Adding 7 skips "Button_", so "Button_Option" gets the text
                                    // key "Menu_Option". A new row must keep that prefix or its
                                    // key comes out wrong.
                                    KeyLabel(e, button, "Label", std::string("Menu_") + (name + 7));
                                    // The string_view makes this compare characters; two plain
                                    // char pointers would compare addresses. The button is kept so
                                    // that CustomOnEnable can show or hide it by language.
                                    if (std::string_view(name) == "Button_Cafe")
                                        popup->mCafeButtonObj = button;
                                }
                                Place(buttons, {0.5f, 0.5f}, {400, 560}, {360, 80}, {0, -90});
                                auto* tip = Hidden(e, root, "ToolTip");
                                KeyLabel(e, tip, "Label", "Menu_CafeTip");
                                Button(e, tip, "Button_CloseToolTip", popup, "ButtonAction_CloseToolTip");
                                popup->mToolTipBase = tip;
                                auto* indicatorObject = Hidden(e, root, "Indicator");
                                popup->mIndicatorPopup = indicatorObject->addComponent<csPopup_Indicator>();
                                // The indicator's message label is assigned by hand, as the
                                // component is added to an object built here.
                                popup->mIndicatorPopup->mMessage = Label(e, indicatorObject, "Message");
                                return root;
                            });
}
