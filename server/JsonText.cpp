#include "server/JsonText.h"

#include <array>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "server/Form.h"

namespace gs::jsontext {

namespace {

class Reader {
public:
    Reader(std::string_view s, int max_depth) : s_(s), max_depth_(max_depth) {}

    // Whether there was anything to skip.
    bool skip_blanks() {
        const std::size_t from = i_;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i_;
            } else if (c == '\xEF' && s_.substr(i_, 3) == "\xEF\xBB\xBF") { // U+FEFF
                i_ += 3;
            } else {
                break;
            }
        }
        return i_ != from;
    }

    bool at_end() const { return i_ == s_.size(); }
    std::size_t pos() const { return i_; }
    bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
    void advance() { ++i_; }

    // Reads a string starting at the opening quote; `out` gets its text between the quotes.
    bool string(std::string_view* out) {
        if (!peek('"')) return false;
        std::size_t start = ++i_;
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '"') {
                if (out) *out = s_.substr(start, i_ - start);
                ++i_;
                return true;
            }
            i_ += (c == '\\') ? 2 : 1;
        }
        return false;
    }

    bool value(int depth) {
        if (depth > max_depth_) return false;
        skip_blanks();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{') return object(depth + 1, nullptr);
        if (c == '[') return array(depth + 1);
        if (c == '"') return string(nullptr);
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        return literal();
    }

    // Reads an object at '{'; when `members` is given, collects its members; when `compact`
    // is, appends their compact text to it; `blanks` is set when it skips any between them.
    bool object(int depth, std::vector<Member>* members, std::string* compact = nullptr,
                bool* blanks = nullptr) {
        if (depth > max_depth_) return false;
        bool skipped = false;
        ++i_; // '{'
        skipped |= skip_blanks();
        if (peek('}')) {
            ++i_;
            if (blanks) *blanks = skipped;
            return true;
        }
        for (;;) {
            skipped |= skip_blanks();
            std::string_view key;
            if (!string(&key)) return false;
            skipped |= skip_blanks();
            if (!peek(':')) return false;
            ++i_;
            skipped |= skip_blanks();
            std::size_t vstart = i_;
            if (!value(depth)) return false;
            if (members) members->push_back({std::string(key), std::string(s_.substr(vstart, i_ - vstart))});
            if (compact) {
                if (compact->size() > 1) *compact += ',';
                *compact += '"';
                *compact += key;
                *compact += "\":";
                *compact += s_.substr(vstart, i_ - vstart);
            }
            skipped |= skip_blanks();
            if (peek(',')) {
                ++i_;
                continue;
            }
            if (peek('}')) {
                ++i_;
                if (blanks) *blanks = skipped;
                return true;
            }
            return false;
        }
    }

private:
    bool array(int depth) {
        if (depth > max_depth_) return false;
        ++i_; // '['
        skip_blanks();
        if (peek(']')) {
            ++i_;
            return true;
        }
        for (;;) {
            if (!value(depth)) return false;
            skip_blanks();
            if (peek(',')) {
                ++i_;
                continue;
            }
            if (peek(']')) {
                ++i_;
                return true;
            }
            return false;
        }
    }

    bool digits() {
        std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
            ++i_;
        return i_ > start;
    }

    bool number() {
        if (peek('-')) ++i_;
        if (!digits()) return false;
        if (peek('.')) {
            ++i_;
            if (!digits()) return false;
        }
        if (peek('e') || peek('E')) {
            ++i_;
            if (peek('+') || peek('-')) ++i_;
            if (!digits()) return false;
        }
        return true;
    }

    bool literal() {
        for (std::string_view word :
             {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
            if (s_.size() - i_ < word.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < word.size(); ++k) {
                char c = s_[i_ + k];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                if (c != word[k]) {
                    same = false;
                    break;
                }
            }
            if (same) {
                i_ += word.size();
                return true;
            }
        }
        return false;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int max_depth_;
};

} // namespace

bool is_null(std::string_view text) {
    // Told from its letters: reading a whole save to find it is no null costs megabytes.
    Reader r(text, 1);
    r.skip_blanks();
    const std::size_t start = r.pos();
    if (text.size() - start < 4) return false;
    for (std::size_t k = 0; k < 4; ++k) {
        char c = text[start + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != "null"[k]) return false;
    }
    Reader rest(text.substr(start + 4), 1);
    rest.skip_blanks();
    return rest.at_end();
}

bool is_value(std::string_view text, int max_depth) {
    if (!utf8_length(text)) return false;
    Reader r(text, max_depth);
    if (!r.value(0)) return false;
    r.skip_blanks();
    return r.at_end();
}

std::optional<std::vector<Member>> parse_object(std::string_view text, int max_depth) {
    if (!utf8_length(text)) return std::nullopt;
    Reader r(text, max_depth);
    r.skip_blanks();
    if (!r.peek('{')) return std::nullopt;
    std::vector<Member> members;
    if (!r.object(1, &members)) return std::nullopt;
    r.skip_blanks();
    if (!r.at_end()) return std::nullopt;
    return members;
}

std::optional<std::string> compact_object(std::string_view text, int max_depth) {
    if (!utf8_length(text)) return std::nullopt;
    Reader r(text, max_depth);
    r.skip_blanks();
    if (!r.peek('{')) return std::nullopt;
    std::string out;
    out.reserve(text.size() + 2);
    out += '{';
    if (!r.object(1, nullptr, &out)) return std::nullopt;
    r.skip_blanks();
    if (!r.at_end()) return std::nullopt;
    out += '}';
    return out;
}

namespace {

// The length of the UTF-8 character at `p` (its lead byte at 0x80 or past), 0 when it is not
// one; the rules of `utf8_length`.
int utf8_char(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    const std::ptrdiff_t left = end - p;
    auto cont = [&](int k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p[k] >= lo && p[k] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3) return 0;
        const bool second = c == 0xE0 ? cont(1, 0xA0) : c == 0xED ? cont(1, 0x80, 0x9F) : cont(1);
        return second && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4) return 0;
        const bool second = c == 0xF0 ? cont(1, 0x90) : c == 0xF4 ? cont(1, 0x80, 0x8F) : cont(1);
        return second && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// String bytes read without a second look: all but the quote, the backslash, NUL (the end of
// a std::string's buffer is one; a NUL inside a string is left to the full reader) and those of
// multi-byte characters.
constexpr auto kStringPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 1; c < 0x80; ++c)
        t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return t;
}();

