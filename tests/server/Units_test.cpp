// The pieces under the routes: the player data text, form decoding, the clock's dates and the settings.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Form.h"
#include "server/JsonText.h"

namespace {

using namespace gs;

// The parser keeps duplicates and source order, so the two members named a and the b and c between
// and after them make four. Removing duplicates is left to merge, checked at the end of the test.
TEST(JsonText, ReadsLenientlyAndMergesByFirstKey) {
    auto m = jsontext::parse_object(" {\"a\" : \"x\ty\\q\", \"b\":TRUE,\"a\":2,\"c\":[1.5e+3,{}]} ");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->size(), 4u);
    // A value is the raw text of the member, quotes included. The bare tab and the unknown escape
    // \q pass through untouched, which strict JSON would refuse.
    EXPECT_EQ((*m)[0].value, "\"x\ty\\q\"");
    EXPECT_FALSE(jsontext::parse_object("{\"a\":}"));
    EXPECT_FALSE(jsontext::parse_object("[1]"));
    EXPECT_FALSE(jsontext::parse_object("{\"a\":\"open}"));
    EXPECT_TRUE(jsontext::is_null(" NULL "));
    EXPECT_FALSE(jsontext::is_null("nullx"));
    // Letter case, surrounding white space and a byte order mark on either side do not matter, but
    // the word must be there once and alone.
    for (const char* yes : {"null", "\xEF\xBB\xBF NuLL\r\n", "\tNULL\xEF\xBB\xBF"})
        EXPECT_TRUE(jsontext::is_null(yes)) << yes;
    for (const char* no : {"", "nul", "null null", "\"null\"", "{\"a\":null}", "nulL,"})
        EXPECT_FALSE(jsontext::is_null(no)) << no;

    auto changes = jsontext::parse_object(R"({"a":"new","d":"4","a":"ignored"})");
    // For a repeated name the first value given in the changes wins, so a becomes "new" and not
    // "ignored". It takes the place of the first a, the second a of the base text is dropped, and
    // the unknown d goes to the end.
    EXPECT_EQ(jsontext::build_object(jsontext::merge(*m, *changes)),
              R"({"a":"new","b":TRUE,"c":[1.5e+3,{}],"d":"4"})");
}

// The one-pass compact text of a whole save must be what reading and rebuilding it gives,
// refusals included.
TEST(JsonText, CompactsAnObjectAsReadingAndRebuildingItDoes) {
    // Both accepted and refused texts are listed: repeated names, a byte order mark, raw
    // multi-byte names, bytes that are not UTF-8, trailing text and nesting too deep. A repeated
    // name must survive compacting, since build_object alone does not merge.
    const std::vector<std::string> texts = {
        " { \"a\" : 1 , \"b\":[ 1, {\"c\" : \"x y\"} ],\"a\":\"dup\\\"\" } ",
        "{}",
        " \xEF\xBB\xBF{\"k\":NULL}\n",
        "{\"h\xed\x95\x9c\":\"\xf0\x9f\x98\x80\"}",
        "{\"a\":}",
        "{\"a\":1}x",
        "[1]",
        "{\"bad\":\"\xff\"}",
        "{\"deep\":" + std::string(200, '[') + std::string(200, ']') + "}",
        "{\"a\":1,\"b\":[1, {\"c\" : 2}],\"a\":\"x\"}",
        "{\"a\":1} ",
        "{\"a\":1}}",
        "{\"a\":1,}",
        "{\"a\":\"\xEF\xBB\xBF\"}",
    };
    for (const std::string& t : texts) {
        auto members = jsontext::parse_object(t);
        auto compact = jsontext::compact_object(t);
        // Both sides must agree on refusal before either is dereferenced; a mismatch ends the test
        // here.
        ASSERT_EQ(members.has_value(), compact.has_value()) << t;
        if (members) {
            EXPECT_EQ(*compact, jsontext::build_object(*members)) << t;
        }
        // The temporary string selects the overload that may reuse its buffer, while the call
        // above leaves t alone. Comparing the optionals also covers the refused texts, where both
        // are empty.
        EXPECT_EQ(jsontext::compact_object(std::string(t)), compact) << "kept in its own buffer: " << t;
    }
}

