/*
 * Sets up a developer scene with nine probe components on one object, and a canvas with a text
 * input, two buttons and three result labels. Both buttons read the same input: one escapes the
 * text and decodes the result again, the other takes the text as a file name for the shared XML
 * loader. The view reaches the input and the labels through references that Build fills in.
 */
#include "devtools/testcomponents/csTestComponentsScene.h"

#include <string>
#include <tuple>

#include "core/popups/csTemplateParts.h"
#include "devtools/testcomponents/csSuperDevTEST.h"
#include "devtools/testcomponents/csTestLoadData.h"
#include "devtools/testcomponents/csTestStringFormat.h"
#include "devtools/testcomponents/csTestStubs.h"
#include "devtools/testcomponents/csXMLParserManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

/// The scene's two buttons and what they show.
class csTestComponentsView : public eng::Component {
public:
    csTestComponentsView() {
        bind("ButtonAction_Escape", [this] { Escape(); });
        bind("ButtonAction_LoadXml", [this] { LoadXml(); });
    }
    void Escape() {
        auto* input = mInput.get();
        if (!input) return;
        const std::string escaped = csTestStringFormat::ChangeString(input->text());
        if (auto* label = mEscaped.get()) label->text = "escaped: " + escaped;
        if (auto* label = mDecoded.get())
            label->text = "decoded: " + csTestStringFormat::DecodeEncodedNonAsciiCharacters(escaped);
    }
    void LoadXml() {
        auto* input = mInput.get();
        auto* label = mXml.get();
        if (!input || !label) return;
        // The loader returns null both for a missing resource and for text that does not parse, so
        // the label reads the same for both. The "XML/" in the message is written out here and
        // must follow the shared loader's prefix if that changes.
        const auto document = csXMLParserManager::GetInstance()->GetXmlDocumentFileName(input->text());
        label->text = document ? std::string("xml root: ") + document->document_element().name()
                               : "xml: nothing at XML/" + input->text();
    }

    eng::Ref<eng::InputField> mInput;
    eng::Ref<eng::Label> mEscaped, mDecoded, mXml;
};

void Build(eng::Engine& engine) {
    // Some probes act as soon as they start: csTestPlugin obtains the account manager, and
    // csTestLoadData posts to the game server when the player has an access token.
    auto* probes = engine.createObject("DevProbes");
    probes->addComponent<csSuperDevTEST>();
    probes->addComponent<csTestLogger>();
    probes->addComponent<csTestMoveIntro>();
    probes->addComponent<csTestPlugin>();
    probes->addComponent<csTestStringFormat>();
    probes->addComponent<csTestLoadData>();
    probes->addComponent<TestCompression>();
    probes->addComponent<csGoogleLoginController>();
    probes->addComponent<csZavikParseManager>();

    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* view = ui->addComponent<csTestComponentsView>();
    auto* input = engine.createObject("TextInput", ui);
    input->addComponent<eng::UiRect>()->sizeDelta = {500, 50};
    view->mInput = input->addComponent<eng::InputField>();
    // The middle string must match a name bound in the view's constructor.
    for (auto [name, method, text] : {std::tuple{"Button_Escape", "ButtonAction_Escape", "Escape"},
                                      std::tuple{"Button_LoadXml", "ButtonAction_LoadXml", "Load XML"}}) {
        auto* button = csTemplateParts::Button(engine, ui, name, view, method);
        csTemplateParts::Label(engine, button->gameObject(), "Label", text);
    }
    view->mEscaped = csTemplateParts::Label(engine, ui, "Escaped", "escaped: -");
    view->mDecoded = csTemplateParts::Label(engine, ui, "Decoded", "decoded: -");
    view->mXml = csTemplateParts::Label(engine, ui, "Xml", "xml: -");
}

} // namespace

namespace csTestComponentsScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
}

} // namespace csTestComponentsScene
