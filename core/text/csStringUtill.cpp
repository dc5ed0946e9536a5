/*
 * Makes and stores the player's keys and account values, formats and reads time texts, and
 * encrypts text. Stored values live in PlayerValues or csEncryptedPlayerPrefs, and the getters
 * read them anew on each call. Encryption runs RunCipher and then Base64Encode; decryption goes
 * back through TryBase64Decode and then RunCipher. The Try forms report unreadable input as none,
 * while the plain forms built on them log a warning and return an empty text.
 */
#include "core/text/csStringUtill.h"
#include "core/base/csNumberText.h"

#include <charconv>
#include <cstdint>
#include <memory>

#include <openssl/evp.h>

#include "core/base/csUnicodeText.h"
#include "core/links/PlayerValues.h"
#include "core/logging/Debug.h"
#include "core/settings/csEncryptedPlayerPrefs.h"
#include "core/text/csTextCipherSetting.h"
#include "engine/Engine.h"
#include "engine/Random.h"

namespace {

// "D2" of a whole number: at least two digits, a sign before them.
std::string TwoDigits(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// One pass of AES-256-ECB with PKCS7 padding; none when OpenSSL refuses (bad length or padding).
std::optional<std::string> RunCipher(const std::string& input, bool encrypt) {
    // Fetched on each pass, so a newly set key applies from the next call. AES-256 reads exactly
    // 32 bytes through the bare pointer below, a length SetKey enforces.
    const std::string& key = csTextCipherSetting::Key();
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Encrypting adds 1 to 16 bytes of padding, so one spare block is enough: 16 bytes in become
    // 32 out, and 20 also become 32.
    std::string out(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int written = 0, last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // When encrypting, this writes the padded last block; when decrypting, it checks the padding
    // and strips it, and a wrong key normally shows up here. It must write behind the bytes of the
    // update, and the two counts together are the real length.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

bool ReadInt(std::string_view text, int& value) {
    const auto number = csNumberText::ParseInt32(text);
    if (number) value = *number;
    return number.has_value();
}

// Splits "a<sep>b<sep>c" into exactly three whole numbers.
bool ReadThree(std::string_view text, char sep, int& a, int& b, int& c) {
    auto first = text.find(sep);
    if (first == std::string_view::npos) return false;
    auto second = text.find(sep, first + 1);
    if (second == std::string_view::npos) return false;
    // Reading stops at the first bad part, so a and b may already be changed when this returns
    // false. "2024-5-7" has its separators at 4 and 6 and gives 2024, 5 and 7.
    return ReadInt(text.substr(0, first), a) && ReadInt(text.substr(first + 1, second - first - 1), b) &&
           ReadInt(text.substr(second + 1), c);
}

} // namespace

std::string csStringUtill::GetUniqueKey(int length) {
    std::string key;
    if (length <= 0) return key;
    const std::string_view table = kKeyCharacters;
    key.reserve(static_cast<std::size_t>(length));
    // Each pass asks only for the characters still missing: if one of 12 bytes is zero, 11 are
    // kept and the next pass draws one more.
    while (key.size() < static_cast<std::size_t>(length)) {
        for (std::uint8_t byte : eng::Random::strongBytes(static_cast<std::size_t>(length) - key.size())) {
            if (byte == 0) continue; // zero bytes are drawn again
            // The table has 62 characters, so the remainder wraps: byte 61 gives '0', 62 gives 'a'
            // and 200 gives 'o'.
            key += table[byte % table.size()];
        }
    }
    return key;
}

std::string csStringUtill::GetUniqueKey() {
    std::string uid = GetUniqueKeyCloud();
    if (!uid.empty()) return uid;
    std::string saved = links::PlayerValues::Read(CURRENT_USER_UUID_KEY);
    if (!saved.empty()) return saved;
    std::string made = GetUniqueKey(12);
    // Without this write, each call made before a server id exists would return a different key.
    links::PlayerValues::Write(CURRENT_USER_UUID_KEY, made);
    return made;
}

std::string csStringUtill::GetUniqueKeyCloud() {
    return links::ServerSession::UId();
}

void csStringUtill::SetUniqueKeyCloud(const std::string& key) {
    if (key.empty()) return;
    links::PlayerValues::Write(CURRENT_USER_UUID_KEY, key);
    links::PlayerValues::Write(CURRENT_USER_UUID_KEY_CLOUD, key);
}

std::string csStringUtill::GetPlayerNickName() {
    std::string name = links::PlayerValues::Read("UserNickName");
    return name.empty() ? name : DecodeEncodedNonAsciiCharacters(name);
}

std::string csStringUtill::DecodeEncodedNonAsciiCharacters(const std::string& text) {
    // A group that is not all hex leaves the whole text as it was.
    return csUnicodeText::DecodeUnicodeEscapes(text, csUnicodeText::BadHex::GiveUp).value_or(text);
}

std::string csStringUtill::GetLoginAccount() {
    return csEncryptedPlayerPrefs::GetString(CURRENT_PLAYER_LOGIN_ACCOUNT);
}

void csStringUtill::SetLoingAccound(const std::string& account) {
    csEncryptedPlayerPrefs::SetString(CURRENT_PLAYER_LOGIN_ACCOUNT, account);
}

std::string csStringUtill::GetUserEmail() {
    return links::PlayerValues::Read(CURRENT_USER_PLATFORM_EMAIL);
}

void csStringUtill::SetUserEmail(const std::string& email) {
    if (!email.empty()) links::PlayerValues::Write(CURRENT_USER_PLATFORM_EMAIL, email);
}

std::string csStringUtill::GetUserEmail_TEMP() {
    return links::PlayerValues::Read("CURRENT_USER_PLATFORM_EMAIL_TEMP");
}

void csStringUtill::SetUserEmail_TEMP(const std::string& email) {
    if (!email.empty()) links::PlayerValues::Write("CURRENT_USER_PLATFORM_EMAIL_TEMP", email);
}

std::string csStringUtill::GetCurrentUserDataVersion() {
    return links::DataVersion::Current();
}

void csStringUtill::SetCurrentUserDataVersion(const std::string& version) {
    if (!version.empty()) links::PlayerValues::Write("Current_Player_Data_Version", version);
}

std::string csStringUtill::GetDeviceIdentifier() {
    return eng::Engine::current().device().deviceId;
}

std::string csStringUtill::GetChangeToTimeString(int seconds) {
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

std::string csStringUtill::GetChangeToTimeStringWithHour(int seconds) {
    // 3725 seconds give 1 hour, then 125 left over for 2 minutes, then 5 seconds: "01:02:05".
    // GetChangeToTimeString gives "62:05" for the same value.
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
}

// Splits at the first space and reads each half with ReadThree, which checks only that the parts
// are numbers; whether they form a real date is left to valid().
std::optional<eng::DateTime> csStringUtill::ConvertStringToTime(const std::string& text) {
    const auto space = text.find(' ');
    if (space == std::string::npos) return std::nullopt;
    eng::DateTime at;
    const std::string_view whole(text);
    if (!ReadThree(whole.substr(0, space), '-', at.year, at.month, at.day) ||
        !ReadThree(whole.substr(space + 1), ':', at.hour, at.minute, at.second))
        return std::nullopt;
    at.ticks = 0;
    if (!at.valid()) return std::nullopt;
    return at;
}

std::string csStringUtill::Base64Encode(const std::string& text) {
    // Every 3 bytes, or a shorter rest, become 4 symbols, and EVP_EncodeBlock also writes a
    // closing zero: 5 bytes need 8 + 1. The count it returns leaves the zero out, so the resize
    // drops it.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Packs each group of four symbols into 24 bits and cuts them into up to three bytes. "TWE=" has
// the values 19, 22 and 4 plus one padding, giving the bytes of "Ma". An empty text decodes to an
// empty result, not to none.
std::optional<std::string> csStringUtill::TryBase64Decode(const std::string& text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') symbols += c;
    if (symbols.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    for (std::size_t at = 0; at < symbols.size(); at += 4) {
        const bool last = at + 4 == symbols.size();
        // Padding fills only the end of the last quad: "xx==" or "xxx=".
        int padding = 0;
        if (last && symbols[at + 3] == '=') padding = symbols[at + 2] == '=' ? 2 : 1;
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            // Padding places count as zero bits; a '=' anywhere else gets -1 from Base64Value and
            // so refuses the whole text.
            const int v = k >= 4 - padding ? 0 : Base64Value(symbols[at + static_cast<std::size_t>(k)]);
            if (v < 0) return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(v);
        }
        out += static_cast<char>((bits >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((bits >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(bits & 0xFF);
    }
    return out;
}

std::string csStringUtill::Base64Decode(const std::string& text) {
    auto bytes = TryBase64Decode(text);
    if (!bytes) {
        Debug::LogWarning("Base64Decode: the text is not Base64");
        return {};
    }
    return *bytes;
}

std::string csStringUtill::GetConvertString(const std::string& text) {
    return Base64Decode(Base64Encode(text));
}

std::string csStringUtill::SimpleEncrypt(const std::string& text) {
    auto sealed = RunCipher(text, true);
    if (!sealed) {
        Debug::LogError("SimpleEncrypt: the cipher failed");
        return {};
    }
    // Even an empty text encrypts to one 16-byte block, 24 symbols of Base64, so an empty result
    // means failure.
    return Base64Encode(*sealed);
}

std::optional<std::string> csStringUtill::TrySimpleDecrypt(const std::string& text) {
    auto sealed = TryBase64Decode(text);
    // Encrypted text is whole AES blocks of 16 bytes and at least one, as padding is always added;
    // other lengths are refused before the cipher runs.
    if (!sealed || sealed->empty() || sealed->size() % 16 != 0) return std::nullopt;
    return RunCipher(*sealed, false);
}

std::string csStringUtill::SimpleDecrypt(const std::string& text) {
    auto plain = TrySimpleDecrypt(text);
    if (!plain) {
        // Neither the text nor the key is logged: both are secrets of the account file.
        Debug::LogWarning("SimpleDecrypt: the text cannot be read with this key");
        // An encrypted empty text also decrypts to an empty result; use TrySimpleDecrypt where the
        // two must be told apart.
        return {};
    }
    return *plain;
}

std::string csStringUtill::LanguageOfSystem(const std::string& systemLanguage) {
    if (systemLanguage == "Korean") return "ko";
    if (systemLanguage == "Japanese") return "jp";
    if (systemLanguage == "Chinese" || systemLanguage == "ChineseSimplified" ||
        systemLanguage == "ChineseTraditional")
        return "tw";
    return "en";
}

std::string csStringUtill::GetLanguage() {
    std::string stored = links::PlayerValues::Read("CURRENT_PLAYER_LANGUAGE");
    // A stored code is returned without a check against the codes of LanguageOfSystem. The
    // system's choice is not saved, so it is worked out again until a value is stored.
    if (!stored.empty()) return stored;
    return LanguageOfSystem(eng::Engine::current().device().systemLanguage);
}