// A save sent compact is taken as it is after one quick pass; whatever that pass cannot vouch for
// goes to the full reader. Every byte of a compact object changed, cut short or doubled must be
// judged as the full reader judges it.
TEST(JsonText, ACompactSaveIsJudgedAsTheFullReaderJudgesIt) {
    // The seed has no white space between tokens and packs in the awkward cases: escaped quotes
    // and backslashes, numbers with exponents, literals in mixed case, two, three and four byte
    // characters, a backslash before a multi-byte character and raw control bytes in a string.
    const std::string seed =
        "{\"a\":\"x\\\"y\\\\\",\"B\":[1,-2.5e+3,0.5E-1,{\"c\":null},[],{}],\"t\":TRUE,"
        "\"f\":fAlse,\"h\xed\x95\x9c\":\"\xf0\x9f\x98\x80\xc3\xa9\xef\xbb\xbf\",\"z\":\"\\\xc3\xa9\","
        "\"n\":[[[{\"d\":\"\"}]]],\"raw\":\"\t\x01\"}";
    // Structural characters, number parts and bytes at the edges of the UTF-8 ranges. The zero
    // byte is appended separately because a string built from a literal stops at the first zero.
    const std::string bytes =
        std::string("\"\\{}[],: \t0-+e.EnNa\x01\x7f\x80\xbf\xc0\xc1\xc2\xc3\xe0\xed\xef\xf0\xf4\xf5\xff") +
        std::string(1, '\0');
    // The argument type picks the path: a string_view goes to the full reader, an owned string to
    // the quick pass. The result is the full reader's verdict, so callers can count or check
    // acceptance.
    auto judged_alike = [](const std::string& t, int depth) {
        const auto full = jsontext::compact_object(std::string_view(t), depth);
        const auto kept = jsontext::compact_object(std::string(t), depth);
        EXPECT_EQ(kept, full) << "depth " << depth << ": " << t;
        return full.has_value();
    };
    ASSERT_TRUE(judged_alike(seed, jsontext::kMaxDepth));
    // Counts the accepted variants, because a loop in which both paths refused everything would
    // also agree and prove nothing.
    int accepted = 0;
    for (std::size_t at = 0; at < seed.size(); ++at) {
        for (char b : bytes) {
            std::string changed = seed;
            changed[at] = b;
            accepted += judged_alike(changed, jsontext::kMaxDepth);
            std::string inserted = seed;
            inserted.insert(at, 1, b);
            accepted += judged_alike(inserted, jsontext::kMaxDepth);
        }
        // The first call keeps only the bytes before this position, starting from the empty text;
        // the second removes just this byte.
        judged_alike(seed.substr(0, at), jsontext::kMaxDepth);
        judged_alike(seed.substr(0, at) + seed.substr(at + 1), jsontext::kMaxDepth);
    }
    // Some of those are still objects (a digit for a digit, a letter inside a string).
    EXPECT_GT(accepted, 100);
    // The nesting limit holds at its edge: the seed nests five levels deep.
    for (int depth : {0, 1, 4, 5, 6, 200})
        EXPECT_EQ(judged_alike(seed, depth), depth >= 5) << depth;
    // The outer object counts as a level too: with 101 arrays the depth is 102 and is refused,
    // with 99 it is 100 and is accepted.
    EXPECT_FALSE(
        judged_alike("{\"d\":" + std::string(101, '[') + std::string(101, ']') + "}", jsontext::kMaxDepth));
    EXPECT_TRUE(
        judged_alike("{\"d\":" + std::string(99, '[') + std::string(99, ']') + "}", jsontext::kMaxDepth));
}

