// The JSON reader on arbitrary bytes: read, print (always valid JSON), read the print again and
// compare, copy, look up every key.
#include "core/json/JSONObject.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Raradivav::JSON::JSONObject;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "json_fuzz: %s\n%s\n", what, detail.substr(0, 2000).c_str());
    std::abort();
}

// A strict check of the JSON grammar, without recursion. Bytes past ASCII are taken as they are:
// the node keeps text bytes it is given.
class StrictChecker {
public:
    explicit StrictChecker(std::string_view text) : mP(text.data()), mEnd(text.data() + text.size()) {}
    bool Valid() {
        std::vector<char> open; // the closer each open container waits for
        Blanks();
        for (;;) {
            if (!Value(open)) return false;
            for (;;) {
                Blanks();
                if (open.empty()) return mP == mEnd;
                if (mP == mEnd) return false;
                if (*mP == open.back()) {
                    ++mP;
                    open.pop_back();
                    continue;
                }
                if (*mP++ != ',') return false;
                Blanks();
                if (open.back() == '}' && !Key()) return false;
                break;
            }
        }
    }

private:
    void Blanks() {
        while (mP < mEnd && (*mP == ' ' || *mP == '\t' || *mP == '\n' || *mP == '\r'))
            ++mP;
    }
    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(mEnd - mP) < word.size() || std::string_view(mP, word.size()) != word)
            return false;
        mP += word.size();
        return true;
    }
    bool String() {
        if (mP == mEnd || *mP++ != '"') return false;
        while (mP < mEnd && *mP != '"') {
            const unsigned char c = static_cast<unsigned char>(*mP++);
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (mP == mEnd) return false;
            const char e = *mP++;
            if (e == 'u') {
                for (int k = 0; k < 4; ++k, ++mP)
                    if (mP == mEnd || !std::isxdigit(static_cast<unsigned char>(*mP))) return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        if (mP == mEnd) return false;
        ++mP;
        return true;
    }
    bool Key() {
        if (!String()) return false;
        Blanks();
        if (mP == mEnd || *mP++ != ':') return false;
        Blanks();
        return true;
    }
    bool Number() {
        auto digits = [&] {
            const char* start = mP;
            while (mP < mEnd && std::isdigit(static_cast<unsigned char>(*mP)))
                ++mP;
            return mP > start;
        };
        if (mP < mEnd && *mP == '-') ++mP;
        if (mP < mEnd && *mP == '0')
            ++mP;
        else if (!digits())
            return false;
        if (mP < mEnd && *mP == '.' && (++mP, !digits())) return false;
        if (mP < mEnd && (*mP == 'e' || *mP == 'E')) {
            ++mP;
            if (mP < mEnd && (*mP == '+' || *mP == '-')) ++mP;
            if (!digits()) return false;
        }
        return true;
    }
    // One value; an opened container is entered (its first member read up to its value).
    bool Value(std::vector<char>& open) {
        for (;;) {
            if (mP == mEnd) return false;
            if (*mP == '[' || *mP == '{') {
                const char closer = *mP == '[' ? ']' : '}';
                ++mP;
                Blanks();
                if (mP < mEnd && *mP == closer) {
                    ++mP;
                    return true;
                }
                open.push_back(closer);
                if (closer == '}' && !Key()) return false;
                continue;
            }
            if (*mP == '"') return String();
            if (*mP == 't') return Literal("true");
            if (*mP == 'f') return Literal("false");
            if (*mP == 'n') return Literal("null");
            return Number();
        }
    }

    const char* mP;
    const char* const mEnd;
};

// What reading the print of one scalar gives: the same print, except a float's text, which is
// read again under the number rules (an integral float comes back as an integer, exponent form
// without "." as null, and seven digits may land on a neighbouring float).
std::string ExpectedScalarPrint(const JSONObject& node) {
    if (node.IsNumber() && !node.useInt()) return JSONObject::Parse(node.ToString()).ToString();
    return node.ToString();
}

// The tree read back from a print must match the original down to the print limit.
void CompareReadBack(const JSONObject& original, const JSONObject& readBack) {
    struct Pair {
        const JSONObject* a;
        const JSONObject* b;
        int depth;
    };
    std::vector<Pair> pending{{&original, &readBack, 0}};
    while (!pending.empty()) {
        const Pair p = pending.back();
        pending.pop_back();
        const bool container = p.a->IsArray() || p.a->IsObject();
        if (!container) {
            const std::string expected = ExpectedScalarPrint(*p.a);
            const std::string got = p.b->ToString();
            if (expected != got) Fail("scalar differs after a print and read", expected + " vs " + got);
            continue;
        }
        if (p.a->type() != p.b->type()) Fail("kind differs after a print and read", p.a->ToString());
        if (p.depth == JSONObject::kMaxPrintDepth) {
            if (p.b->Count() != 0) Fail("levels past the print limit came back", p.b->ToString());
            continue;
        }
        if (p.a->Count() != p.b->Count()) Fail("count differs after a print and read", p.a->ToString());
        for (int k = 0; k < p.a->Count(); ++k) {
            if (p.a->KeyText(k) != p.b->KeyText(k))
                Fail("key differs after a print and read", std::string(p.a->KeyAt(k)));
            pending.push_back({(*p.a)[k], (*p.b)[k], p.depth + 1});
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JSONObject node = JSONObject::Parse(text);
    const std::string printed = node.ToString();
    if (!StrictChecker(printed).Valid()) Fail("the print is not valid JSON", printed);

    JSONObject again = JSONObject::Parse(printed);
    if (printed != "null" && again.IsNull() && !node.IsNumber())
        Fail("the print does not read back", printed);
    CompareReadBack(node, again);

    JSONObject copy = node.Copy();
    if (copy.ToString() != again.ToString()) Fail("Copy differs from print and read", printed);

    // The accessors must cope with whatever was read.
    if (node.IsObject()) {
        (void)node.ToDictionary();
        // A key read back reaches the first member that has it, on small and indexed objects.
        for (int k = 0; k < node.Count(); ++k) {
            const std::string key = node.KeyText(k);
            const JSONObject* found = node.GetField(key);
            int first = 0;
            while (node.KeyText(first) != key)
                ++first;
            if (found != node[first]) Fail("a key read back does not reach its member", key);
        }
    }
    for (int k = 0; k < node.Count(); ++k)
        if (const JSONObject* child = node[k]) (void)child->Text();
    (void)node.Text();

    // Changes made by code keep the print valid: a string from the input stored as code text.
    JSONObject made(JSONObject::Type::OBJECT);
    made.AddField(text, text);
    made.AddField("n", std::move(node)); // appended even when the input text is "n"
    JSONObject madeBack = JSONObject::Parse(made.ToString());
    if (!StrictChecker(made.ToString()).Valid()) Fail("a code-made print is not valid JSON", made.ToString());
    if (!madeBack.IsObject() || madeBack.Count() != 2 || !madeBack[0]->IsString() ||
        madeBack[0]->Text() != text || madeBack.KeyAt(0) != made.KeyAt(0) || madeBack.KeyText(0) != text)
        Fail("a code-made string does not read back", made.ToString());
    return 0;
}
