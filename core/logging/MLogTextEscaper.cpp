#include "core/logging/MLogTextEscaper.h"

#include <cstdint>

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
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
    // Overlong forms, surrogates and values past the last code point are not text.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

enum class Form { Json, XmlText, XmlAttribute };

std::string escape(std::string_view s, Form form) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t n = utf8Length(s, i, cp);
        if (n == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        const char c = s[i];
        if (form == Form::Json) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (cp < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[cp >> 4];
                    out += kHex[cp & 0xF];
                } else {
                    out.append(s.substr(i, n));
                }
            }
        } else {
            const bool attr = form == Form::XmlAttribute;
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (attr && c == '"')
                out += "&quot;";
            else if (attr && c == '\n')
                out += "&#10;";
            else if (attr && c == '\r')
                out += "&#13;";
            else if (attr && c == '\t')
                out += "&#9;";
            else if (c == '\r')
                out += "&#13;"; // a raw CR would be read back as a line feed
            else if (cp < 0x20 && c != '\n' && c != '\t')
                out += kReplacement;
            else if (cp == 0xFFFE || cp == 0xFFFF)
                out += kReplacement;
            else
                out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}
} // namespace

std::string MLogTextEscaper::Json(std::string_view text) {
    return escape(text, Form::Json);
}
std::string MLogTextEscaper::XmlText(std::string_view text) {
    return escape(text, Form::XmlText);
}
std::string MLogTextEscaper::XmlAttribute(std::string_view text) {
    return escape(text, Form::XmlAttribute);
}