// A save's field is megabytes and is measured and checked several bytes at a time: the escapes
// and the multi-byte characters may fall anywhere in a word, and a limit is exact.
TEST(Form, LongValuesAreMeasuredAndDecodedByteForByte) {
    // Moving the insertion point through 24 positions puts the seven special bytes at every offset
    // of an eight byte word, three times over.
    for (std::size_t at = 0; at < 24; ++at) {
        std::string plain(40, 'v');
        // The value is now 47 bytes: 40 letters, a percent sign, one three byte character and the
        // three characters that have a meaning of their own in a form.
        plain.insert(at, "%\xed\x95\x9c&=+");
        std::string escaped;
        for (unsigned char ch : plain) {
            // Room for the percent sign, two hex digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            escaped += std::isalnum(ch) ? std::string(1, static_cast<char>(ch)) : std::string(hex);
        }
        // The limit applies to the decoded length: the escaped text is 61 bytes, yet a limit of 47
        // accepts it and 46 does not.
        for (std::size_t limit : {plain.size(), plain.size() - 1}) {
            FormLimits limits;
            limits.value_bytes = [&](std::string_view) { return limit; };
            Fields f;
            const FormResult got = read_urlencoded("v=" + escaped, f, limits);
            EXPECT_EQ(got, limit == plain.size() ? FormResult::Ok : FormResult::TooLarge)
                << at << " " << limit;
            if (got == FormResult::Ok) {
                EXPECT_EQ(f["v"], plain) << at;
            }
        }
        EXPECT_EQ(decode_escaped_json(escaped), plain) << at;
        // A long value is decoded into the body's own buffer; the fields around it read the same.
        std::string body = "a=1&v=" + escaped + std::string(70000, 'x') + "&v=dup&b=%41";
        Fields owned;
        ASSERT_EQ(read_urlencoded_in_place(body, owned, {}), FormResult::Ok);
        // The later v=dup is ignored, as the first value of a repeated field counts.
        EXPECT_EQ(owned["v"], plain + std::string(70000, 'x')) << at;
        EXPECT_EQ(owned["a"], "1");
        EXPECT_EQ(owned["b"], "A");
        // The separator cuts the escape after one digit; the decoder must not read across it into
        // the next field.
        std::string broken_body = "v=" + std::string(70000, 'x') + "%4&b=1";
        EXPECT_EQ(read_urlencoded_in_place(broken_body, owned, {}), FormResult::Malformed);
        std::string twice = escaped;
        ASSERT_TRUE(decode_escaped_json_in_place(twice));
        EXPECT_EQ(twice, plain);
        // The three byte character counts as one, so 47 bytes give a length of 45.
        EXPECT_EQ(utf8_length(plain), plain.size() - 2) << at;
        std::string broken = plain;
        // This overwrites the lead byte of the three byte character, since the percent sign sits
        // at the insertion point itself.
        broken[at + 1] = '\xff';
        EXPECT_FALSE(utf8_length(broken)) << at;
        // The text ends in a plain v, as the insertion point never reaches the end, so dropping it
        // removes no part of an escape. The half escape put there must be refused.
        EXPECT_FALSE(decode_escaped_json(escaped.substr(0, escaped.size() - 1) + "%4")) << at;
    }
}

TEST(Form, DecodesFormsAndEscapes) {
    Fields f;
    ASSERT_TRUE(parse_urlencoded("a=1+2&b=%7B%22k%22%7D&a=dup&empty=", f));
    EXPECT_EQ(f["a"], "1 2");
    EXPECT_EQ(f["b"], "{\"k\"}");
    EXPECT_EQ(f["empty"], "");
    EXPECT_FALSE(parse_urlencoded("a=%G1", f));
    EXPECT_FALSE(parse_urlencoded("a=%4", f));
    // With false as the second argument a plus stays a plus; the refusal comes from the lone
    // percent sign at the end.
    EXPECT_FALSE(percent_decode("%41+%2b%", false));
    EXPECT_EQ(percent_decode("%41+%2b", false).value_or(""), "A++");
    EXPECT_EQ(*decode_escaped_json("%7B%22a%22%3A%22b%20c%22%7D"), "{\"a\":\"b c\"}");
    // Text that is already JSON comes back unchanged, even though its percent sign is not followed
    // by hex digits.
    EXPECT_EQ(*decode_escaped_json("{\"a\":\"100%\"}"), "{\"a\":\"100%\"}");
    // A character above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
    // upper and lower ten bits give d83d and de00.
    EXPECT_EQ(escape_non_ascii("a\xed\x95\x9c\xf0\x9f\x98\x80"), "a\\ud55c\\ud83d\\ude00");
    EXPECT_EQ(utf8_length("\xed\x95\x9cz"), 2u);
    EXPECT_FALSE(utf8_length("\xff"));

    EXPECT_EQ(multipart_boundary("Multipart/Form-Data; charset=utf-8; boundary=\"a b\"").value_or(""), "a b");
    EXPECT_FALSE(multipart_boundary("application/x-www-form-urlencoded; boundary=x"));
    Fields parts;
    // Text before the first boundary is skipped, and name is found although filename, which ends
    // in the same word, comes first. Only the line break right before the closing boundary is
    // removed; the one inside the value stays.
    EXPECT_EQ(
        read_multipart("preamble\r\n--b\r\nContent-Disposition: form-data; filename=\"f\"; name=\"x\"\r\n\r\n"
                       "1\r\n2\r\n--b--\r\n",
                       "b", parts, {}),
        FormResult::Ok);
    EXPECT_EQ(parts["x"], "1\r\n2");
    // A part with no closing boundary is refused, not taken up to the end of the body.
    EXPECT_EQ(read_multipart("--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nopen", "b", parts, {}),
              FormResult::Malformed);
}

