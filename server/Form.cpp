#include "server/Form.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gs {

namespace {

// The value of each byte as a hex digit, -1 for the others: a save holds millions of escapes.
constexpr auto kHexValues = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                         : -1);
    return t;
}();

int hex_value(char c) {
    return kHexValues[static_cast<unsigned char>(c)];
}

// Decodes one code point at `i`; -1 when the bytes are not valid UTF-8.
long next_code_point(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len;
    long cp;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + len > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    static const long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return cp;
}

// Decodes `size` bytes at `in` to `out`, which may be `in` itself (the text only shrinks);
// the end of what was written, or nothing when an escape is broken.
char* decode_to(const char* in, std::size_t size, char* out, bool plus_is_blank) {
    const char* const end = in + size;
    while (in < end) {
        const char c = *in;
        if (c == '%') {
            if (end - in < 3) return nullptr;
            const int hi = hex_value(in[1]), lo = hex_value(in[2]);
            if (hi < 0 || lo < 0) return nullptr;
            *out++ = static_cast<char>(hi * 16 + lo);
            in += 3;
        } else {
            *out++ = c == '+' && plus_is_blank ? ' ' : c;
            ++in;
        }
    }
    return out;
}

bool percent_decode_in_place(std::string& text, bool plus_is_blank) {
    char* end = decode_to(text.data(), text.size(), text.data(), plus_is_blank);
    if (!end) return false;
    text.resize(static_cast<std::size_t>(end - text.data()));
    return true;
}

} // namespace

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_blank) {
    // Written through a pointer: a save is megabytes, and appending a byte at a time cost
    // more than the rest of its decoding.
    std::string out(text.size(), '\0');
    char* end = decode_to(text.data(), text.size(), out.data(), plus_is_blank);
    if (!end) return std::nullopt;
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

namespace {

// The decoded size of a percent-escaped text, without decoding it. Eight bytes at a time: a
// save's field is megabytes.
std::size_t decoded_size(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7f7f7f7f7f7f7f7full;
    std::size_t escapes = 0, i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t x = word ^ (kOnes * '%');
        // The high bit of each byte of x that was zero, then their sum in the top byte.
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        escapes += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
    }
    for (; i < text.size(); ++i)
        if (text[i] == '%') ++escapes;
    return escapes * 2 >= text.size() ? 0 : text.size() - escapes * 2;
}

bool fits(const FormLimits& limits, std::string_view name, std::size_t value_size) {
    if (name.size() > limits.max_name_bytes) return false;
    return !limits.value_bytes || value_size <= limits.value_bytes(name);
}

// Whether an escaped value fits once decoded; one no longer than the limit as it is need not be measured.
bool fits_escaped(const FormLimits& limits, std::string_view name, std::string_view raw_value) {
    if (name.size() > limits.max_name_bytes) return false;
    if (!limits.value_bytes) return true;
    const std::size_t limit = limits.value_bytes(name);
    return raw_value.size() <= limit || decoded_size(raw_value) <= limit;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The value of a "key=value" parameter in a header value of ";"-separated parts, quotes removed.
std::optional<std::string> header_parameter(std::string_view value, std::string_view key) {
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        std::string_view part = trim(value.substr(start, end - start));
        start = end + 1;
        std::size_t eq = part.find('=');
        if (eq == std::string_view::npos || !same_word(trim(part.substr(0, eq)), key)) continue;
        std::string_view v = trim(part.substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return std::string(v);
    }
    return std::nullopt;
}

} // namespace

namespace {

// A value this long is decoded into the body's own buffer when the body may be taken.
constexpr std::size_t kOwnedValue = 64u << 10;

// Whether a text is valid UTF-8, told a byte at a time as it is decoded; the same rules as
// `next_code_point` (no overlong forms, surrogates or code points past U+10FFFF).
class Utf8Check {
public:
    bool idle() const { return need_ == 0; }
    bool ok() const { return !bad_ && need_ == 0; }
    void put(unsigned char b) {
        if (need_ == 0 && b < 0x80) return;
        if (need_ > 0) {
            if (b < lo_ || b > hi_) bad_ = true;
            lo_ = 0x80;
            hi_ = 0xBF;
            --need_;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2;
            if (b == 0xE0) lo_ = 0xA0;
            if (b == 0xED) hi_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3;
            if (b == 0xF0) lo_ = 0x90;
            if (b == 0xF4) hi_ = 0x8F;
        } else {
            bad_ = true;
        }
    }

private:
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF; ///< the range of the next continuation byte
    bool bad_ = false;
};

// Whether a text once decoded, its blanks skipped, starts as JSON does: then it was not
// escaped again. Read from its first escaped bytes.
bool once_starts_as_json(std::string_view raw) {
    std::size_t i = 0;
    while (i < raw.size()) {
        char b = raw[i];
        if (b == '%') {
            if (raw.size() - i < 3) return false;
            const int hi = hex_value(raw[i + 1]), lo = hex_value(raw[i + 2]);
            if (hi < 0 || lo < 0) return false;
            b = static_cast<char>(hi * 16 + lo);
            i += 3;
        } else {
            if (b == '+') b = ' ';
            ++i;
        }
        if (b != ' ' && b != '\t' && b != '\r' && b != '\n') return b == '{' || b == '[';
    }
    return false;
}

// The bytes that decode to themselves in both layers.
constexpr auto kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x80; ++c)
        t[static_cast<std::size_t>(c)] = c != '%' && c != '+';
    return t;
}();

