// The JSON reader on arbitrary bytes: read, print, read the print again and compare, copy.
#include "core/json/JSONObject.h"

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
            if (p.a->KeyAt(k) != p.b->KeyAt(k))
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

    JSONObject again = JSONObject::Parse(printed);
    if (printed != "null" && again.IsNull() && !node.IsNumber())
        Fail("the print does not read back", printed);
    CompareReadBack(node, again);

    JSONObject copy = node.Copy();
    if (copy.ToString() != again.ToString()) Fail("Copy differs from print and read", printed);

    // The accessors must cope with whatever was read.
    if (node.IsObject()) {
        (void)node.ToDictionary();
        for (int k = 0; k < node.Count(); ++k)
            (void)node.GetField(node.KeyAt(k));
    }
    for (int k = 0; k < node.Count(); ++k)
        if (const JSONObject* child = node[k]) (void)child->Text();
    (void)node.Text();

    // Changes made by code keep the print valid: a string from the input stored as code text.
    JSONObject made(JSONObject::Type::OBJECT);
    made.AddField(text, text);
    made.AddField("n", std::move(node)); // appended even when the input text is "n"
    JSONObject madeBack = JSONObject::Parse(made.ToString());
    if (!madeBack.IsObject() || madeBack.Count() != 2 || !madeBack[0]->IsString() ||
        madeBack[0]->Text() != text || madeBack.KeyAt(0) != made.KeyAt(0))
        Fail("a code-made string does not read back", made.ToString());
    return 0;
}
