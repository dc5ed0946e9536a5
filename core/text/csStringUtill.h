#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/Device.h"

/// Text helpers shared by the whole game: keys, account values, time texts, Base64, the text
/// cipher and the language choice. Static only.
class csStringUtill {
public:
    // Names of player values and of one device preference.
    static constexpr const char* CURRENT_USER_UUID_KEY = "CURRENT_USER_UUID_KEY";
    static constexpr const char* EDITOR_USER_UUID_KEY = "CURRENT_USER_UUID_KEY";
    static constexpr const char* CURRENT_USER_UUID_KEY_CLOUD = "CURRENT_USER_UUID_KEY_CLOUD";
    static constexpr const char* EDITOR_USER_UUID_KEY_CLOUD = "CURRENT_USER_UUID_KEY_CLOUD";
    static constexpr const char* CURRENT_USER_PLATFORM_EMAIL = "CURRENT_USER_PLATFORM_EMAIL";
    static constexpr const char* EDITOR_USER_PLATFORM_EMAIL = "CURRENT_USER_PLATFORM_EMAIL";
    static constexpr const char* CURRENT_PLAYER_LOGIN_ACCOUNT = "CURRENT_PLAYER_LOGIN_ACCOUNT";
    static constexpr int CURRENT_PLAYER_SOLDIER_MAX_COUNT = 38;
    static constexpr int CURRENT_PLAYER_LEGACY_MAX_COUNT = 23;
    static constexpr const char* CURRENT_GAME_VERSION = "85";
    static constexpr const char* CURRENT_GAME_VERSION_IPHONE = "55";

    /// The characters of random keys.
    static constexpr const char* kKeyCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

    /// `length` random letters and digits from the strong random source; "" for length 0 or less.
    static std::string GetUniqueKey(int length);
    /// The player's user key: the server's user id, else the saved "CURRENT_USER_UUID_KEY", else a
    /// new 12-character key that is saved there.
    static std::string GetUniqueKey();
    static std::string GetUniqueKey_Test() { return GetUniqueKey(12); }
    /// The server's user id; "" before the first login.
    static std::string GetUniqueKeyCloud();
    /// Saves a non-empty key under "CURRENT_USER_UUID_KEY" and "CURRENT_USER_UUID_KEY_CLOUD".
    static void SetUniqueKeyCloud(const std::string& key);

    /// The player value "UserNickName" with its \uXXXX escapes decoded.
    static std::string GetPlayerNickName();
    /// Every "\u" + four letters or digits becomes the character of that hex code (as UTF-8); when
    /// any group is not hexadecimal the input comes back unchanged.
    static std::string DecodeEncodedNonAsciiCharacters(const std::string& text);

    // The login account, a device preference kept with a check value.
    static std::string GetLoginAccount();
    static void SetLoingAccound(const std::string& account);
    static bool IsSamePrevAccount(const std::string& account) { return GetLoginAccount() == account; }

    // Player values; the setters ignore an empty text.
    static std::string GetUserEmail();
    static void SetUserEmail(const std::string& email);
    static std::string GetUserEmail_TEMP();
    static void SetUserEmail_TEMP(const std::string& email);
    static std::string GetCurrentUserDataVersion();
    static void SetCurrentUserDataVersion(const std::string& version);
    static std::string GetDeviceIdentifier();

    /// "MM:SS" of whole minutes (not capped at 59) and seconds.
    static std::string GetChangeToTimeString(int seconds);
    /// "HH:MM:SS", at least two digits each.
    static std::string GetChangeToTimeStringWithHour(int seconds);
    /// Reads "year-month-day hour:minute:second"; none when the text is not such a date.
    static std::optional<eng::DateTime> ConvertStringToTime(const std::string& text);

    /// Standard Base64 of the text's bytes (texts are UTF-8 throughout).
    static std::string Base64Encode(const std::string& text);
    /// The bytes back; "" (and a log line) for text that is not Base64.
    static std::string Base64Decode(const std::string& text);
    /// As Base64Decode; none for text that is not Base64. Blanks and line breaks are skipped.
    static std::optional<std::string> TryBase64Decode(const std::string& text);
    /// The text through Base64 and back: the same text.
    static std::string GetConvertString(const std::string& text);

    /// The text cipher of the account file: AES-256 in ECB mode with PKCS7 padding, in Base64. The
    /// key is `csTextCipherSetting::Key`. The format must stay as it is, or saved files are lost.
    static std::string SimpleEncrypt(const std::string& text);
    /// The text back; "" (and a log line) for a text the cipher cannot read.
    static std::string SimpleDecrypt(const std::string& text);
    /// As SimpleDecrypt; none for damaged Base64, a wrong length or bad padding.
    static std::optional<std::string> TrySimpleDecrypt(const std::string& text);

    /// The language code: the player value "CURRENT_PLAYER_LANGUAGE" when set, else from the
    /// system language: Korean "ko", Japanese "jp", any Chinese "tw", anything else "en".
    static std::string GetLanguage();
    /// The code the system language gives ("Korean", "Japanese", "ChineseTraditional", ...).
    static std::string LanguageOfSystem(const std::string& systemLanguage);

    static void PrintDictionary(const std::map<std::string, std::string>&) {}
};
