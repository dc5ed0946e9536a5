/*
 * Ties two message names to their handlers, of which the popup result does nothing. A language
 * message may store a language and then loads "SceneIntro" whether or not it stored one.
 */
#include "state/platform/csAndroidEventListener.h"

#include <map>

#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"

csAndroidEventListener::csAndroidEventListener() {
    bindText("Result_Recommand_Popup", [this](const std::string& result) { Result_Recommand_Popup(result); });
    bindText("LanguageCode", [this](const std::string& code) { LanguageCode(code); });
}

std::string csAndroidEventListener::GameLanguageOf(const std::string& deviceCode) {
    static const std::map<std::string, std::string> languages = {
        {"ko", "ko"}, {"en", "en"}, {"ja", "jp"}, {"zh", "ch"}};
    // Codes must match exactly: "ja" gives "jp", but a longer code such as "ja-JP" is not in the
    // map and gives "en".
    auto it = languages.find(deviceCode);
    return it == languages.end() ? "en" : it->second;
}

void csAndroidEventListener::LanguageCode(const std::string& code) {
    Debug::Log("LanguageCode  VEXO ===> (" + code + ")");
    // The lookup falls back to the system language, so the device's code is kept only if it ever
    // comes back empty.
    if (csStringUtill::GetLanguage().empty())
        csPlayerSecure::GetInstance()->SetString("CURRENT_PLAYER_LANGUAGE", GameLanguageOf(code));
    eng::Engine::current().load("SceneIntro");
}
