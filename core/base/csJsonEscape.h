#pragma once
#include <cstdint>
#include <string>
#include <string_view>

/// The one writer of text for inside a JSON string. Callers pick what their form escapes; every
/// form keeps the text it does not escape byte for byte.
namespace csJsonEscape {

enum Flags : std::uint8_t {
    /// Quote, backslash and control characters: \" \\ \n \r \t, the others as \u00xx.
    kSpecials = 1,
    /// With kSpecials: backspace and form feed as \b and \f rather than \u0008 and \u000c.
    kShortBackspaceFormFeed = 2,
    /// Broken UTF-8 (a stray byte, a cut or overlong sequence, a surrogate) becomes U+FFFD.
    kReplaceBrokenUtf8 = 4,
    /// Every character past ASCII as \uXXXX in upper-case hex (a pair of surrogates past U+FFFF),
    /// a broken byte as \uFFFD; ASCII is left as it is.
    kNonAscii = 8,
};

/// The form of the JSON node: quote, backslash and controls, with \b and \f.
inline constexpr std::uint8_t kNodeForm = kSpecials | kShortBackspaceFormFeed;

/// Appends text escaped in the given form.
void Append(std::string& out, std::string_view text, std::uint8_t flags = kNodeForm);
std::string Escape(std::string_view text, std::uint8_t flags = kNodeForm);
/// Whether the node form would change the text (it holds a quote, backslash or control character).
bool NeedsEscape(std::string_view text);

} // namespace csJsonEscape
