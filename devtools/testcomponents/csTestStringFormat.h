#pragma once
#include <string>

#include "engine/Component.h"

/// A text-escaping test: non-ASCII characters to "\uXXXX" and back, and a random key on the A key.
class csTestStringFormat : public eng::Component {
public:
    /// Logs a random key of 8 letters and digits when the A key went down this frame.
    void update() override;
    /// Every "\u" and four letters or digits becomes the character of that hex code, with two log
    /// lines a match; four that are not all hex are left as written, as the game's own decoder does.
    static std::string DecodeEncodedNonAsciiCharacters(const std::string& text);
    /// Every character outside ASCII becomes "\u" and its UTF-16 code in four lower-case hex
    /// digits; a character beyond the basic plane becomes two.
    static std::string ChangeString(const std::string& text);
};
