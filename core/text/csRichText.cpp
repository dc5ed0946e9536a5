/*
 * Copies the text byte by byte, which suits UTF-8 because '<' never occurs inside a multi-byte
 * character.
 */
#include "core/text/csRichText.h"

namespace csRichText {

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') out += "\xE2\x80\x8B";
    }
    return out;
}

} // namespace csRichText
