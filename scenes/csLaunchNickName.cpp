#include "scenes/csLaunchNickName.h"

#include "core/popups/csPopupController.h"
#include "engine/Engine.h"
#include "scenes/LaunchLinks.h"
#include "social/csPopup_NickNameSet.h"

namespace {

class NickNameScreen : public links::LaunchServices::NickName {
public:
    void ShowPopup_NickNameSet(csPopupController* popups,
                               const csEventListener::ActionListener_BOOL& listener) override {
        auto* opened = popups ? popups->ShowPopup_NickNameSet() : nullptr;
        auto* screen = opened ? opened->gameObject()->getComponent<csPopup_NickNameSet>() : nullptr;
        if (!screen) {
            // Without a screen the name can never be set: the caller hears that nothing changed.
            if (opened) opened->CloseObject();
            if (listener) listener(false);
            return;
        }
        eng::Ref<csPopup_NickNameSet> self(screen);
        screen->SetListener([self, listener](bool changed) {
            // The launch goes on by itself, so the screen it opened closes once the name is set.
            if (auto* popup = self.get()) {
                popup->mListener = {};
                popup->CloseObject();
            }
            if (listener) listener(changed);
        });
    }
};

} // namespace

void csLaunchNickName::Register(eng::Engine& engine) {
    csPopup_NickNameSet::RegisterTemplate(engine);
    links::ServiceLink<links::LaunchServices::NickName>::Provide([]() -> links::LaunchServices::NickName* {
        static NickNameScreen screen;
        return &screen;
    });
}
