#pragma once
#include <string>

/// Text helpers shared by the whole game: keys, account values, time texts, Base64, the text
/// cipher and the language choice. Static only.
class csStringUtill {
public:
    /// The language code: the player value "CURRENT_PLAYER_LANGUAGE" when set, else from the
    /// system language: Korean "ko", Japanese "jp", any Chinese "tw", anything else "en".
    static std::string GetLanguage();
    /// The code the system language gives ("Korean", "Japanese", "ChineseTraditional", ...).
    static std::string LanguageOfSystem(const std::string& systemLanguage);
};
