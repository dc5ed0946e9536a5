/*
 * Lets the player choose a nickname, checks it locally, sends it to the server and stores it once
 * the server accepts. ButtonActionNickNameCreate sets mIsProcessing, and OnAnswer or NoAnswer
 * clears it, whichever comes first, so one request runs at a time. The optional listener is copied
 * into the request, so a success is reported and stored even if the popup has closed meanwhile.
 * Messages go out both as a toast and on the notice line.
 */
#include "social/csPopup_NickNameSet.h"

#include "core/base/csJsonEscape.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csTemplateParts.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"

namespace {

// These are all ASCII, so a byte search cannot match inside a longer UTF-8 character, whose bytes
// are 0x80 or above. Space, hyphen and underscore are not listed and pass.
constexpr std::string_view kForbidden = "~!@#$%^&*()=+|\\/:;?\"<>'";

// A reply that is not an object or has no "status" gives an empty string, which OnAnswer treats as
// an error.
std::string StatusOf(Raradivav::JSON::JSONObject& reply) {
    const auto* status = reply.IsObject() ? reply.GetField("status") : nullptr;
    return status ? status->Text() : std::string();
}

} // namespace

csPopup_NickNameSet::csPopup_NickNameSet() {
    bind("ButtonActionRandom", [this] { ButtonActionRandom(); });
    bind("ButtonActionNickNameCreate", [this] { ButtonActionNickNameCreate(); });
    bind("HideMessage", [this] { HideMessage(); });
    bind("NoAnswer", [this] { NoAnswer(); });
}

void csPopup_NickNameSet::SetListener(const csEventListener::ActionListener_BOOL& listener) {
    mListener = listener;
    ButtonActionRandom();
}

// Also run by SetListener, so the field starts filled when a listener is set.
void csPopup_NickNameSet::ButtonActionRandom() {
    if (auto* input = mNickNameInput.get()) input->setText(csStringUtill::GetUniqueKey(8));
}

// True means the name must be refused.
bool csPopup_NickNameSet::CheckingSpecialText(const std::string& text) {
    return text.find_first_of(kForbidden) != std::string::npos;
}

// Counts lead bytes only: "é" is two bytes and gives 1, a three-byte Hangul syllable gives 1, a
// four-byte emoji gives 2.
std::size_t csPopup_NickNameSet::Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue; // a continuation byte
        units += c >= 0xF0 ? 2 : 1;       // four-byte characters take a surrogate pair
    }
    return units;
}

std::string csPopup_NickNameSet::EncodeNonAsciiCharacters(const std::string& text) {
    return csJsonEscape::Escape(text, csJsonEscape::kNonAscii);
}

bool csPopup_NickNameSet::CheckNetwork() {
    return csTimerCheckedUtill::GetInstance()->CheckNetwork();
}

// The checks run from local to remote: length, characters, network, then the request. Each early
// return has to clear mIsProcessing, or the button would stay dead.
void csPopup_NickNameSet::ButtonActionNickNameCreate() {
    if (mIsProcessing) return;
    mIsProcessing = true;
    const std::string name = mNickNameInput ? mNickNameInput->text() : std::string();
    // The minimum is two UTF-16 units, so an empty field and a single letter are both turned down
    // here.
    if (Utf16Length(name) < 2) {
        ShowMessage(LO::UILabelString("Text_1_1798"));
        mIsProcessing = false;
        return;
    }
    if (CheckingSpecialText(name)) {
        Debug::Log("NickName : " + name);
        ShowMessage(LO::UILabelString("Text_1_1815"));
        mIsProcessing = false;
        return;
    }
    if (!CheckNetwork()) {
        mIsProcessing = false;
        ShowMessage(LO::UILabelString("Text_1_388"));
        return;
    }
    // Without an access token the client sends nothing, so the busy state ends on a timer of its
    // own a little after the client's deadline.
    invoke("NoAnswer", static_cast<float>(csStaticGameSetting::Settings().requestTimeoutSeconds) + 1);
    eng::Ref<csPopup_NickNameSet> self(this);
    // Copied because CloseObject clears mListener, while this request must still be able to report
    // success.
    const auto listener = mListener;
    csZavikHttpManager::GetInstance()->SetNickname(
        [self, listener, name](Raradivav::JSON::JSONObject& reply, csZavikHttpManager::ResponseStatus) {
            const std::string status = StatusOf(reply);
            // The reply carries the player's name and ids: only its status goes to the log.
            Debug::Log("NICK NAME: status " + status);
            if (status == "1") {
                // Runs before the popup is looked up, so the accepted name is stored even when the
                // popup is gone.
                csPlayerSecure::GetInstance()->SetString("UserNickName", EncodeNonAsciiCharacters(name));
                // Called while mIsProcessing is still true. An opener that closes the popup from
                // inside this callback therefore does not also hear false.
                if (listener) listener(true);
            }
            if (auto* popup = self.get()) popup->OnAnswer(status);
        },
        name);
}

