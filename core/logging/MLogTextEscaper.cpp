/*
 * Rewrites text so that JSON or XML can hold it. JSON goes to the shared escaper with flags for
 * its rules; both XML forms share one loop that takes a UTF-8 sequence at a time, writes a
 * reference or U+FFFD for what cannot stand as it is, and copies the rest unchanged.
 */
#include "core/logging/MLogTextEscaper.h"

#include "core/base/csJsonEscape.h"
#include "core/base/csUnicodeText.h"

#include <cstdint>

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

enum class Form { XmlText, XmlAttribute };

std::string escape(std::string_view s, Form form) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t n = csUnicodeText::Utf8SequenceAt(s, i, cp);
        // No valid sequence starts here. Stepping on by a single byte finds the next good
        // character again, at the price of one U+FFFD per broken byte.
        if (n == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        const char c = s[i];
        // An XML parser turns raw tabs and line feeds in an attribute into spaces, so there they
        // become references; element text keeps them raw.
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
        i += n;
    }
    return out;
}
} // namespace

std::string MLogTextEscaper::Json(std::string_view text) {
    return csJsonEscape::Escape(text, csJsonEscape::kSpecials | csJsonEscape::kReplaceBrokenUtf8);
}
std::string MLogTextEscaper::XmlText(std::string_view text) {
    return escape(text, Form::XmlText);
}
std::string MLogTextEscaper::XmlAttribute(std::string_view text) {
    return escape(text, Form::XmlAttribute);
}
