#include "devtools/testcomponents/csTestStringFormat.h"

#include <cctype>
#include <cstdio>

#include "core/base/csUnicodeText.h"
#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "engine/Input.h"

namespace {

bool IsLetterOrDigit(char c) {
    // isalnum is undefined for a negative char, which a UTF-8 byte can be, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

void AppendEscape(std::string& out, unsigned unit) {
    char text[8];
    // The mask keeps the number to four digits, so the text and its terminator take 7 of the 8
    // bytes.
    std::snprintf(text, sizeof text, "\\u%04x", unit & 0xFFFFu);
    out += text;
}

} // namespace

void csTestStringFormat::update() {
    if (engine().input().keyDown("A")) Debug::Log(csStringUtill::GetUniqueKey(8));
}

std::string csTestStringFormat::DecodeEncodedNonAsciiCharacters(const std::string& text) {
    for (std::size_t i = 0; i + 6 <= text.size(); ++i) {
        if (text[i] != '\\' || text[i + 1] != 'u') continue;
        bool match = true;
        for (std::size_t k = 2; k < 6; ++k)
            match = match && IsLetterOrDigit(text[i + k]);
        if (!match) continue;
        const std::string whole = text.substr(i, 6);
        const std::string value = text.substr(i + 2, 4);
        Debug::Log("뀨?===" + text + ":" + value + ":2");
        Debug::Log("뀨?===[" + whole + ", " + value + "]");
        // With the loop's own step this passes all six characters of the match.
        i += 5;
    }
    // Four letters that are not a hex number stay as written instead of ending the call.
    return csUnicodeText::DecodeUnicodeEscapes(text, csUnicodeText::BadHex::KeepSequence).value_or(text);
}

std::string csTestStringFormat::ChangeString(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += text[i++];
            continue;
        }
        char32_t code = 0;
        const std::size_t length = csUnicodeText::Utf8SequenceAt(text, i, code);
        if (length == 0) {
            code = 0xFFFD; // a stray byte reads as the replacement character
            i += 1;
        } else {
            i += length;
        }
        if (code > 0xFFFF) {
            const unsigned v = static_cast<unsigned>(code) - 0x10000u;
            AppendEscape(out, 0xD800u + (v >> 10));
            AppendEscape(out, 0xDC00u + (v & 0x3FFu));
        } else {
            AppendEscape(out, static_cast<unsigned>(code));
        }
    }
    return out;
}