// Stops the timer first so that NoAnswer cannot follow a real answer. Statuses "-3" and "-4" share
// one message, "1" shows none, and anything else is shown with its status.
void csPopup_NickNameSet::OnAnswer(const std::string& status) {
    cancelInvoke("NoAnswer");
    if (status == "-3" || status == "-4")
        ShowMessage(LO::UILabelString("Text_1_1799"));
    else if (status != "1")
        ShowMessage("Error : " + status);
    mIsProcessing = false;
}

void csPopup_NickNameSet::NoAnswer() {
    // The timer may fire after the request has already ended, and then no message is due.
    if (!mIsProcessing) return;
    mIsProcessing = false;
    ShowMessage(LO::String("Launch_NoReply"));
}

void csPopup_NickNameSet::CloseObject() {
    // While a request is out its answer still speaks to the callback.
    auto listener = mIsProcessing ? csEventListener::ActionListener_BOOL() : mListener;
    // Cleared before closing, so a repeated close cannot report twice. The listener runs last,
    // from the local copy, and touches no member here.
    mListener = {};
    csPopupBase::CloseObject();
    if (listener) listener(false);
}

void csPopup_NickNameSet::ShowMessage(const std::string& text) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(text, 2);
    if (auto* label = mNoticeLabel.get()) {
        label->gameObject()->setActive(false);
        label->text = text;
        label->gameObject()->setActive(true);
    }
    // Restarts the countdown. With messages at 0 and 2 seconds the notice hides at 5; without the
    // cancel, the first timer would hide the second message at 3.
    cancelInvoke("HideMessage");
    invoke("HideMessage", kNoticeSeconds);
}

void csPopup_NickNameSet::HideMessage() {
    if (auto* label = mNoticeLabel.get()) label->gameObject()->setActive(false);
}

void csPopup_NickNameSet::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            auto* popup = root->addComponent<csPopup_NickNameSet>();
            KeyLabel(e, root, "Title", "NickName_Title");
            auto* input = e.createObject("NickNameInput", root)->addComponent<eng::InputField>();
            // The field's own upper limit; ButtonActionNickNameCreate checks only the minimum.
            input->characterLimit = 24;
            popup->mNickNameInput = input;
            popup->mNoticeLabel = Label(e, root, "Notice");
            // Hidden until ShowMessage has a text for it.
            popup->mNoticeLabel->gameObject()->setActive(false);
            auto* buttons = e.createObject("Buttons", root);
            KeyLabel(e, Button(e, buttons, "Button_Random", popup, "ButtonActionRandom")->gameObject(),
                     "Label", "NickName_Random");
            KeyLabel(e, Button(e, buttons, "Button_OK", popup, "ButtonActionNickNameCreate")->gameObject(),
                     "Label", "Popup_OK");
            Button(e, buttons, "Button_Close", popup, "CloseObject");
            Place(buttons, {0.5f, 0.2f}, {600, 80}, {180, 80}, {200, 0});
            return root;
        });
}