// What reading a form and then decoding the save's field again gives: the reference for the
// one pass through both escapes.
struct TwoPasses {
    FormResult form;
    Fields fields;
    // These two and the text below are filled only when the form itself was read. once_utf8 speaks
    // of the text after the first decoding, second_ok of the second decoding.
    bool once_utf8 = false, second_ok = false;
    std::string twice;
};

TwoPasses DecodeInTwoPasses(const std::string& body) {
    TwoPasses r;
    r.form = read_urlencoded(body, r.fields, {});
    if (r.form != FormResult::Ok) return r;
    r.once_utf8 = utf8_length(r.fields["userdata"]).has_value();
    // Decoding works on a copy, so fields keeps the value decoded once, which is what a fallback
    // from the single pass is compared with.
    r.twice = r.fields["userdata"];
    r.second_ok = decode_escaped_json_in_place(r.twice);
    return r;
}

// Whether the field was decoded in one pass.
bool ExpectOnePassAsTwo(const std::string& body, const std::string& what) {
    const TwoPasses ref = DecodeInTwoPasses(body);
    // Reading in place overwrites its input, so it gets a copy.
    std::string own = body;
    Fields f;
    TwiceEscaped twice{"userdata"};
    const FormResult got = read_urlencoded_in_place(own, f, {}, &twice);
    EXPECT_EQ(got, ref.form) << what;
    if (got != FormResult::Ok || ref.form != FormResult::Ok) return false;
    for (const auto& [name, value] : ref.fields)
        if (name != "userdata") {
            EXPECT_EQ(f[name], value) << what << " " << name;
        }
    // When the single pass was declined, the field must hold the value decoded once, ready for the
    // caller to decode again.
    if (!twice.decoded) {
        EXPECT_EQ(f["userdata"], ref.fields.at("userdata")) << what;
        return false;
    }
    EXPECT_EQ(twice.once_utf8, ref.once_utf8) << what;
    EXPECT_EQ(twice.broken, !ref.second_ok) << what;
    // After a broken second escape the field's content is not compared, only the verdict.
    if (!twice.broken) {
        EXPECT_EQ(f["userdata"], ref.twice) << what;
    }
    return true;
}

