#include "core/base/csUnicodeText.h"

namespace csUnicodeText {

// Picks the length by size and does not check for surrogates or values past U+10FFFF; that is up
// to the caller. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The index must lie inside the text, as the first byte is read unchecked. When the result is 0,
// cp may hold a partial value and must not be used.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point allowed for each length. C0 AF decodes to 0x2F, which is below 0x80 and
    // so is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The code unit of the group at i: -1 when no group starts there, -2 when it is not all hex.
long GroupAt(std::string_view s, std::size_t i) {
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    long value = 0;
    bool hex = true;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        if (!IsAsciiAlnum(s[k])) return -1;
        const int d = HexDigitValue(s[k]);
        if (d < 0) hex = false;
        value = value * 16 + (d < 0 ? 0 : d);
    }
    return hex ? value : -2;
}

} // namespace

std::optional<std::string> DecodeUnicodeEscapes(std::string_view text, BadHex badHex) {
    std::string out;
    out.reserve(text.size());
    std::uint32_t pendingHigh = 0; // a high surrogate waiting for its low half
    auto flushHigh = [&] {
        // Zero can mark "nothing waiting" because a high surrogate is at least 0xD800.
        if (pendingHigh) AppendUtf8(out, 0xFFFD); // a lone half has no character of its own
        pendingHigh = 0;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const long unit = GroupAt(text, i);
        if (unit == -1) {
            flushHigh();
            out += text[i++];
            continue;
        }
        if (unit == -2) {
            // What was decoded so far is dropped, so the caller gets the whole text or none.
            if (badHex == BadHex::GiveUp) return std::nullopt;
            flushHigh();
            out.append(text.substr(i, 6));
            i += 6;
            continue;
        }
        i += 6;
        const auto cp = static_cast<std::uint32_t>(unit);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // With two high halves in a row, the first becomes U+FFFD and the second starts
            // waiting.
            flushHigh();
            pendingHigh = cp;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
            AppendUtf8(out, pendingHigh ? 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD);
            pendingHigh = 0;
        } else {
            flushHigh();
            AppendUtf8(out, cp);
        }
    }
    // The text may end while a high half is still waiting.
    flushHigh();
    return out;
}

} // namespace csUnicodeText
