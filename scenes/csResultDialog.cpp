/*
 * Fills a result dialog's labels and reports its end through one stored callback. The template is
 * built first, which sets the label references; ShowResult then stores the callback that both ways
 * out run, and skips a label that is not set.
 */
#include "scenes/csResultDialog.h"

#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"

csResultDialog::csResultDialog() {
    // The name must stay the same as the one given to the Done button in BuildOn, since the button
    // finds its action by this text.
    bind("ButtonActionDone", [this] { ButtonActionDone(); });
}

void csResultDialog::ShowResult(csPopupController* popupController, const csMulticast<>& listener,
                                const std::string& title, const std::string& desc,
                                const std::string& buttonText) {
    csPopupBase::ShowPopup(popupController);
    mListener = listener;
    if (auto* label = mTitleLabel.get()) label->text = title;
    if (auto* label = mDescLabel.get()) label->text = desc;
    if (auto* label = mButtonLabel.get())
        label->text = buttonText.empty() ? LO::String("Text_1_29") : buttonText;
}

void csResultDialog::ButtonActionDone() {
    if (mListener) mListener();
    CloseObject();
}

void csResultDialog::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    if (mListener) mListener();
}

eng::SceneObject* csResultDialog::BuildOn(eng::Engine& engine, eng::SceneObject* parent, const char* name,
                                          csResultDialog* (*add)(eng::SceneObject*)) {
    // The function passed as add attaches the concrete dialog type, so this code needs only the
    // shared base.
    auto* root = csTemplateParts::FillRoot(engine, parent, name);
    auto* dialog = add(root);
    dialog->mTitleLabel = csTemplateParts::Label(engine, root, "Title");
    dialog->mDescLabel = csTemplateParts::Label(engine, root, "Desc");
    auto* done = csTemplateParts::Button(engine, root, "Button_Done", dialog, "ButtonActionDone");
    dialog->mButtonLabel = csTemplateParts::Label(engine, done->gameObject(), "Label");
    return root;
}