// A whole save is decoded through both of its escapes in one pass, which must answer as
// decoding once, checking the UTF-8 of that and decoding again do, refusals included.
TEST(Form, ASaveEscapedTwiceReadsInOnePassAsInTwo) {
    // Applied twice, an opening brace becomes %7B and then %257B, because the percent sign is
    // escaped again.
    auto escape = [](const std::string& s) {
        std::string out;
        for (unsigned char ch : s) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += std::isalnum(ch) ? std::string(1, static_cast<char>(ch)) : std::string(hex);
        }
        return out;
    };
    const std::string pad(66000, 'x'); // long enough to be decoded in the body's own buffer
    const std::vector<std::string> values = {
        escape(escape("{\"a\":\"b c+d\",\"e\":[1,\"\xc3\xa9\xed\x95\x9c\xf0\x9f\x98\x80\"]}")),
        "%2525",
        "%25%34%31",
        "%2B",
        "+",
        "%252B",
        "%25+",
        "a%25",
        "%252",
        "%25G1",
        "%25%2541",
        "%25G1%ZZ",
        "%G",
        "%4",
        "%254",
        "+%7B%22a%22%3A1%7D",
        "%0A%5B",
        "%20%257B",
        "%25FF",
        "\xc3\xa9",
        "\xc3",
        "%C3%2541",
        "%C3%2541%A9",
        "%C3%A9%25C3%25A9",
        "%E2%82",
        "%EF%BB%BF%257B",
        "",
    };
    for (const std::string& v : values) {
        ExpectOnePassAsTwo("a=1&userdata=" + v + pad + "&b=%41&userdata=dup", v);
        ExpectOnePassAsTwo("userdata=" + pad + v, "at the end: " + v);
        // The length of the field itself decides, not that of the body: the padding sits in
        // another field here, so the single pass must be declined.
        EXPECT_FALSE(ExpectOnePassAsTwo("userdata=" + v + "&b=" + pad, "short: " + v));
    }
    EXPECT_TRUE(ExpectOnePassAsTwo("userdata=" + values[0] + pad, "a save"));
    // One decoding already yields an opening brace, so there is no second escape to undo and the
    // single pass must step back.
    EXPECT_FALSE(ExpectOnePassAsTwo("userdata=%7B" + pad + "%7D", "JSON escaped once"));
    // The first value counts even when a later one with the same name is long enough.
    EXPECT_FALSE(ExpectOnePassAsTwo("userdata=%257B&userdata=" + pad, "a short first value"));
    // Every lead byte with continuation bytes at the edges of the ranges, once decoded.
    for (int lead : {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3,
                     0xF4, 0xF5, 0xF8, 0xFF})
        for (int next : {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0})
            for (const char* tail : {"", "%80", "%80%80", "%2541"}) {
                // Two escapes take six characters and the closing zero a seventh.
                char bytes[8];
                std::snprintf(bytes, sizeof bytes, "%%%02X%%%02X", lead, next);
                ExpectOnePassAsTwo("userdata=" + pad + bytes + tail, std::string(bytes) + tail);
            }
}

// The zone is given in minutes, so 540 is nine hours ahead of UTC and second 0 reads as 09:00.
TEST(Clock, WritesAndReadsDatesInItsZone) {
    Clock kst(540);
    EXPECT_EQ(kst.date_time(0), "1970-01-01 09:00:00");
    EXPECT_EQ(*kst.parse("1970-01-01 09:00:00"), 0);
    EXPECT_EQ(*kst.parse("2024-2-29"), *kst.parse("2024-02-29 00:00:00"));
    // With true, a date without a time means its last second, 86399 seconds after midnight;
    // without it, midnight.
    EXPECT_EQ(*kst.parse("2024-02-29", true) - *kst.parse("2024-02-29"), 86399);
    EXPECT_FALSE(kst.parse("2023-02-29"));
    EXPECT_FALSE(kst.parse("2024-01-01 24:00:00"));
    kst.set_offset(-100);
    // The two now() calls may fall on either side of a second's turn, so the difference is bounded
    // by 102 instead of compared with exactly 100.
    EXPECT_LT(Clock(540).now() - kst.now(), 102);
}

TEST(Config, FlagsWinOverEnvironment) {
    // A lookup handed in as a function keeps the test independent of the real environment; an
    // unset name gives nullopt.
    auto env = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "GAME_SERVER_PORT") return "9000";
        if (std::string(name) == "GAME_SERVER_DB") return "/tmp/x.db";
        return std::nullopt;
    };
    std::string error;
    auto c = parse_config({"--port", "0", "--closed"}, env, error);
    ASSERT_TRUE(c) << error;
    // Port 0 is a valid value and must override the 9000 from the environment, not be mistaken for
    // an absent flag.
    EXPECT_EQ(c->port, 0);
    EXPECT_EQ(c->db_path, "/tmp/x.db");
    EXPECT_EQ(c->android_open, "0");
    // With neither flags nor an environment lookup the built-in defaults remain.
    EXPECT_EQ(parse_config({}, nullptr, error)->port, 8893);
    EXPECT_FALSE(parse_config({"--port", "70000"}, nullptr, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(parse_config({"--bogus"}, nullptr, error));
    // A value may follow its flag as the next argument or after an equals sign.
    auto limits = parse_config({"--request-timeout", "2", "--max-per-address=3"}, nullptr, error);
    ASSERT_TRUE(limits) << error;
    EXPECT_EQ(limits->request_timeout_seconds, 2);
    EXPECT_EQ(limits->max_per_address, 3);
    EXPECT_FALSE(parse_config({"--request-timeout", "0"}, nullptr, error));
}

} // namespace
