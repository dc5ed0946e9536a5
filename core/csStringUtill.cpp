/*
 * Chooses the language code: a stored player value wins as it is, and an empty one falls back to
 * the device's system language, so the device decides until the player store plugs in.
 */
#include "core/csStringUtill.h"

#include "core/csPlayerValueSource.h"
#include "engine/Device.h"
#include "engine/Engine.h"

std::string csStringUtill::LanguageOfSystem(const std::string& systemLanguage) {
    if (systemLanguage == "Korean") return "ko";
    if (systemLanguage == "Japanese") return "jp";
    if (systemLanguage == "Chinese" || systemLanguage == "ChineseSimplified" ||
        systemLanguage == "ChineseTraditional")
        return "tw";
    return "en";
}

std::string csStringUtill::GetLanguage() {
    std::string stored = csPlayerValueSource::Read("CURRENT_PLAYER_LANGUAGE");
    if (!stored.empty()) return stored;
    return LanguageOfSystem(eng::Engine::current().device().systemLanguage);
}
