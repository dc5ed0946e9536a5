/*
 * Builds a key-to-text map for the current language from the language table and answers lookups
 * from it. Lookups go through the instance getter, which creates the component and fills its map
 * when no live one exists. The getter and the rebuild call each other, so the order of steps in
 * the getter matters. A rebuild empties the map before it looks for the table.
 */
#include "core/text/LO.h"

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"

namespace {

struct LOShared {
    eng::Ref<LO> instance;
    int mType = -1;
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again. `from`
    // must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

LO* LO::GetInstance() {
    auto* engine = eng::Engine::currentOrNull();
    // No object may be made without an engine or during its shutdown, so callers have to handle
    // null.
    if (!engine || engine->shuttingDown()) return nullptr;
    auto& shared = engine->runScoped<LOShared>();
    if (LO* live = shared.instance.get()) return live;
    LO* made = engine->createObject("LO")->addComponent<LO>();
    // Stored before the rebuild, because InitData calls GetInstance again; without this it would
    // find no live instance and recurse without end.
    shared.instance = made;
    InitData();
    return made;
}

void LO::CustomInit() {
    InitData();
}

void LO::InitData() {
    LO* self = GetInstance();
    if (!self) return;
    self->mSysContainer.clear();
    const std::string column = ColumnOf(csStringUtill::GetLanguage());
    const csTableRows* table =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Language);
    if (!table) return;
    const std::string english = ColumnOf("en");
    int fallbacks = 0;
    std::string firstFallback;
    for (const auto& key : table->Keys()) {
        const csTableRow* row = table->Find(key);
        const std::string* value = row ? row->Find(column) : nullptr;
        if ((!value || value->empty()) && row && column != english) {
            // A text not yet written in this language reads in English rather than as a dash.
            value = row->Find(english);
            // Only texts that English really supplies are counted; a key without an English entry
            // ends up as "-".
            if (value) {
                if (fallbacks++ == 0) firstFallback = key;
            }
        }
        std::string text = value ? *value : "-";
        // The table keeps its escapes as written; only line breaks and tabs are meant literally.
        ReplaceAll(text, "\\n", "\n");
        ReplaceAll(text, "\\t", "\t");
        self->mSysContainer[key] = std::move(text);
    }
    // One warning sums up the whole rebuild instead of one for each key.
    if (fallbacks > 0)
        Debug::LogWarning("LO: " + std::to_string(fallbacks) + " texts have no " + column +
                          ", shown in English (" + firstFallback + " first)");
}

// The pointer leads into the map and is valid only until the next rebuild clears it, so the public
// lookups return copies.
const std::string* LO::Find(const std::string& key) {
    LO* self = GetInstance();
    if (!self) return nullptr;
    auto it = self->mSysContainer.find(key);
    return it == self->mSysContainer.end() ? nullptr : &it->second;
}

std::string LO::UILabelString(const std::string& key) {
    if (key.empty()) return {};
    const std::string* text = Find(key);
    return text ? *text : std::string();
}

std::string LO::String(const std::string& key) {
    if (key.empty()) return {};
    const std::string* text = Find(key);
    return text ? *text : key;
}

std::string LO::GlobalString(const std::string& key, const std::string& language) {
    LO* self = GetInstance();
    if (!self) return {};
    auto lang = self->mSysContainerGlobal.find(language);
    if (lang == self->mSysContainerGlobal.end()) return {};
    auto it = lang->second.find(key);
    return it == lang->second.end() ? std::string() : it->second;
}