struct TwiceDecoded {
    char* end = nullptr; ///< nothing: the first layer has a broken escape
    bool broken = false; ///< the second layer has
    bool once_utf8 = true;
};

// Decodes `size` bytes escaped twice, "+" a blank in both layers, to `out`, which may be `in`
// itself. Once the second layer breaks, the first is still read to its end: a broken first
// layer and broken UTF-8 there are told before it.
TwiceDecoded decode_twice_to(const char* in, std::size_t size, char* out) {
    const char* const end = in + size;
    Utf8Check once;
    int state = 0, hi = 0; // the second layer: 0 between escapes, 1 after "%", 2 after its first digit
    bool broken = false;
    while (in < end) {
        if (state == 0 && !broken && once.idle()) {
            // Plain bytes and escaped escapes ("%25" and two digits: one byte) are most of a save.
            while (in < end) {
                const unsigned char c = static_cast<unsigned char>(*in);
                if (kPlain[c]) {
                    *out++ = static_cast<char>(c);
                    ++in;
                    continue;
                }
                if (c != '%' || end - in < 5 || in[1] != '2' || in[2] != '5') break;
                const int h = hex_value(in[3]), l = hex_value(in[4]);
                if ((h | l) < 0) break;
                *out++ = static_cast<char>(h * 16 + l);
                in += 5;
            }
            if (in == end) break;
        }
        unsigned char b;
        if (*in == '%') {
            if (end - in < 3) return {};
            const int h = hex_value(in[1]), l = hex_value(in[2]);
            if (h < 0 || l < 0) return {};
            b = static_cast<unsigned char>(h * 16 + l);
            in += 3;
        } else {
            b = *in == '+' ? ' ' : static_cast<unsigned char>(*in);
            ++in;
        }
        once.put(b);
        if (broken) continue;
        if (state == 0) {
            if (b == '%')
                state = 1;
            else
                *out++ = b == '+' ? ' ' : static_cast<char>(b);
        } else if (state == 1) {
            hi = hex_value(static_cast<char>(b));
            broken = hi < 0;
            state = 2;
        } else {
            const int l = hex_value(static_cast<char>(b));
            broken = l < 0;
            *out++ = static_cast<char>(hi * 16 + l);
            state = 0;
        }
    }
    return {out, broken || state != 0, once.ok()};
}

// With `own` (the string `body` views), the first long value goes into its buffer: decoded to
// its start, which is never past the byte being read, so what follows is read intact.
FormResult read_pairs(std::string_view body, Fields& out, const FormLimits& limits, std::string* own,
                      TwiceEscaped* twice) {
    std::size_t start = 0, count = 0;
    Fields::iterator owner = out.end();
    std::size_t owned_size = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        if (++count > limits.max_fields) return FormResult::TooManyFields;
        std::size_t eq = pair.find('=');
        std::string_view raw_name = pair.substr(0, eq);
        std::string_view raw_value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (raw_name.size() > limits.max_name_bytes * 3) return FormResult::TooLarge;
        auto name = percent_decode(raw_name, true);
        if (!name || name->empty()) return FormResult::Malformed;
        if (!fits_escaped(limits, *name, raw_value)) return FormResult::TooLarge;
        if (own && owner == out.end() && raw_value.size() >= kOwnedValue && !out.contains(*name)) {
            char* end_of;
            if (twice && *name == twice->name && !once_starts_as_json(raw_value)) {
                const TwiceDecoded d = decode_twice_to(raw_value.data(), raw_value.size(), own->data());
                if (!d.end) return FormResult::Malformed;
                end_of = d.end;
                twice->decoded = true;
                twice->broken = d.broken;
                twice->once_utf8 = d.once_utf8;
            } else {
                end_of = decode_to(raw_value.data(), raw_value.size(), own->data(), true);
                if (!end_of) return FormResult::Malformed;
            }
            owned_size = static_cast<std::size_t>(end_of - own->data());
            owner = out.emplace(std::move(*name), std::string()).first;
            continue;
        }
        auto value = percent_decode(raw_value, true);
        if (!value) return FormResult::Malformed;
        out.emplace(std::move(*name), std::move(*value));
    }
    if (owner != out.end()) {
        own->resize(owned_size);
        owner->second = std::move(*own);
    }
    return FormResult::Ok;
}

} // namespace

