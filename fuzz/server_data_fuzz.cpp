// The local server's player-data reader on any text: members that build back into an object it
// reads the same, merges that keep every key, and the size check that must not be fooled into
// passing what nests deeper than it allows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)gs::jsontext::is_null(text);
    (void)gs::jsontext::is_value(text);
    const bool small = gs::jsontext::within(text, 4, 64);
    auto members = gs::jsontext::parse_object(text);
    // What the check lets through reads within the same depth.
    if (small && gs::jsontext::is_value(text) && !gs::jsontext::is_value(text, 4)) __builtin_trap();
    if (!members) return 0;
    const std::string built = gs::jsontext::build_object(*members);
    auto again = gs::jsontext::parse_object(built);
    if (!again || gs::jsontext::build_object(*again) != built) __builtin_trap();
    const auto merged = gs::jsontext::merge(*members, *again);
    for (const auto& m : *members)
        if (!gs::jsontext::find(merged, m.key)) __builtin_trap();
    return 0;
}
