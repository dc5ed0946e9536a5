#include "core/text/csTextCipherSetting.h"

#include "core/logging/Debug.h"
#include "engine/Engine.h"

namespace {

struct CipherKey {
    std::string key = csTextCipherSetting::kDefaultKey;
    bool registered = false;
};

CipherKey& state() {
    return eng::Engine::current().runScoped<CipherKey>();
}

} // namespace

const std::string& csTextCipherSetting::Key() {
    auto& s = state();
    // Registered on first use, so no log record of the run can carry the key.
    if (!s.registered) {
        Debug::RegisterSecret(s.key);
        s.registered = true;
    }
    return s.key;
}

bool csTextCipherSetting::SetKey(const std::string& key) {
    if (key.size() != kKeyBytes) {
        // The length only: the key itself never goes to a log.
        Debug::LogError("Text cipher key refused: " + std::to_string(key.size()) + " bytes, 32 needed");
        return false;
    }
    state().key = key;
    Debug::RegisterSecret(key);
    return true;
}

void csTextCipherSetting::Reset() {
    state().key = kDefaultKey;
}
