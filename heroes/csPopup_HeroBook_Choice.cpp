/*
 * Shows a question with two captions and passes the answer on to the waiting callback.
 */
#include "heroes/csPopup_HeroBook_Choice.h"

#include "engine/SceneObject.h"

csPopup_HeroBook_Choice::csPopup_HeroBook_Choice() {
    // Any answer text other than exactly "True" counts as no.
    bindText("ButtonActionResult",
             [this](const std::string& answer) { ButtonActionResult(answer == "True"); });
}

void csPopup_HeroBook_Choice::ShowPopup(const csEventListener::ActionListener_BOOL& listener,
                                        const std::string& message, const std::string& positive,
                                        const std::string& negative) {
    gameObject()->setActive(true);
    if (auto* label = mNegativeLabel.get(); label && !negative.empty()) label->text = negative;
    if (auto* label = mPositiveLabel.get(); label && !positive.empty()) label->text = positive;
    if (auto* label = mMessageLabel.get()) label->text = message;
    mListener = listener;
}

void csPopup_HeroBook_Choice::ButtonActionResult(bool answer) {
    gameObject()->setActive(false);
    // The member is emptied before the call, so a repeated answer does nothing and a callback that
    // opens the dialog again keeps its new listener.
    auto listener = mListener;
    mListener = {};
    if (listener) listener(answer);
}
