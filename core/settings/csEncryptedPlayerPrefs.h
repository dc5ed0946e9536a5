#pragma once
#include <string>
#include <vector>

/// Single values in the device preferences with a check value beside them, so that a value changed
/// outside the game reads back as the caller's default. For a key K the store holds K (the value),
/// K + "_encryption_check" (the check text) and K + "_used_key" (which salt word made it).
class csEncryptedPlayerPrefs {
public:
    /// The integrity constants. They are settings so a build can change them; every build that
    /// must read the same stored preferences has to keep the same values.
    struct Secrets {
        std::string privateKey = "r7Kd2Qm9Xv4Lp8Tz3Nw6";
        std::vector<std::string> keys = {"Ha3Jx9Qe", "Vm5Rt2Lc", "Pz8Wn4Ky", "Bd6Fs1Gu", "Ec7Yo0Ti"};
    };
    static Secrets& Settings();
    /// Installs the salt words (the player data facade does this when it is made). Until then the
    /// default words serve, so an early read or write still works.
    static void SetKeys(std::vector<std::string> keys);

    /// MD5 of the text's bytes as 32 lowercase hex digits.
    static std::string Md5(const std::string& text);

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    /// The stored value when its check value matches, else the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    /// Whether the value entry exists; the check entries are not looked at.
    static bool HasKey(const std::string& key);
    /// Removes the value and both check entries.
    static void DeleteKey(const std::string& key);
};
