#pragma once
#include <string>

#include "core/events/csMulticast.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// What the timed modes' result dialogs share: a title, a description and a button text, and a
/// callback that Done runs before closing and the back key runs with the dialog left open.
class csResultDialog : public csPopupBase {
public:
    eng::Ref<eng::Label> mTitleLabel;
    eng::Ref<eng::Label> mDescLabel;
    eng::Ref<eng::Label> mButtonLabel;

    csResultDialog();

    /// Keeps the manager and the callback and fills the labels; an empty button text reads "OK".
    void ShowResult(csPopupController* popupController, const csMulticast<>& listener,
                    const std::string& title, const std::string& desc, const std::string& buttonText);
    void ButtonActionDone();
    void ButtonActionEscape() override;

    /// The dialog's template: its labels and the Done button, under a root named after it.
    template <class Dialog>
    static eng::SceneObject* Build(eng::Engine& engine, eng::SceneObject* parent, const char* name) {
        return BuildOn(engine, parent, name, [](eng::SceneObject* root) -> csResultDialog* {
            return root->addComponent<Dialog>();
        });
    }

private:
    static eng::SceneObject* BuildOn(eng::Engine& engine, eng::SceneObject* parent, const char* name,
                                     csResultDialog* (*add)(eng::SceneObject*));
    csMulticast<> mListener;
};
