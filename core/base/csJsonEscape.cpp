/*
 * Rewrites text into the form that goes between the quotes of a JSON string, with flags choosing
 * what changes. Escape fills a new string through Append, which walks the bytes once: ASCII goes
 * through AppendSpecial when specials are on, and longer sequences are copied as they are or first
 * checked by the UTF-8 decoder. NeedsEscape answers beforehand without building a string.
 */
#include "core/base/csJsonEscape.h"
#include "core/base/csUnicodeText.h"

namespace csJsonEscape {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendUnit(std::string& out, std::uint32_t unit, const char* hex) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 0xF];
}

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Appends the escape of an ASCII character under kSpecials; false when it stays as it is.
bool AppendSpecial(std::string& out, char c, std::uint8_t flags) {
    const bool shortForms = (flags & kShortBackspaceFormFeed) != 0;
    switch (c) {
    case '"':
        out += "\\\"";
        return true;
    case '\\':
        out += "\\\\";
        return true;
    case '\n':
        out += "\\n";
        return true;
    case '\r':
        out += "\\r";
        return true;
    case '\t':
        out += "\\t";
        return true;
    case '\b':
        if (!shortForms) break;
        out += "\\b";
        return true;
    case '\f':
        if (!shortForms) break;
        out += "\\f";
        return true;
    default:
        break;
    }
    if (static_cast<unsigned char>(c) >= 0x20) return false;
    AppendUnit(out, static_cast<unsigned char>(c), kLowerHex);
    return true;
}

} // namespace

bool NeedsEscape(std::string_view text) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // count as control characters.
    for (char c : text)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

// The text must not be a view into out, because out may reallocate while it grows.
void Append(std::string& out, std::string_view s, std::uint8_t flags) {
    const bool checkUtf8 = (flags & (kReplaceBrokenUtf8 | kNonAscii)) != 0;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (!(flags & kSpecials) || !AppendSpecial(out, c, flags)) out += c;
            ++i;
            continue;
        }
        if (!checkUtf8) {
            out += c;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = csUnicodeText::Utf8SequenceAt(s, i, cp);
        if (n == 0) {
            if (flags & kNonAscii)
                AppendUnit(out, 0xFFFD, kUpperHex);
            else
                out += kReplacement;
            // Skips one byte only, so good text after a broken byte survives: E2 28 gives one
            // replacement and then the bracket.
            ++i;
            continue;
        }
        if (!(flags & kNonAscii)) {
            out.append(s.substr(i, n));
        } else if (cp > 0xFFFF) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
            AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10), kUpperHex);
            AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), kUpperHex);
        } else {
            AppendUnit(out, cp, kUpperHex);
        }
        i += n;
    }
}

std::string Escape(std::string_view text, std::uint8_t flags) {
    std::string out;
    out.reserve(text.size() + 8);
    Append(out, text, flags);
    return out;
}

} // namespace csJsonEscape
