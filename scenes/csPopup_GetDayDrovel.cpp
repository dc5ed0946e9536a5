/*
 * Shows the yearly and daily pay in two labels and builds the screen that holds them. Register
 * stores a builder that creates the popup and hands it both labels; ShowPopup later writes the
 * passed amounts into them, with YearText composing the yearly line.
 */
#include "scenes/csPopup_GetDayDrovel.h"

#include <string>

#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"

std::string csPopup_GetDayDrovel::YearText(int year) {
    return std::to_string(year) + " " + LO::UILabelString("Text_1_199") + " G";
}

void csPopup_GetDayDrovel::ShowPopup(csPopupController* popups, const csDayDrovelArgs& args) {
    csPopupBase::ShowPopup(popups);
    // Each label is tested on its own, so a layout lacking one still shows the other.
    if (auto* label = mYearDrovelText.get()) label->text = YearText(args.year);
    if (auto* label = mOnedayDrovelText.get()) label->text = std::to_string(args.day);
}

void csPopup_GetDayDrovel::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_GetDayDrovel::Register(eng::Engine& engine) {
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            auto* popup = root->addComponent<csPopup_GetDayDrovel>();
            // One column down the middle of the screen.
            float y = 120;
            // The lambda holds y by reference and lowers it after each use, so the order of the
            // box calls is the order on screen. The four boxes land at 120, 40, -40 and -120,
            // centred on 0, and 60-high boxes in steps of 80 leave gaps of 20.
            const auto box = [&y](eng::SceneObject* object) {
                auto* rect = object->addComponent<eng::UiRect>();
                rect->sizeDelta = {500, 60};
                rect->anchoredPosition = {0, y};
                y -= 80;
            };
            box(KeyLabel(e, root, "Title", "Text_1_524")->gameObject());
            popup->mYearDrovelText = Label(e, root, "YearDrovel");
            box(popup->mYearDrovelText->gameObject());
            popup->mOnedayDrovelText = Label(e, root, "OneDayDrovel");
            box(popup->mOnedayDrovelText->gameObject());
            box(Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject());
            return root;
        });
}
