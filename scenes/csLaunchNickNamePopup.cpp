/*
 * Asks a new player for a name, has the game server accept it and reports the result to whoever
 * opened the screen. Register ties the object builder to the template path and offers
 * NickNameScreen as the service; the service opens the popup by the same template name and passes
 * the listener along. OK sends one request at a time, and a refusal leaves the screen open with a
 * message. Success and closing both end in Finish, which tells the listener.
 */
#include "scenes/csLaunchNickNamePopup.h"

#include "core/base/csJsonEscape.h"
#include "core/text/LO.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"

namespace {

// Holds no state of its own: the listener goes straight to the popup, so one shared instance
// serves each call.
class NickNameScreen : public links::LaunchServices::NickName {
public:
    void ShowPopup_NickNameSet(csPopupController* popups,
                               const csEventListener::ActionListener_BOOL& listener) override {
        if (!popups ||
            !popups->ShowPopup<csLaunchNickNamePopup>(csLaunchNickNamePopup::kTemplateName, listener)) {
            // Without a screen the name can never be set: the caller hears that nothing changed.
            if (listener) listener(false);
        }
    }
};

eng::SceneObject* BuildNickNamePopup(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject(csLaunchNickNamePopup::kTemplateName, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* popup = root->addComponent<csLaunchNickNamePopup>();
    auto* title = engine.createObject("Title", root);
    title->addComponent<eng::Label>();
    title->addComponent<csSimpleStringConverter>("NickName_Title");
    auto* input = engine.createObject("NickNameInput", root)->addComponent<eng::InputField>();
    input->characterLimit = 24;
    popup->mNickNameInput = input;
    popup->mMessageLabel = engine.createObject("Message", root)->addComponent<eng::Label>();
    auto* ok = engine.createObject("Button_OK", root);
    // The button finds its handler by this text, which must match the name bound in the
    // constructor.
    ok->addComponent<eng::Button>()->addBinding(popup, "ButtonActionOK");
    auto* okLabel = engine.createObject("Label", ok);
    okLabel->addComponent<eng::Label>();
    okLabel->addComponent<csSimpleStringConverter>("Popup_OK");
    auto* close = engine.createObject("Button_Close", root);
    close->addComponent<eng::Button>()->addBinding(popup, "ButtonActionEscape");
    return root;
}

} // namespace

csLaunchNickNamePopup::csLaunchNickNamePopup() {
    bind("ButtonActionOK", [this] { ButtonActionOK(); });
}

// The listener is stored after the base class has opened the popup; Finish is what later calls it.
void csLaunchNickNamePopup::ShowPopup(csPopupController* popups,
                                      const csEventListener::ActionListener_BOOL& listener) {
    csPopupBase::ShowPopup(popups);
    mListener = listener;
}

// An empty name is refused here without a request. While a request is out, further presses do
// nothing, so two names cannot be in flight together.
void csLaunchNickNamePopup::ButtonActionOK() {
    if (mWaiting) return;
    const std::string name = mNickNameInput ? mNickNameInput->text() : std::string();
    if (name.empty()) {
        if (auto* label = mMessageLabel.get()) label->text = LO::String("NickName_Invalid");
        return;
    }
    mWaiting = true;
    eng::Ref<csLaunchNickNamePopup> self(this);
    csZavikHttpManager::GetInstance()->SetNickname(
        [self, name](Raradivav::JSON::JSONObject& reply, csZavikHttpManager::ResponseStatus) {
            auto* popup = self.get();
            if (!popup) return;
            // Cleared before the reply is judged, so after a refusal or an unreadable answer the
            // player can try again or close.
            popup->mWaiting = false;
            const auto* status = reply.IsObject() ? reply.GetField("status") : nullptr;
            const std::string code = status ? status->Text() : std::string();
            if (code == "1") {
                // Stores the name that was sent, not the field's present text, which may have been
                // edited while waiting.
                csPlayerSecure::GetInstance()->SetString("UserNickName", EncodeNonAsciiCharacters(name));
                popup->Finish(true);
                return;
            }
            // An unreadable reply leaves the code empty and so shows the same message as an
            // unlisted code.
            if (auto* label = popup->mMessageLabel.get())
                label->text = LO::String(code == "-4"   ? "NickName_Taken"
                                         : code == "-3" ? "NickName_Invalid"
                                                        : "Launch_NoReply");
        },
        name);
}

// Closing is held back while a request is out: the server might still take the name after the
// listener had heard false.
void csLaunchNickNamePopup::ButtonActionEscape() {
    if (mWaiting) return;
    Finish(false);
}

// The listener is copied and cleared before closing, so it is called once at most and the call
// does not depend on the popup's own member.
void csLaunchNickNamePopup::Finish(bool changed) {
    auto listener = mListener;
    mListener = {};
    CloseObject();
    if (listener) listener(changed);
}

std::string csLaunchNickNamePopup::EncodeNonAsciiCharacters(const std::string& text) {
    return csJsonEscape::Escape(text, csJsonEscape::kNonAscii);
}

void csLaunchNickNamePopup::Register(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildNickNamePopup);
    // The screen object is created on the first request for the service and then reused for the
    // rest of the run.
    links::ServiceLink<links::LaunchServices::NickName>::Provide([]() -> links::LaunchServices::NickName* {
        static NickNameScreen screen;
        return &screen;
    });
}
