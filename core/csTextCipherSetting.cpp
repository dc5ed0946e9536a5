/*
 * Holds the text cipher key in run storage, so a new engine starts again from the default. A key
 * of the wrong byte length is refused and the current one stays in force.
 */
#include "core/csTextCipherSetting.h"

#include "core/Debug.h"
#include "engine/Engine.h"

namespace {

struct CipherKey {
    std::string key = csTextCipherSetting::kDefaultKey;
};

CipherKey& state() {
    return eng::Engine::current().runScoped<CipherKey>();
}

} // namespace

const std::string& csTextCipherSetting::Key() {
    return state().key;
}

bool csTextCipherSetting::SetKey(const std::string& key) {
    if (key.size() != kKeyBytes) {
        // The length only: the key itself never goes to a log.
        Debug::LogError("Text cipher key refused: " + std::to_string(key.size()) + " bytes, 32 needed");
        return false;
    }
    state().key = key;
    return true;
}

void csTextCipherSetting::Reset() {
    state().key = kDefaultKey;
}
