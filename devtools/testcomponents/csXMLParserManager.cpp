/*
 * Loads a text resource under the parser's prefix and parses it with pugixml, giving the caller a
 * shared document or null. The shared parser is made on the first request and kept in the current
 * engine's run-scoped store.
 */
#include "devtools/testcomponents/csXMLParserManager.h"

#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace {
struct SharedParser {
    std::unique_ptr<csXMLParserManager> instance;
};
} // namespace

csXMLParserManager* csXMLParserManager::GetInstance() {
    auto& slot = eng::Engine::current().runScoped<SharedParser>();
    if (!slot.instance) slot.instance = std::make_unique<csXMLParserManager>("XML/");
    return slot.instance.get();
}

std::shared_ptr<pugi::xml_document>
csXMLParserManager::GetXmlDocumentFileName(const std::string& fileName) const {
    const std::string path = mDefaultPath + fileName;
    eng::Resources& resources = eng::Engine::current().resources();
    // Checked first, so a missing resource gives null without a log line.
    if (!resources.exists(path)) return nullptr;
    const std::string text = resources.loadText(path);
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer parses a private copy of the text, so the document stays valid after the local
    // string is gone.
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (!result) {
        // A broken file is a developer's mistake to see, not a reason to stop the game.
        Debug::LogError("csXMLParserManager : " + path + " : " + result.description() + " at " +
                        std::to_string(result.offset));
        return nullptr;
    }
    return document;
}
