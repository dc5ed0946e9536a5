/*
 * Checks the JSON string escaper against tables of byte strings. Escape runs under three flag
 * sets, which differ in whether specials, broken UTF-8 or non-ASCII text are rewritten. The second
 * test ties NeedsEscape to Escape: it must answer true exactly when escaping would change the
 * text.
 */
#include "core/base/csJsonEscape.h"

#include <gtest/gtest.h>

namespace {

using namespace csJsonEscape;

struct Case {
    std::string_view text;
    std::uint8_t flags;
    std::string_view escaped;
};

TEST(csJsonEscape, EachFormEscapesOnlyWhatItNames) {
    const std::uint8_t log = kSpecials | kReplaceBrokenUtf8;
    // The text with a zero byte gives its length, 5, because a view made from the literal alone
    // would end before it.
    const Case cases[] = {
        {"plain \xC3\xA9", kNodeForm, "plain \xC3\xA9"},
        {"q\"b\\n\nr\rt\t", kNodeForm, "q\\\"b\\\\n\\nr\\rt\\t"},
        {std::string_view("\b\f\x01\x1F\0", 5), kNodeForm, "\\b\\f\\u0001\\u001f\\u0000"},
        {"\b\f", log, "\\u0008\\u000c"},
        {"\xC3\xA9\xFF\xC0\xAF\xED\xA0\x80", kNodeForm, "\xC3\xA9\xFF\xC0\xAF\xED\xA0\x80"}, // bytes kept
        {"\xC3\xA9\xFF\xC0\xAF", log, "\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a\"\xEA\xB0\x80", kNonAscii, "a\"\\uAC00"}, // ASCII as it is
        {"\xF0\x9F\x98\x80", kNonAscii, "\\uD83D\\uDE00"},
        {"\xEA\xB0", kNonAscii, "\\uFFFD\\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Escape(c.text, c.flags), c.escaped) << c.text;
}

TEST(csJsonEscape, NeedsEscapeMatchesTheNodeForm) {
    for (std::string_view text : {"", "abc \xC3\xA9", "a\"", "\\", "\x1F", "\x7F"})
        EXPECT_EQ(NeedsEscape(text), Escape(text) != text) << text;
}

} // namespace
