#pragma once
#include <string>

#include "engine/Component.h"

/// Receives two messages from the Android side on its scene object: the recommendation popup's
/// result and the device language, after which the intro starts again.
class csAndroidEventListener : public eng::Component {
public:
    /// The kept object the Android side addresses.
    static constexpr const char* kObjectName = "AndroidEventListener";

    csAndroidEventListener();

    void Result_Recommand_Popup(const std::string&) {}
    /// Stores the device language as the game's language only when none is known, then loads
    /// "SceneIntro".
    void LanguageCode(const std::string& code);

    /// "ko", "en", "ja" to "jp", "zh" to "ch"; any other code "en".
    static std::string GameLanguageOf(const std::string& deviceCode);
};