// True when `text` is an object as a client sends a save: valid UTF-8, nothing around it and no
// blanks outside its strings. Then it is its own compact text. False says nothing: the text may
// still be readable, and the full reader decides. One pass with no calls: a save is megabytes.
bool compact_as_sent(const std::string& text, int max_depth) {
    constexpr int kMostLevels = 128;
    if (max_depth < 1 || max_depth > kMostLevels) return false;
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    if (p == end || *p != '{') return false;
    std::array<unsigned char, kMostLevels + 1> open{}; // the bracket of each level
    int level = 0;
    // Every branch reads at most up to `end`, which holds the buffer's NUL.
    auto past_string = [&] {
        ++p; // the opening quote
        for (;;) {
            while (kStringPlain[*p])
                ++p;
            if (*p == '"') break;
            if (*p == '\\') {
                // The escaped byte is skipped as the reader skips it; one that starts a
                // multi-byte character is checked with it.
                if (end - p < 2) return false;
                p += p[1] < 0x80 ? 2 : 1;
            } else {
                const int n = utf8_char(p, end);
                if (!n) return false;
                p += n;
            }
        }
        ++p;
        return true;
    };
    for (;;) {
        // At a container's first byte, or a value's.
        unsigned char c = *p;
        if (c == '{' || c == '[') {
            if (++level > max_depth) return false;
            open[static_cast<std::size_t>(level)] = c;
            ++p;
            if (*p == (c == '{' ? '}' : ']')) {
                ++p;
                --level;
            } else {
                if (c == '{') {
                    // The key, then its value.
                    if (*p != '"') return false;
                    goto key;
                }
                continue;
            }
        } else if (c == '"') {
            if (!past_string()) return false;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            if (c == '-') ++p;
            if (*p < '0' || *p > '9') return false;
            while (*p >= '0' && *p <= '9')
                ++p;
            if (*p == '.') {
                ++p;
                if (*p < '0' || *p > '9') return false;
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
            if (*p == 'e' || *p == 'E') {
                ++p;
                if (*p == '+' || *p == '-') ++p;
                if (*p < '0' || *p > '9') return false;
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
        } else {
            // true, false or null in any letter case, as the reader takes them.
            auto word = [&](const char* w, std::size_t n) {
                if (static_cast<std::size_t>(end - p) < n) return false;
                for (std::size_t k = 0; k < n; ++k)
                    if ((p[k] | 0x20) != static_cast<unsigned char>(w[k])) return false;
                p += n;
                return true;
            };
            if (!word("true", 4) && !word("false", 5) && !word("null", 4)) return false;
        }
        goto after_value;

    key:
        // At a key's opening quote; its value follows its colon.
        if (!past_string() || *p != ':') return false;
        ++p;
        continue;

    after_value:
        // After a value: the next one, or the end of its container.
        for (;;) {
            if (level == 0) return p == end;
            const unsigned char closer = open[static_cast<std::size_t>(level)] == '{' ? '}' : ']';
            if (*p == ',') {
                ++p;
                if (closer == '}') {
                    if (*p != '"') return false;
                    goto key;
                }
                break;
            }
            if (*p != closer) return false;
            ++p;
            --level;
        }
    }
}

} // namespace

std::optional<std::string> compact_object(std::string&& text, int max_depth) {
    // A client's save is compact already: then it is kept as it came, not copied.
    if (compact_as_sent(text, max_depth)) return std::move(text);
    bool blanks = false;
    {
        if (!utf8_length(text)) return std::nullopt;
        Reader r(text, max_depth);
        if (r.skip_blanks() || !r.peek('{')) return compact_object(std::string_view(text), max_depth);
        if (!r.object(1, nullptr, nullptr, &blanks)) return std::nullopt;
        if (!r.at_end()) return compact_object(std::string_view(text), max_depth);
    }
    if (blanks) return compact_object(std::string_view(text), max_depth);
    return std::move(text);
}

std::string build_object(const std::vector<Member>& members) {
    std::size_t size = 2;
    for (const Member& m : members)
        size += m.key.size() + m.value.size() + 4;
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (const Member& m : members) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += m.key;
        out += "\":";
        out += m.value;
    }
    out += '}';
    return out;
}

