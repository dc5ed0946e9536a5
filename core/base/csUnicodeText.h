#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// UTF-8 and "\uXXXX" helpers shared by the text readers.
namespace csUnicodeText {

/// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t codePoint);
/// Length of the valid UTF-8 sequence at text[at] with its code point in codePoint, or 0 when the
/// bytes there are not one (a stray byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);
/// The value of a hex digit, -1 for any other character.
int HexDigitValue(char c);

/// What to do with "\u" followed by four letters or digits that are not all hex.
enum class BadHex { KeepSequence, GiveUp };
/// Decodes "\uXXXX" groups into UTF-8: surrogate pairs join, a lone half becomes U+FFFD, anything
/// else is copied. A group that is not all hex is kept as written, or with GiveUp ends the decoding
/// with none.
std::optional<std::string> DecodeUnicodeEscapes(std::string_view text, BadHex badHex);

} // namespace csUnicodeText
