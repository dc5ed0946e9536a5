/*
 * Stores preferences with a check beside them, so that a value that no longer fits its check reads
 * back as the default. A setter writes the value as given, then an MD5 over type, private key, a
 * randomly picked salt and value, and finally the salt's position. A getter recomputes the MD5
 * with the salt at that position and compares. The private key and the salts, in the same order,
 * must therefore be in Settings before values stored earlier can be read.
 */
#include "core/settings/csEncryptedPlayerPrefs.h"

#include <cmath>
#include <cstdio>
#include <openssl/evp.h>

#include "core/json/JSONObject.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace {

const std::string kCheckSuffix = "_encryption_check";
const std::string kUsedKeySuffix = "_used_key";

eng::Preferences& Prefs() {
    return eng::Engine::current().prefs();
}

std::string CheckValue(const std::string& type, const std::string& value, const std::string& salt) {
    const auto& secrets = csEncryptedPlayerPrefs::Settings();
    // The type is part of the text, so an int 5 and a string "5" have different checks. The parts
    // and their order must stay as they are, or checks already stored stop matching.
    return csEncryptedPlayerPrefs::Md5(type + "_" + secrets.privateKey + "_" + salt + "_" + value);
}

// A change below a thousandth is not noticed: the check covers floor(value × 1000).
std::string FloatCheckText(float value) {
    // 1.2345 and 1.2349 both give 1234 and so share a check text.
    return Raradivav::JSON::JSONObject::FloatToString(std::floor(value * 1000.0f));
}

void SaveCheck(const std::string& key, const std::string& type, const std::string& value) {
    const auto& keys = csEncryptedPlayerPrefs::Settings().keys;
    // Without salts the value stays written but gets no new check, and CheckPasses rejects it for
    // as long as the list is empty.
    if (keys.empty()) return;
    const int position = eng::Engine::current().random().range(0, static_cast<int>(keys.size()));
    Prefs().setString(key + kCheckSuffix, CheckValue(type, value, keys[static_cast<std::size_t>(position)]));
    Prefs().setInt(key + kUsedKeySuffix, position);
}

bool CheckPasses(const std::string& key, const std::string& type, const std::string& value) {
    const auto& keys = csEncryptedPlayerPrefs::Settings().keys;
    const int position = Prefs().getInt(key + kUsedKeySuffix, 0);
    // Turns away a position the present list doesn't cover before it is used as an index; an empty
    // list fails here even at the default 0.
    if (position < 0 || static_cast<std::size_t>(position) >= keys.size()) return false;
    if (!Prefs().hasKey(key + kCheckSuffix)) return false;
    return Prefs().getString(key + kCheckSuffix) ==
           CheckValue(type, value, keys[static_cast<std::size_t>(position)]);
}

} // namespace

csEncryptedPlayerPrefs::Secrets& csEncryptedPlayerPrefs::Settings() {
    return eng::Engine::current().runScoped<Secrets>();
}

void csEncryptedPlayerPrefs::SetKeys(std::vector<std::string> keys) {
    Settings().keys = std::move(keys);
}

std::string csEncryptedPlayerPrefs::Md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits per byte keep leading zeros: 10 gives 0a, and the 16 bytes of an MD5 give 32
        // characters.
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    if (out.size() < 32) out.insert(0, 32 - out.size(), '0');
    return out;
}

void csEncryptedPlayerPrefs::SetInt(const std::string& key, int value) {
    Prefs().setInt(key, value);
    SaveCheck(key, "int", std::to_string(value));
}

void csEncryptedPlayerPrefs::SetFloat(const std::string& key, float value) {
    Prefs().setFloat(key, value);
    SaveCheck(key, "float", FloatCheckText(value));
}

void csEncryptedPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Prefs().setString(key, value);
    SaveCheck(key, "string", value);
}

int csEncryptedPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    // A key that was never stored reads as 0 but has no check, so the caller gets the default; a
    // stored 0 passes its check and comes back as 0.
    const int value = Prefs().getInt(key, 0);
    return CheckPasses(key, "int", std::to_string(value)) ? value : defaultValue;
}

float csEncryptedPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float value = Prefs().getFloat(key, 0);
    return CheckPasses(key, "float", FloatCheckText(value)) ? value : defaultValue;
}

std::string csEncryptedPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string value = Prefs().getString(key, "");
    return CheckPasses(key, "string", value) ? value : defaultValue;
}

bool csEncryptedPlayerPrefs::HasKey(const std::string& key) {
    // Looks for the value entry alone, so true doesn't mean that a getter will accept the value.
    return Prefs().hasKey(key);
}

void csEncryptedPlayerPrefs::DeleteKey(const std::string& key) {
    // The three entries go together. If the check entries of a stored 0 stayed behind, GetInt
    // would read the missing value as 0, find that it passes and return 0 instead of the default.
    Prefs().deleteKey(key);
    Prefs().deleteKey(key + kCheckSuffix);
    Prefs().deleteKey(key + kUsedKeySuffix);
}
