#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gs {

/// Form fields by name; a name sent twice keeps its first value.
using Fields = std::map<std::string, std::string>;

/// Decodes %XX escapes, and "+" as a blank when `plus_is_blank`; nothing on a broken escape.
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_blank);

/// What a form may hold; each limit is checked before the field is decoded.
struct FormLimits {
    std::size_t max_fields = static_cast<std::size_t>(-1);
    std::size_t max_name_bytes = static_cast<std::size_t>(-1);
    /// Largest value of a field by its name, after decoding; none: no limit.
    std::function<std::size_t(std::string_view name)> value_bytes;
};

enum class FormResult { Ok, Malformed, TooManyFields, TooLarge };

/// Reads an application/x-www-form-urlencoded body into `out`: Malformed on a broken
/// escape or an empty field name.
FormResult read_urlencoded(std::string_view body, Fields& out, const FormLimits& limits);
/// A field whose text is URL-escaped before the form encoding (a whole save): its first long
/// value is decoded through both layers in one pass, unless once decoded it is JSON already.
struct TwiceEscaped {
    std::string_view name;
    bool decoded = false;  ///< the field's value is decoded twice (or `broken`)
    bool broken = false;   ///< decoded once it has a broken escape; the value is then undefined
    bool once_utf8 = true; ///< decoded once it was valid UTF-8, told when `decoded`
};

/// The same, with a long value decoded into the body's own buffer (a save is megabytes): the
/// body is left undefined.
FormResult read_urlencoded_in_place(std::string& body, Fields& out, const FormLimits& limits,
                                    TwiceEscaped* twice = nullptr);
/// The same without limits; false unless Ok.
bool parse_urlencoded(std::string_view body, Fields& out);

/// The boundary of a "multipart/form-data" content type; nothing for another type or none.
std::optional<std::string> multipart_boundary(std::string_view content_type);
/// Reads a multipart/form-data body into `out`: Malformed on broken framing or a part
/// without a name.
FormResult read_multipart(std::string_view body, std::string_view boundary, Fields& out,
                          const FormLimits& limits);

/// Decodes the double-escaped JSON text of userdata/setAll and userdata/clearDataAll:
/// the client URL-escapes the JSON text before the form encoding. A value that already
/// starts with "{" or "[" was not escaped and is taken as it is.
std::optional<std::string> decode_escaped_json(std::string_view value);
/// The same decoding in the value's own buffer (a save is megabytes); false, leaving the value
/// undefined, when it is not escaped JSON.
bool decode_escaped_json_in_place(std::string& value);

/// Text with every non-ASCII character written as "\uXXXX" (UTF-16 units), the escaped
/// form the client decodes with DecodeEncodedNonAsciiCharacters; broken UTF-8 bytes
/// become U+FFFD.
std::string escape_non_ascii(std::string_view utf8);

/// Number of code points of a UTF-8 text; nothing when it is not valid UTF-8.
std::optional<std::size_t> utf8_length(std::string_view text);

} // namespace gs
