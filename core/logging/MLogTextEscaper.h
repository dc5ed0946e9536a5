#pragma once
#include <string>
#include <string_view>

/// Escapes record texts for the log file formats, so a file stays a valid document whatever a
/// message holds. Broken UTF-8 and characters a format cannot carry become U+FFFD.
class MLogTextEscaper {
public:
    /// Text for inside a JSON string: quote, backslash and control characters escaped.
    static std::string Json(std::string_view text);
    /// Element content: "&", "<" and ">" escaped.
    static std::string XmlText(std::string_view text);
    /// A double-quoted attribute value: as XmlText, plus the quote and line breaks and tabs as references.
    static std::string XmlAttribute(std::string_view text);
};