FormResult read_urlencoded(std::string_view body, Fields& out, const FormLimits& limits) {
    return read_pairs(body, out, limits, nullptr, nullptr);
}

FormResult read_urlencoded_in_place(std::string& body, Fields& out, const FormLimits& limits,
                                    TwiceEscaped* twice) {
    return read_pairs(body, out, limits, &body, twice);
}

bool parse_urlencoded(std::string_view body, Fields& out) {
    return read_urlencoded(body, out, FormLimits{}) == FormResult::Ok;
}

std::optional<std::string> multipart_boundary(std::string_view content_type) {
    std::size_t semi = content_type.find(';');
    if (!same_word(trim(content_type.substr(0, semi)), "multipart/form-data")) return std::nullopt;
    if (semi == std::string_view::npos) return std::nullopt;
    auto boundary = header_parameter(content_type.substr(semi + 1), "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 200) return std::nullopt;
    return boundary;
}

FormResult read_multipart(std::string_view body, std::string_view boundary, Fields& out,
                          const FormLimits& limits) {
    constexpr std::size_t kMaxPartHead = 4096;
    const std::string delimiter = "--" + std::string(boundary);
    const std::string next_delimiter = "\r\n" + delimiter;
    std::size_t pos = body.find(delimiter);
    if (pos == std::string_view::npos) return FormResult::Malformed;
    pos += delimiter.size();
    std::size_t count = 0;
    for (;;) {
        if (body.substr(pos, 2) == "--") return FormResult::Ok;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.substr(pos, 2) != "\r\n") return FormResult::Malformed;
        pos += 2;
        const std::size_t head_end = body.find("\r\n\r\n", pos);
        if (head_end == std::string_view::npos || head_end - pos > kMaxPartHead) return FormResult::Malformed;
        std::optional<std::string> name;
        std::string_view head = body.substr(pos, head_end - pos);
        while (!head.empty()) {
            std::size_t eol = head.find("\r\n");
            std::string_view line = head.substr(0, eol);
            head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 2);
            std::size_t colon = line.find(':');
            if (colon != std::string_view::npos &&
                same_word(trim(line.substr(0, colon)), "content-disposition"))
                name = header_parameter(line.substr(colon + 1), "name");
        }
        if (!name || name->empty()) return FormResult::Malformed;
        pos = head_end + 4;
        const std::size_t end = body.find(next_delimiter, pos);
        if (end == std::string_view::npos) return FormResult::Malformed;
        if (++count > limits.max_fields) return FormResult::TooManyFields;
        if (!fits(limits, *name, end - pos)) return FormResult::TooLarge;
        out.emplace(std::move(*name), std::string(body.substr(pos, end - pos)));
        pos = end + next_delimiter.size();
    }
}

bool decode_escaped_json_in_place(std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\r' || value[i] == '\n'))
        ++i;
    if (i < value.size() && (value[i] == '{' || value[i] == '[')) return true;
    return percent_decode_in_place(value, true);
}

std::optional<std::string> decode_escaped_json(std::string_view value) {
    std::string text(value);
    if (!decode_escaped_json_in_place(text)) return std::nullopt;
    return text;
}

std::string escape_non_ascii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char buf[8];
    auto unit = [&](unsigned u) {
        std::snprintf(buf, sizeof buf, "\\u%04x", u);
        out += buf;
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        long cp = next_code_point(utf8, i);
        if (cp < 0) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            unit(static_cast<unsigned>(cp));
        } else {
            cp -= 0x10000;
            unit(0xD800 + static_cast<unsigned>(cp >> 10));
            unit(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
        }
    }
    return out;
}

std::optional<std::size_t> utf8_length(std::string_view text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::size_t n = 0, i = 0;
    while (i < text.size()) {
        // Runs of ASCII, most of a save, are counted eight bytes at a time.
        std::uint64_t word;
        if (i + 8 <= text.size() && (std::memcpy(&word, text.data() + i, 8), (word & kHigh) == 0)) {
            i += 8;
            n += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            ++n;
            continue;
        }
        if (next_code_point(text, i) < 0) return std::nullopt;
        ++n;
    }
    return n;
}

} // namespace gs
