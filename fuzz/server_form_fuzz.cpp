// The local server's form, multipart and percent decoding, on the bytes a client may send: a
// result or a refusal within the limits, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/Form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gs::FormLimits limits;
    limits.max_fields = 64;
    limits.max_name_bytes = 64;
    limits.value_bytes = [](std::string_view name) -> std::size_t { return name == "userdata" ? 4096 : 256; };
    auto check = [&](const gs::Fields& fields) {
        if (fields.size() > limits.max_fields) __builtin_trap();
        for (const auto& [name, value] : fields)
            if (name.size() > limits.max_name_bytes || value.size() > limits.value_bytes(name))
                __builtin_trap();
    };
    gs::Fields fields;
    if (gs::read_urlencoded(text, fields, limits) == gs::FormResult::Ok) check(fields);
    gs::Fields parts;
    // The first line names the boundary, as a Content-Type would.
    const std::size_t line = text.find('\n');
    const std::string_view type = text.substr(0, line == std::string_view::npos ? 0 : line);
    const std::string_view body = line == std::string_view::npos ? text : text.substr(line + 1);
    if (auto boundary = gs::multipart_boundary(type))
        if (gs::read_multipart(body, *boundary, parts, limits) == gs::FormResult::Ok) check(parts);
    (void)gs::multipart_boundary(text);
    if (auto decoded = gs::percent_decode(text, true)) (void)decoded->size();
    if (auto json = gs::decode_escaped_json(text)) (void)json->size();
    (void)gs::escape_non_ascii(text);
    (void)gs::utf8_length(text);
    return 0;
}
