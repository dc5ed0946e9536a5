/*
 * Reads and writes named player values in the JSON object that csDataReadWriteManager holds; the
 * facade keeps no values itself. Building it also sets the encryption keys and points
 * csPlayerValueSource at it, so GetInstance() has to run once before other code relies on either.
 */
#include "state/csPlayerSecure.h"

#include <memory>

#include "core/csEncryptedPlayerPrefs.h"
#include "core/csPlayerValueSource.h"
#include "engine/Engine.h"
#include "state/csDataReadWriteManager.h"

namespace {

struct FacadeSlot {
    std::unique_ptr<csPlayerSecure> facade;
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
    auto& source = csPlayerValueSource::Current();
    // Both functions look the facade up on each call instead of capturing this, so they hold no
    // pointer to one facade object.
    source.GetString = [](const std::string& key) { return csPlayerSecure::GetInstance()->GetString(key); };
    source.SetString = [](const std::string& key, const std::string& value) {
        csPlayerSecure::GetInstance()->SetString(key, value);
    };
}

std::string csPlayerSecure::GetString(const std::string& key) const {
    // A missing field and a field that is not text both give "", so a caller cannot tell them from
    // a stored empty text.
    const JSONObject* field = csDataReadWriteManager::GetInstance()->mInfoJson.GetField(key);
    // Code-made texts are kept escaped in the object; the reader gets the plain text back.
    return field && field->IsString() ? field->Text() : std::string();
}

void csPlayerSecure::SetString(const std::string& key, const std::string& value) {
    csDataReadWriteManager::GetInstance()->SetStringData(key, value,
                                                         csDataReadWriteManager::FlushState_Default);
}

std::optional<csPlayerSecure::JSONObject> csPlayerSecure::GetJsonObject(const std::string& key) const {
    const JSONObject* field = csDataReadWriteManager::GetInstance()->mInfoJson.GetField(key);
    // A text field counts as no object here, the mirror of GetString.
    if (!field || field->IsString()) return std::nullopt;
    return field->Copy();
}

void csPlayerSecure::SetJsonObject(const std::string& key, JSONObject node) {
    csDataReadWriteManager::GetInstance()->SetJsonData(key, std::move(node));
}