std::vector<Member> merge(std::vector<Member> base, const std::vector<Member>& changes) {
    std::unordered_map<std::string_view, std::size_t> first; // key -> its first index in base
    first.reserve(base.size());
    for (std::size_t i = 0; i < base.size(); ++i)
        first.emplace(base[i].key, i);
    std::unordered_set<std::string_view> seen; // change keys already applied
    seen.reserve(changes.size());
    std::vector<char> replaced(base.size(), 0); // by first index: its later duplicates go
    std::vector<Member> appended;
    for (const Member& c : changes) {
        if (!seen.insert(c.key).second) continue;
        auto it = first.find(c.key);
        if (it != first.end()) {
            base[it->second].value = c.value;
            replaced[it->second] = 1;
        } else {
            appended.push_back(c);
        }
    }
    // Decided before any member moves: the map's keys look into the members.
    std::vector<char> keep(base.size(), 1);
    for (std::size_t i = 0; i < base.size(); ++i) {
        const std::size_t f = first.find(base[i].key)->second;
        if (f != i && replaced[f]) keep[i] = 0;
    }
    std::vector<Member> out;
    out.reserve(base.size() + appended.size());
    for (std::size_t i = 0; i < base.size(); ++i)
        if (keep[i]) out.push_back(std::move(base[i]));
    for (Member& m : appended)
        out.push_back(std::move(m));
    return out;
}

const Member* find(const std::vector<Member>& members, std::string_view key) {
    for (const Member& m : members)
        if (m.key == key) return &m;
    return nullptr;
}

bool within(std::string_view text, int max_depth, std::size_t max_values) {
    int depth = 0;
    std::size_t values = 0;
    bool in_string = false, value_open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            [[fallthrough]];
        default:
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':') break;
            if (!value_open) {
                value_open = true;
                if (++values > max_values) return false;
            }
            break;
        case '[':
        case '{':
            if (++depth > max_depth) return false;
            if (++values > max_values) return false;
            value_open = false;
            break;
        case ']':
        case '}':
            --depth;
            value_open = true;
            break;
        case ',':
            value_open = false;
            break;
        }
    }
    return true;
}

} // namespace gs::jsontext
