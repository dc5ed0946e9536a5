#include "state/playerdata/csPlayerSecure.h"

#include <memory>

#include "core/events/csSingleton.h"
#include "core/links/PlayerValues.h"
#include "core/settings/csEncryptedPlayerPrefs.h"
#include "engine/Engine.h"
#include "state/playerdata/csDataReadWriteManager.h"

namespace {

struct FacadeSlot {
    std::unique_ptr<csPlayerSecure> facade;
};

// The store, made on first use; none while the run shuts down (nothing may be made then).
csDataReadWriteManager* Store() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine) return nullptr;
    if (engine->shuttingDown()) return csSingletonExisting<csDataReadWriteManager>();
    return csDataReadWriteManager::GetInstance();
}

// The facade as core sees it; the facade itself stays a plain class with const readers.
struct FacadeValues : links::PlayerValues {
    std::string GetString(const std::string& key) override {
        return csPlayerSecure::GetInstance()->GetString(key);
    }
    void SetString(const std::string& key, const std::string& value) override {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }
};

} // namespace

csPlayerSecure* csPlayerSecure::GetInstance() {
    auto& slot = eng::Engine::current().runScoped<FacadeSlot>();
    if (!slot.facade) slot.facade = std::make_unique<csPlayerSecure>();
    return slot.facade.get();
}

csPlayerSecure::csPlayerSecure() {
    // The words themselves are a setting: every build reading the same preferences keeps them.
    csEncryptedPlayerPrefs::SetKeys(csEncryptedPlayerPrefs::Settings().keys);
    links::ServiceLink<links::PlayerValues>::Provide(
        [] { return &eng::Engine::current().runScoped<FacadeValues>(); });
}

std::string csPlayerSecure::GetString(const std::string& key) const {
    auto* store = Store();
    const JSONObject* field = store ? store->mInfoJson.GetField(key) : nullptr;
    // Code-made texts are kept escaped in the object; the reader gets the plain text back.
    return field && field->IsString() ? field->Text() : std::string();
}

void csPlayerSecure::SetString(const std::string& key, const std::string& value) {
    if (auto* store = Store()) store->SetStringData(key, value, csDataReadWriteManager::FlushState_Default);
}

std::optional<csPlayerSecure::JSONObject> csPlayerSecure::GetJsonObject(const std::string& key) const {
    auto* store = Store();
    const JSONObject* field = store ? store->mInfoJson.GetField(key) : nullptr;
    if (!field || field->IsString()) return std::nullopt;
    return field->Copy();
}

void csPlayerSecure::SetJsonObject(const std::string& key, JSONObject node) {
    if (auto* store = Store()) store->SetJsonData(key, std::move(node));
}
