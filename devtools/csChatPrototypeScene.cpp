/*
 * Builds a scene that sends typed lines through csChatSample and lists the messages that come
 * back. A line is wrapped as a message record and sent; a reply goes from the client through
 * Received to ChatManager, whose list then reports the change to the view. Rows are created and
 * removed only in Changed, so sending adds none by itself. Build connects the view to the list and
 * the client after its widgets exist.
 */
#include "devtools/csChatPrototypeScene.h"

#include <nlohmann/json.hpp>

#include "core/json/JSONObject.h"
#include "core/popups/csTemplateParts.h"
#include "devtools/ChatManager.h"
#include "devtools/csChatSample.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

/// The scene's buttons and the rows of the prototype list.
class csChatPrototypeView : public eng::Component {
public:
    csChatPrototypeView() {
        bind("ButtonAction_Send", [this] { ButtonAction_Send(); });
    }
    void update() override {
        if (auto* label = mStatus.get())
            label->text = csChatSample::GetInstance()->Ready ? "connected" : "connecting";
    }
    void ButtonAction_Send() {
        auto* input = mInput.get();
        if (!input || input->text().empty()) return;
        // The prototype list's record travels as the sample's text.
        csChatSample::GetInstance()->Send(
            nlohmann::json{{"msg_type", "Normal"}, {"user_nick", "Dev"}, {"msg", input->text()}}.dump());
        input->setText("");
    }
    // The client delivers the outer record; DataString holds the inner one as text, which
    // ChatManager parses in turn. Anything without a string there is dropped.
    void Received(const std::string& data) {
        const auto node = Raradivav::JSON::JSONObject::Parse(data);
        const auto* text = node.IsObject() ? node.GetField("DataString") : nullptr;
        if (text && text->IsString()) ChatManager::Instance()->Action_OnReceivedData(text->Text());
    }
    void Observe(ChatManager& chat) {
        // The callback is held by the list, so it keeps a Ref and looks the view up on each call
        // instead of capturing this, which would dangle once the view is destroyed.
        eng::Ref<csChatPrototypeView> self(this);
        const_cast<csObservableList<Message>&>(chat.MessageStorage())
            .Observe(
                [self](csObservableList<Message>::Change change, std::size_t index, const Message& message) {
                    auto* view = self.get();
                    if (!view) return;
                    view->Changed(change, index, message);
                });
    }
    void Changed(csObservableList<Message>::Change change, std::size_t index, const Message& message) {
        auto* rows = mRows.get();
        if (!rows) return;
        if (change == csObservableList<Message>::Change::Removed) {
            // The list index doubles as the child position, so mRows must hold nothing but message
            // rows in list order.
            if (index < rows->children().size()) engine().destroy(rows->children()[index]);
            return;
        }
        auto* row = engine().createObject("Message", rows);
        auto* obj = row->addComponent<MessageObj>();
        // The label must be set before SetMessage, which writes nothing without one.
        obj->mMsgText = row->addComponent<eng::Label>();
        obj->SetMessage(message);
        if (auto* main = ChatManager::Instance()->mMainChatText.get()) main->text = message.mMessage;
    }

    eng::Ref<eng::Label> mStatus;
    eng::Ref<eng::InputField> mInput;
    eng::Ref<eng::SceneObject> mRows;
};

void Build(eng::Engine& engine) {
    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* view = ui->addComponent<csChatPrototypeView>();
    view->mStatus = csTemplateParts::Label(engine, ui, "Status", "connecting");
    auto* input = engine.createObject("ChatInput", ui);
    input->addComponent<eng::UiRect>()->sizeDelta = {500, 50};
    view->mInput = input->addComponent<eng::InputField>();
    auto* send = csTemplateParts::Button(engine, ui, "Button_Send", view, "ButtonAction_Send");
    send->gameObject()->addComponent<eng::UiRect>()->sizeDelta = {100, 50};
    csTemplateParts::Label(engine, send->gameObject(), "Label", "Send");
    auto* chat = ChatManager::Instance();
    chat->mMainChatText = csTemplateParts::Label(engine, ui, "MainChat", "-");
    view->mRows = engine.createObject("Messages", ui);
    view->Observe(*chat);

    auto* sample = csChatSample::GetInstance();
    sample->Init();
    // csChatSample is kept across scene loads, so this handler can outlast the view and then finds
    // none.
    eng::Ref<csChatPrototypeView> self(view);
    sample->OnReceivedDataString.add([self](const std::string& data) {
        if (auto* v = self.get()) v->Received(data);
    });
}

} // namespace

namespace csChatPrototypeScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
}

} // namespace csChatPrototypeScene
