/*
 * Exercises the JSON node, a tree that Parse builds from text and ToString prints compactly.
 * Strings and keys are stored in escaped form: str and KeyAt give that form, Text and KeyText the
 * decoded one, and names passed in by code are plain text. Reading is lenient, but text with a
 * broken structure gives one Null node instead of part of a tree. The later tests stress what
 * callers rely on without seeing it: very deep trees, the key index of large objects, and parts
 * that outlive the document or thread they came from.
 */
#include "core/json/JSONObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

using Raradivav::JSON::JSONObject;
using Raradivav::JSON::StringMap;
using Type = JSONObject::Type;

namespace {

// Comparing the print as well as the kind shows that the value was read, not just its type
// recognised.
struct ReadCase {
    const char* text;
    Type type;
    const char* printed; // the compact print of what was read
};

// The number counts brackets: Nested(3) is [[[]]], whose innermost array is empty and lies at
// level 2 when the top is level 0.
std::string Nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// A second parser judges the output, so a mistake shared by this reader and this printer cannot
// hide.
bool IsValidJson(const std::string& text) {
    return nlohmann::json::accept(text);
}

// Builds levels nested arrays by code, without reading text.
JSONObject NestedByCode(int levels) {
    JSONObject root(Type::ARRAY);
    JSONObject* tip = &root;
    // The root is already the first level, so the loop adds levels - 1 more. Each array gets one
    // child, which is why index 0 is the one just added and becomes the new tip.
    for (int k = 1; k < levels; ++k) {
        tip->Add(JSONObject(Type::ARRAY));
        tip = (*tip)[0];
    }
    return root;
}

} // namespace

// ---- Reading

TEST(JSONObject, ReadsEachKind) {
    const std::vector<ReadCase> cases = {
        {"null", Type::Null, "null"},    {"\"abc\"", Type::STRING, "\"abc\""},
        {"12", Type::NUMBER, "12"},      {"{\"a\":1}", Type::OBJECT, "{\"a\":1}"},
        {"[1,2]", Type::ARRAY, "[1,2]"}, {"true", Type::BOOL, "true"},
        {"false", Type::BOOL, "false"},
    };
    for (const ReadCase& c : cases) {
        JSONObject node = JSONObject::Parse(c.text);
        EXPECT_EQ(node.type(), c.type) << c.text;
        EXPECT_EQ(node.ToString(), c.printed) << c.text;
    }
}

TEST(JSONObject, KindNumbersAreTheGames) {
    // The numbers are part of what callers see, so a new kind may only go after the last one; put
    // in between, it would shift those that follow.
    EXPECT_EQ(static_cast<int>(Type::Null), 0);
    EXPECT_EQ(static_cast<int>(Type::STRING), 1);
    EXPECT_EQ(static_cast<int>(Type::NUMBER), 2);
    EXPECT_EQ(static_cast<int>(Type::OBJECT), 3);
    EXPECT_EQ(static_cast<int>(Type::ARRAY), 4);
    EXPECT_EQ(static_cast<int>(Type::BOOL), 5);
    EXPECT_EQ(static_cast<int>(Type::BAKED), 6);
}

TEST(JSONObject, TrimsSurroundingBlanks) {
    // The bytes EF BB BF, a byte order mark, count as a blank at either end of the text and
    // between members.
    const std::vector<ReadCase> cases = {
        {" \r\n\t[1] \r\n\t", Type::ARRAY, "[1]"},
        {"\xEF\xBB\xBF{\"a\":\"b\"}", Type::OBJECT, "{\"a\":\"b\"}"},
        {"{\"a\":\"b\"}\xEF\xBB\xBF", Type::OBJECT, "{\"a\":\"b\"}"},
        {"\xEF\xBB\xBF 7 \xEF\xBB\xBF", Type::NUMBER, "7"},
        {"[ 1 ,\xEF\xBB\xBF 2 ]", Type::ARRAY, "[1,2]"},
        {"\t\"x\"\n", Type::STRING, "\"x\""},
    };
    for (const ReadCase& c : cases) {
        JSONObject node = JSONObject::Parse(c.text);
        EXPECT_EQ(node.type(), c.type) << c.text;
        EXPECT_EQ(node.ToString(), c.printed) << c.text;
    }
}

TEST(JSONObject, ReadsLiteralsInAnyLetterCase) {
    const std::vector<ReadCase> cases = {
        {"TRUE", Type::BOOL, "true"},
        {"True", Type::BOOL, "true"},
        {"fAlSe", Type::BOOL, "false"},
        {"NULL", Type::Null, "null"},
        {"Null", Type::Null, "null"},
        {"[TRUE,False,nULL]", Type::ARRAY, "[true,false,null]"},
        {"{\"a\":TrUe}", Type::OBJECT, "{\"a\":true}"},
    };
    // The letter case of a literal is not kept: whatever the input, the print is in lower case.
    for (const ReadCase& c : cases) {
        JSONObject node = JSONObject::Parse(c.text);
        EXPECT_EQ(node.type(), c.type) << c.text;
        EXPECT_EQ(node.ToString(), c.printed) << c.text;
    }
    EXPECT_TRUE(JSONObject::Parse("TRUE").b());
    EXPECT_FALSE(JSONObject::Parse("False").b());
}

TEST(JSONObject, KeepsStringTextRaw) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"("plain")", "plain"},          {R"("a\"b")", R"(a\"b)"}, {R"("line\nbreak")", R"(line\nbreak)"},
        {R"("\u00e9\\")", R"(\u00e9\\)"}, {R"("\/")", R"(\/)"},     {"\"\"", ""},
    };
    for (const auto& [text, raw] : cases) {
        JSONObject node = JSONObject::Parse(text);
        ASSERT_TRUE(node.IsString()) << text;
        EXPECT_EQ(node.str(), raw) << text;
        EXPECT_EQ(node.ToString(), text) << "a read string prints back unchanged";
    }
}

TEST(JSONObject, KeepsKeysRaw) {
    JSONObject node = JSONObject::Parse(R"({"a\"b":1,"c\\d":2})");
    EXPECT_EQ(node.KeyAt(0), R"(a\"b)");
    EXPECT_EQ(node.KeyAt(1), R"(c\\d)");
    EXPECT_EQ(node.ToString(), R"({"a\"b":1,"c\\d":2})");
}

TEST(JSONObject, ReadsIntegersAsFloatAndInteger) {
    struct Case {
        const char* text;
        std::int64_t i;
        float n;
    };
    // i is exact while n is the nearest float: floats near 123456789 lie 8 apart, so n becomes
    // 123456792. A leading plus sign and leading zeros are accepted although strict JSON forbids
    // them.
    const std::vector<Case> cases = {
        {"0", 0, 0.0f},
        {"12", 12, 12.0f},
        {"-7", -7, -7.0f},
        {"+5", 5, 5.0f},
        {"007", 7, 7.0f},
        {"123456789", 123456789, 123456792.0f},
        {"9223372036854775807", 9223372036854775807LL, 9.223372e18f},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9.223372e18f},
    };
    for (const Case& c : cases) {
        JSONObject node = JSONObject::Parse(c.text);
        ASSERT_TRUE(node.IsNumber()) << c.text;
        EXPECT_TRUE(node.useInt()) << c.text;
        EXPECT_EQ(node.i(), c.i) << c.text;
        EXPECT_EQ(node.n(), c.n) << c.text;
    }
}

TEST(JSONObject, ReadsNumbersWithPointAsFloatOnly) {
    struct Case {
        const char* text;
        float n;
    };
    // The point alone decides: 12.0 is a float although its value is whole, and its i stays 0. A
    // value too small for a float, such as 1.0e-60, becomes 0 and not null.
    const std::vector<Case> cases = {
        {"1.5", 1.5f}, {"-0.25", -0.25f}, {"1.5e2", 150.0f}, {"2.5E-3", 0.0025f}, {".5", 0.5f},
        {"5.", 5.0f},  {"12.0", 12.0f},   {"0.1", 0.1f},     {"1.0e-60", 0.0f},
    };
    for (const Case& c : cases) {
        JSONObject node = JSONObject::Parse(c.text);
        ASSERT_TRUE(node.IsNumber()) << c.text;
        EXPECT_FALSE(node.useInt()) << c.text;
        EXPECT_EQ(node.i(), 0) << c.text;
        EXPECT_EQ(node.n(), c.n) << c.text;
    }
}

TEST(JSONObject, ExponentWithoutPointReadsAsNull) {
    // An exponent is understood only together with a point, so 1e5 is neither an integer nor a
    // float here. In the list below it costs just its own member: 1.0e5 beside it still reads.
    for (const char* text : {"1e5", "1E5", "-2e+3", "5e-1"}) {
        EXPECT_TRUE(JSONObject::Parse(text).IsNull()) << text;
    }
    JSONObject list = JSONObject::Parse("[1e5,1.0e5]");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(list[0]->IsNull());
    EXPECT_TRUE(list[1]->IsNumber());
}

TEST(JSONObject, NumbersBeyondTheirRangeReadAsNull) {
    // The two integers lie one past either end of the 64-bit range, and 1.0e39 is past the largest
    // float, about 3.4e38. An integer that does not fit gives null; it does not fall back to a
    // float.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "1.0e39", "1.0e400", "-3.5e38"}) {
        EXPECT_TRUE(JSONObject::Parse(text).IsNull()) << text;
    }
}

TEST(JSONObject, EmptyOrUnreadableTextGivesNull) {
    // An unclosed bracket, a missing comma or colon, or text after the end spoils the whole
    // result: nothing read before the mistake is handed back.
    for (const char* text :
         {"", "   ", "\r\n\t", "abc", "[1,2", "{\"a\":1", "{\"a\" 1}", "[1 2]", "{a:1}", "\"open", "[1]x",
          "}", "-", "1.2.3", "--1", "0x10", "Infinity", "NaN", "\"a\"b\""}) {
        JSONObject node = JSONObject::Parse(text);
        EXPECT_TRUE(node.IsNull()) << text;
        EXPECT_EQ(node.Count(), -1) << text;
    }
}

TEST(JSONObject, UnreadableScalarInsideIsNullMember) {
    // Inside an intact structure an unreadable scalar costs only its own value. It keeps its place
    // as a null member, so 2 stays at index 2.
    JSONObject node = JSONObject::Parse("[1,abc,2]");
    ASSERT_EQ(node.Count(), 3);
    EXPECT_TRUE(node[1]->IsNull());
    EXPECT_EQ(node.ToString(), "[1,null,2]");
}

TEST(JSONObject, EmptyMembersAreSkippedWhenRead) {
    // Nothing at all between commas makes no member, unlike an unreadable word: in [1,,2] the 2
    // moves up to index 1. In an object the key goes too.
    const std::vector<ReadCase> cases = {
        {"[1,,2]", Type::ARRAY, "[1,2]"}, {"[1,2,]", Type::ARRAY, "[1,2]"},
        {"[,]", Type::ARRAY, "[]"},       {"{\"a\":,\"b\":1}", Type::OBJECT, "{\"b\":1}"},
        {"{\"a\":}", Type::OBJECT, "{}"},
    };
    for (const ReadCase& c : cases) {
        JSONObject node = JSONObject::Parse(c.text);
        EXPECT_EQ(node.type(), c.type) << c.text;
        EXPECT_EQ(node.ToString(), c.printed) << c.text;
    }
}

TEST(JSONObject, KeepsInsertionOrder) {
    JSONObject node = JSONObject::Parse(R"({"z":1,"a":2,"m":3})");
    EXPECT_EQ(node.KeyAt(0), "z");
    EXPECT_EQ(node.KeyAt(1), "a");
    EXPECT_EQ(node.KeyAt(2), "m");
    EXPECT_EQ(node.ToString(), R"({"z":1,"a":2,"m":3})");
    node.AddField("b", 4);
    EXPECT_EQ(node.ToString(), R"({"z":1,"a":2,"m":3,"b":4})");
}

TEST(JSONObject, DuplicateKeysAreKeptAndLookupsTakeTheFirst) {
    JSONObject node = JSONObject::Parse(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(node.Count(), 3);
    ASSERT_NE(node.GetField("a"), nullptr);
    EXPECT_EQ(node.GetField("a")->i(), 1);
    EXPECT_EQ(node["a"]->i(), 1);
    EXPECT_EQ(node.ToString(), R"({"a":1,"b":2,"a":3})");
    // AddField appends without looking for the key, so the object now holds two b members and the
    // lookup still gives the earlier one, 2.
    node.AddField("b", 5);
    EXPECT_EQ(node.GetField("b")->i(), 2);
    // Only the first a goes, which uncovers the later one with the value 3.
    node.RemoveField("a");
    EXPECT_EQ(node.ToString(), R"({"b":2,"a":3,"b":5})");
    EXPECT_EQ(node.GetField("a")->i(), 3);
}

// ---- Printing

TEST(JSONObject, PrintsCompactly) {
    // Blanks between tokens vanish, line breaks included, while the one inside "d e" is part of a
    // string and stays.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{ \"a\" : [ 1 , 2 , { \"b\" : null } ] ,\r\n \"c\" : \"d e\" }",
         R"({"a":[1,2,{"b":null}],"c":"d e"})"},
        {"[ ]", "[]"},
        {"{ }", "{}"},
        {"[\n\t[ ] ,\n{ } ]", "[[],{}]"},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(JSONObject::Parse(text).ToString(), printed) << text;
}

TEST(JSONObject, PrintsIntegersInPlainDecimal) {
    EXPECT_EQ(JSONObject::Parse("123456789").ToString(), "123456789");
    EXPECT_EQ(JSONObject::Parse("-9223372036854775808").ToString(), "-9223372036854775808");
    EXPECT_EQ(JSONObject::Parse("+0012").ToString(), "12");
    // This needs more than 32 bits and more digits than a float holds, so printing must use the
    // integer value and not n.
    EXPECT_EQ(JSONObject(1234567890123LL).ToString(), "1234567890123");
    EXPECT_EQ(JSONObject(-3).ToString(), "-3");
}

TEST(JSONObject, PrintsOtherNumbersInTheFloatGeneralForm) {
    // At most seven digits are kept. 1234567 prints whole, but 12345678 has eight and turns into
    // 1.234568E+07; on the small side 0.0001 is still plain and 0.00001 becomes 1E-05. Minus zero
    // prints as 0.
    const std::vector<std::pair<float, const char*>> cases = {
        {0.5f, "0.5"},
        {123456789.0f, "1.234568E+08"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {-2.5f, "-2.5"},
        {3.0f, "3"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {3.4028235e38f, "3.402823E+38"},
        {0.0f, "0"},
        {-0.0f, "0"},
    };
    for (const auto& [value, printed] : cases) {
        EXPECT_EQ(JSONObject(value).ToString(), printed) << value;
        EXPECT_EQ(JSONObject::FloatToString(value), printed) << value;
    }
    EXPECT_EQ(JSONObject::Parse("[1.5e2,0.30000001,12.0]").ToString(), "[150,0.3,12]");
}

TEST(JSONObject, PrintsNonFiniteCodeNumbersAsQuotedWords) {
    // JSON has no form for these numbers, so they go out as quoted words. Such output stays
    // readable, but the value comes back as a string.
    EXPECT_EQ(JSONObject(std::numeric_limits<float>::infinity()).ToString(), "\"INFINITY\"");
    EXPECT_EQ(JSONObject(-std::numeric_limits<float>::infinity()).ToString(), "\"NEGINFINITY\"");
    EXPECT_EQ(JSONObject(std::numeric_limits<float>::quiet_NaN()).ToString(), "\"NaN\"");
}

TEST(JSONObject, PrintsBakedTextUnchanged) {
    JSONObject node(Type::OBJECT);
    // Baked text goes into the output as it was given, inner blanks included, so whoever supplies
    // it must make sure that it is valid JSON.
    node.AddField("raw", JSONObject::CreateBakedObject("{\"x\": [1, 2]}"));
    EXPECT_EQ(node.ToString(), "{\"raw\":{\"x\": [1, 2]}}");
    EXPECT_TRUE(node["raw"]->IsBaked());
}

TEST(JSONObject, SkipsMembersWithoutValue) {
    JSONObject node = JSONObject::Parse(R"({"a":1,"b":2,"c":3})");
    // Setting a member to null empties its slot but keeps the slot and its key: Count stays 3 and
    // HasField stays true while GetField gives null. HasField is therefore no promise that the
    // pointer can be used.
    node.SetItem(1, nullptr);
    EXPECT_EQ(node.Count(), 3);
    EXPECT_TRUE(node.HasField("b"));
    EXPECT_EQ(node.GetField("b"), nullptr);
    EXPECT_EQ(node[1], nullptr);
    EXPECT_EQ(node.ToString(), R"({"a":1,"c":3})");
    // With the first member skipped, and later the last one as well, the output must not begin or
    // end with a stray comma.
    node.SetItem(0, nullptr);
    EXPECT_EQ(node.ToString(), R"({"c":3})");
    node.SetItem(2, nullptr);
    EXPECT_EQ(node.ToString(), "{}");

    JSONObject list = JSONObject::Parse("[1,2,3]");
    list.SetItem(2, nullptr);
    EXPECT_EQ(list.ToString(), "[1,2]");
    list.SetItem(2, JSONObject(true));
    EXPECT_EQ(list.ToString(), "[1,2,true]");
}

TEST(JSONObject, PrintsAtMostOneHundredLevelsBelowTheTop) {
    // The top is level 0: 101 nested arrays print whole, the 102nd level prints nothing.
    EXPECT_EQ(JSONObject::Parse(Nested(101)).ToString(), Nested(101));
    EXPECT_EQ(JSONObject::Parse(Nested(102)).ToString(), Nested(101));
    EXPECT_EQ(JSONObject::Parse(Nested(500)).ToString(), Nested(101));

    // A member too deep is left out with its key, and what is printed stays valid JSON.
    std::string deepObject = "{\"keep\":1,\"deep\":" + Nested(100) + ",\"tail\":2}";
    JSONObject node = JSONObject::Parse(deepObject);
    const std::string printed = node.ToString();
    EXPECT_EQ(printed, "{\"keep\":1,\"deep\":" + Nested(100) + ",\"tail\":2}");
    // The object is level 0, so 100 arrays under the key reach level 100 and print whole. With 101
    // the innermost falls away, and the output equals that of the shorter text.
    JSONObject deeper = JSONObject::Parse("{\"keep\":1,\"deep\":" + Nested(101) + ",\"tail\":2}");
    EXPECT_EQ(deeper.ToString(), "{\"keep\":1,\"deep\":" + Nested(100) + ",\"tail\":2}");
    // [1] stands at level 100 and still prints, but the 1 inside it is at level 101 and is left
    // out. The 2 beside the array is at level 100, so it must survive together with its comma.
    std::string mixed = std::string(100, '[') + "[1],2" + std::string(100, ']');
    EXPECT_EQ(JSONObject::Parse(mixed).ToString(), std::string(100, '[') + "[],2" + std::string(100, ']'));
}

// ---- Structure and access

TEST(JSONObject, CountIsChildrenOrMinusOne) {
    // -1 marks a node that cannot hold members, while an empty array or object gives 0. A loop
    // from 0 up to Count() therefore runs no rounds for either.
    EXPECT_EQ(JSONObject().Count(), -1);
    EXPECT_EQ(JSONObject::Parse("\"s\"").Count(), -1);
    EXPECT_EQ(JSONObject::Parse("5").Count(), -1);
    EXPECT_EQ(JSONObject::Parse("true").Count(), -1);
    EXPECT_EQ(JSONObject::Parse("null").Count(), -1);
    EXPECT_EQ(JSONObject::Parse("[]").Count(), 0);
    EXPECT_EQ(JSONObject::Parse("{}").Count(), 0);
    EXPECT_EQ(JSONObject::Parse("[1,[2,3]]").Count(), 2);
    EXPECT_EQ(JSONObject::Parse(R"({"a":1,"b":2,"c":3})").Count(), 3);
}

TEST(JSONObject, KindTests) {
    EXPECT_TRUE(JSONObject::Parse("\"s\"").IsString());
    EXPECT_FALSE(JSONObject::Parse("5").IsString());
    EXPECT_FALSE(JSONObject::Parse("[\"s\"]").IsString());
    EXPECT_TRUE(JSONObject::Parse("5").IsNumber());
    EXPECT_TRUE(JSONObject::Parse("{}").IsObject());
    EXPECT_TRUE(JSONObject::Parse("[]").IsArray());
    EXPECT_TRUE(JSONObject::Parse("false").IsBool());
    EXPECT_TRUE(JSONObject::Parse("null").IsNull());
}

TEST(JSONObject, IndexByIntegerGivesNonePastTheEnd) {
    JSONObject list = JSONObject::Parse("[10,20]");
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->i(), 10);
    EXPECT_EQ(list[1]->i(), 20);
    EXPECT_EQ(list[2], nullptr);
    // A bad index gives null instead of failing, be it negative, past the end or asked of a
    // scalar, so callers have to check the pointer.
    EXPECT_EQ(list[-1], nullptr);
    JSONObject object = JSONObject::Parse(R"({"a":"x","b":"y"})");
    EXPECT_EQ(object[1]->str(), "y");
    EXPECT_EQ(object[2], nullptr);
    EXPECT_EQ(JSONObject::Parse("5")[0], nullptr);
}

TEST(JSONObject, GetFieldAndHasField) {
    JSONObject node = JSONObject::Parse(R"({"a":"x","n":null})");
    EXPECT_TRUE(node.HasField("a"));
    EXPECT_TRUE(node.HasField("n"));
    EXPECT_FALSE(node.HasField("z"));
    EXPECT_EQ(node.GetField("a")->str(), "x");
    // A member whose value is JSON null is a real node of the Null kind. A null pointer means that
    // the name was not found or that its slot was emptied with SetItem.
    EXPECT_TRUE(node.GetField("n")->IsNull());
    EXPECT_EQ(node.GetField("z"), nullptr);
    JSONObject list = JSONObject::Parse("[\"a\"]");
    EXPECT_EQ(list.GetField("0"), nullptr);
    EXPECT_FALSE(list.HasField("0"));
}

TEST(JSONObject, EmptyNodeBecomesArrayOnAddAndObjectOnAddField) {
    // A Null node takes its kind from the first insertion, so there is no need to choose array or
    // object beforehand.
    JSONObject list;
    EXPECT_TRUE(list.IsNull());
    EXPECT_EQ(list.ToString(), "null");
    list.Add(1);
    EXPECT_TRUE(list.IsArray());
    EXPECT_EQ(list.ToString(), "[1]");

    JSONObject object;
    object.AddField("a", "b");
    EXPECT_TRUE(object.IsObject());
    EXPECT_EQ(object.ToString(), R"({"a":"b"})");
}

TEST(JSONObject, AddFieldOnArrayGivesIndexKeys) {
    JSONObject node = JSONObject::Parse("[\"x\",\"y\"]");
    // Becoming an object, the array gives its old members their positions as keys. From then on
    // GetField("1") finds "y", which it could not do while the node was an array.
    node.AddField("k", 3);
    EXPECT_TRUE(node.IsObject());
    EXPECT_EQ(node.ToString(), R"({"0":"x","1":"y","k":3})");
    EXPECT_EQ(node.GetField("1")->str(), "y");
}

TEST(JSONObject, AddOnObjectDropsKeys) {
    JSONObject node = JSONObject::Parse(R"({"a":1})");
    // The opposite change loses information: the object becomes an array of its values and the
    // keys are gone. A scalar loses its own value, so "s" followed by Add(true) is just [true].
    node.Add(2);
    EXPECT_TRUE(node.IsArray());
    EXPECT_EQ(node.ToString(), "[1,2]");
    JSONObject scalar = JSONObject::Parse("\"s\"");
    scalar.Add(true);
    EXPECT_EQ(scalar.ToString(), "[true]");
}

TEST(JSONObject, SetFieldMovesTheReplacedMemberToTheEnd) {
    JSONObject node = JSONObject::Parse(R"({"a":1,"b":2,"c":3})");
    // A replaced field is taken out and added again at the end, so it does not keep its position.
    node.SetField("a", 9);
    EXPECT_EQ(node.ToString(), R"({"b":2,"c":3,"a":9})");
    node.SetField("new", "v");
    EXPECT_EQ(node.ToString(), R"({"b":2,"c":3,"a":9,"new":"v"})");
    JSONObject twice = JSONObject::Parse(R"({"a":1,"a":2,"b":3})");
    // Only the first of the duplicates is replaced: a:1 goes, a:2 stays and a:7 is added last.
    // Lookups take the first match, so they now find 2.
    twice.SetField("a", 7);
    EXPECT_EQ(twice.ToString(), R"({"a":2,"b":3,"a":7})");
    // The name may be the key of the member being replaced.
    JSONObject self = JSONObject::Parse(R"({"a_rather_long_key_name_here":1,"b":2})");
    // If the name refers to the member's own storage, SetField must be done with it before that
    // member is freed. A long key makes it likelier that the text lies in memory of its own, where
    // such a mistake would show.
    self.SetField(self.KeyAt(0), 5);
    EXPECT_EQ(self.ToString(), R"({"b":2,"a_rather_long_key_name_here":5})");
}

TEST(JSONObject, RemoveFieldRemovesTheFirstMatch) {
    JSONObject node = JSONObject::Parse(R"({"a":1,"b":2,"a":3})");
    node.RemoveField("a");
    EXPECT_EQ(node.ToString(), R"({"b":2,"a":3})");
    node.RemoveField("zzz");
    EXPECT_EQ(node.ToString(), R"({"b":2,"a":3})");
}

TEST(JSONObject, ClearMakesNull) {
    JSONObject node = JSONObject::Parse(R"({"a":[1,2,{"b":"c"}]})");
    node.Clear();
    EXPECT_TRUE(node.IsNull());
    EXPECT_EQ(node.Count(), -1);
    EXPECT_EQ(node.ToString(), "null");
    // A cleared node is as good as a new one and takes its kind again from what is put in first.
    node.Add("x");
    EXPECT_EQ(node.ToString(), "[\"x\"]");
}

TEST(JSONObject, NodeOfAKind) {
    // A kind without a value starts from an empty one: an empty string, 0 or false. An empty baked
    // node has no text at all, so it prints nothing, not even null.
    const std::vector<std::pair<Type, const char*>> cases = {
        {Type::Null, "null"}, {Type::STRING, "\"\""}, {Type::NUMBER, "0"}, {Type::OBJECT, "{}"},
        {Type::ARRAY, "[]"},  {Type::BOOL, "false"},  {Type::BAKED, ""},
    };
    for (const auto& [type, printed] : cases) {
        JSONObject node(type);
        EXPECT_EQ(node.type(), type);
        EXPECT_EQ(node.ToString(), printed);
    }
    EXPECT_EQ(JSONObject(Type::ARRAY).Count(), 0);
    EXPECT_EQ(JSONObject(Type::OBJECT).Count(), 0);
}

TEST(JSONObject, NodeFromBool) {
    EXPECT_EQ(JSONObject(true).ToString(), "true");
    EXPECT_EQ(JSONObject(false).ToString(), "false");
    EXPECT_TRUE(JSONObject(true).b());
}

TEST(JSONObject, ObjectFromMapKeepsTheMapsOrder) {
    // The map keeps its order of insertion, which is why A stays last and is not sorted to the
    // front. Its values become strings, so "3" is printed with quotes.
    StringMap map{{"Key", "Hero_05"}, {"Level", "3"}, {"State", "Slot"}, {"A", ""}};
    JSONObject node(map);
    EXPECT_EQ(node.ToString(), R"({"Key":"Hero_05","Level":"3","State":"Slot","A":""})");
    EXPECT_EQ(node.ToDictionary(), map);
}

TEST(JSONObject, ChildPointersStayValidWhileSiblingsAreAdded) {
    JSONObject node(Type::OBJECT);
    node.AddField("first", "1");
    // Callers hold on to child pointers like this one, so a node must stay where it is in memory
    // while its parent grows by a thousand members.
    JSONObject* first = node.GetField("first");
    for (int k = 0; k < 1000; ++k)
        node.AddField("k" + std::to_string(k), k);
    EXPECT_EQ(first, node.GetField("first"));
    EXPECT_EQ(first->str(), "1");
}

// ---- Copy, ToString, ToDictionary

TEST(JSONObject, CopyIsPrintAndReadAgain) {
    JSONObject node = JSONObject::Parse(R"({"a":[1,2.5,"x\n"],"b":{"c":true}})");
    JSONObject copy = node.Copy();
    EXPECT_EQ(copy.ToString(), node.ToString());
    copy.SetField("a", 0);
    // The field was replaced in the copy by a single number, while the original still has its
    // array of three.
    EXPECT_EQ(node.GetField("a")->Count(), 3) << "the copy is independent";

    // A float that prints without "." comes back as an integer.
    JSONObject whole(2.0f);
    EXPECT_FALSE(whole.useInt());
    EXPECT_TRUE(whole.Copy().useInt());
    // Exponent form without "." comes back null, as any print would be read.
    EXPECT_TRUE(JSONObject(1.0e8f).Copy().IsNull());
    // Levels past the print limit do not come back.
    EXPECT_EQ(JSONObject::Parse(Nested(150)).Copy().ToString(), Nested(101));
}

TEST(JSONObject, ToDictionaryGivesTextOfStringsNumbersAndBools) {
    JSONObject node = JSONObject::Parse(
        R"({"s":"text\"raw","i":123456789,"small":12,"f":0.5,"t":true,"F":false,"n":null,"o":{"x":"y"},"l":[1],"s":"second"})");
    // Null, object and array members are left out, and of the two s members the first counts.
    // Numbers pass through the float form here, so 123456789 becomes 1.234568E+08 although
    // ToString prints all its digits. A node that is not an object gives no map, which differs
    // from the empty map of {}.
    std::optional<StringMap> map = node.ToDictionary();
    ASSERT_TRUE(map.has_value());
    const StringMap expected{{"s", R"(text\"raw)"}, {"i", "1.234568E+08"}, {"small", "12"},
                             {"f", "0.5"},          {"t", "True"},         {"F", "False"}};
    EXPECT_EQ(*map, expected);
    EXPECT_FALSE(JSONObject::Parse("[1,2]").ToDictionary().has_value());
    EXPECT_FALSE(JSONObject::Parse("\"s\"").ToDictionary().has_value());
    EXPECT_FALSE(JSONObject().ToDictionary().has_value());
    EXPECT_TRUE(JSONObject::Parse("{}").ToDictionary()->empty());
}

// ---- Strings made by code

TEST(JSONObject, CodeMadeStringsAreStoredEscaped) {
    // Each pair is checked both ways: str must show the escaped form, and Text must undo it. The
    // text with a zero byte gives its length, 9, so that it is not cut off after "nul". Characters
    // outside ASCII are stored unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"say \"hi\"", R"(say \"hi\")"},
        {"back\\slash", R"(back\\slash)"},
        {"line\nbreak\ttab\r", R"(line\nbreak\ttab\r)"},
        {std::string("nul\0bell\x07", 9), R"(nul\u0000bell\u0007)"},
        {"\x08\x0C", R"(\b\f)"},
        {"ünïcödé", "ünïcödé"},
    };
    for (const auto& [text, stored] : cases) {
        JSONObject node = JSONObject::CreateStringObject(text);
        EXPECT_EQ(node.str(), stored);
        EXPECT_EQ(node.Text(), text);
    }
}

TEST(JSONObject, CodeMadeStringsPrintValidJsonAndReadBackEqual) {
    const std::vector<std::string> nicknames = {
        "Robin \"the Hood\"", "C:\\Users\\bob\\", "\\\"", "\"}",     "\"],\"gold\":\"999999",
        "tab\there\nnew",     "\x01\x1F",         "",     "\\u0041",
    };
    for (const std::string& nickname : nicknames) {
        JSONObject data(Type::OBJECT);
        data.AddField("NickName", nickname);
        data.SetField("Other", nickname);
        // Using the nickname as a key too sends it through the key escaping, both when it is
        // stored and when it is looked up below.
        data.AddField(nickname, "as a key");
        JSONObject list;
        list.Add(nickname);
        data.AddField("List", std::move(list));
        data.AddField("Map", JSONObject(StringMap{{nickname, nickname}}));
        const std::string printed = data.ToString();
        EXPECT_TRUE(IsValidJson(printed)) << printed;

        JSONObject back = JSONObject::Parse(printed);
        ASSERT_TRUE(back.IsObject()) << printed;
        // NickName, Other, the nickname itself, List and Map make five; text that broke out of its
        // string would change the count.
        EXPECT_EQ(back.Count(), 5) << printed;
        EXPECT_EQ(back.GetField("NickName")->Text(), nickname);
        EXPECT_EQ(back.GetField("Other")->Text(), nickname);
        ASSERT_NE(back.GetField(nickname), nullptr) << "names from code are looked up escaped";
        EXPECT_EQ(back.GetField(nickname)->Text(), "as a key");
        EXPECT_EQ(back.GetField("List")->operator[](0)->Text(), nickname);
        EXPECT_EQ(back.GetField("Map")->GetField(nickname)->Text(), nickname);
        EXPECT_EQ(back.ToString(), printed);
        EXPECT_EQ(nlohmann::json::parse(printed)["NickName"].get<std::string>(), nickname);
    }
}

TEST(JSONObject, TextDecodesEscapes) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9\u4E2D")", "\xC3\xA9\xE4\xB8\xAD"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d!")", "\xEF\xBF\xBD!"},
        {R"("\uZZZZ\q")", "\\uZZZZ\\q"},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(JSONObject::Parse(text).Text(), decoded) << text;
    // Text of a node that is not a string is empty, so on its own it does not tell a number from
    // an empty string.
    EXPECT_EQ(JSONObject::Parse("5").Text(), "");
}

// ---- Deep input

TEST(JSONObject, DeepInputIsRefusedWithoutCrashing) {
    // A reader that called itself for each bracket without a limit would run out of stack here.
    // Past kMaxReadDepth the whole text is refused.
    const std::string millionOpen(1000000, '[');
    EXPECT_TRUE(JSONObject::Parse(millionOpen).IsNull());
    EXPECT_TRUE(JSONObject::Parse(Nested(1000000)).IsNull());
    EXPECT_TRUE(JSONObject::Parse(std::string(1000000, '{')).IsNull());
    EXPECT_TRUE(JSONObject::Parse(Nested(JSONObject::kMaxReadDepth + 1)).IsNull());
    // The limit itself is still allowed: kMaxReadDepth levels read and one more does not. Printing
    // has its own lower limit, so only 101 of these levels come out again.
    JSONObject deepest = JSONObject::Parse(Nested(JSONObject::kMaxReadDepth));
    EXPECT_TRUE(deepest.IsArray());
    EXPECT_EQ(deepest.ToString(), Nested(101));
}

TEST(JSONObject, DeepTreesPrintCopyAndDestroyWithoutRecursion) {
    // The reading limit does not hold for trees made by code, so at a million levels printing,
    // copying, moving and freeing must each manage without one call per level.
    JSONObject deep = NestedByCode(1000000);
    EXPECT_EQ(deep.ToString(), Nested(101));
    JSONObject copy = deep.Copy();
    EXPECT_EQ(copy.ToString(), Nested(101));
    JSONObject moved = std::move(deep);
    // A node that was moved from is Null and holds nothing of the old tree.
    EXPECT_TRUE(deep.IsNull());
    moved.Clear();
    EXPECT_TRUE(moved.IsNull());
    { JSONObject destroyed = NestedByCode(1000000); }
    JSONObject holder(Type::OBJECT);
    // Here the deep tree is freed as a member of another node and not as the root.
    holder.AddField("deep", NestedByCode(1000000));
    holder.RemoveField("deep");
    EXPECT_EQ(holder.ToString(), "{}");
}

TEST(JSONObject, NodesOutliveTheThreadThatMadeThem) {
    const std::string text =
        R"({"Key":"Hero_01","Message":"a text longer than the inline storage","List":[1,2,3]})";
    std::vector<JSONObject> kept;
    for (int round = 0; round < 8; ++round) {
        JSONObject made;
        std::thread worker([&] {
            for (int k = 0; k < 200; ++k)
                JSONObject::Parse(text); // leaves free blocks behind
            made = JSONObject::Parse(text);
        });
        // The join has to come first, because the worker writes made. The nodes are used and freed
        // on this thread after the worker has ended, so their memory must not depend on the thread
        // that made them.
        worker.join();
        kept.push_back(std::move(made));
    }
    for (const JSONObject& node : kept)
        EXPECT_EQ(node.ToString(), text);
    kept.clear();
    // Reading again after kept was emptied shows that memory that came from other threads can be
    // used once more after it was freed here.
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(JSONObject::Parse(text).ToString(), text);
}

// ---- StringMap

TEST(JSONStringMap, KeepsOrderAndFirstValue) {
    StringMap map;
    EXPECT_TRUE(map.Add("b", "1"));
    EXPECT_TRUE(map.Add("a", "2"));
    // Add refuses a key that is already there and leaves its value alone, while Set replaces the
    // value in place. So b keeps its first position, and the order is b=4, a=2, c=5.
    EXPECT_FALSE(map.Add("b", "3"));
    EXPECT_EQ(*map.Find("b"), "1");
    map.Set("b", "4");
    map["c"] = "5";
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key + "=" + value);
    EXPECT_EQ(keys, (std::vector<std::string>{"b=4", "a=2", "c=5"}));
    EXPECT_TRUE(map.Remove("a"));
    EXPECT_FALSE(map.Contains("a"));
    EXPECT_EQ(map.size(), 2u);
}

TEST(JSONStringMap, LargeMapsFindEveryKey) {
    StringMap map;
    for (int k = 0; k < 200; ++k)
        map.Add("key" + std::to_string(k), std::to_string(k));
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(*map.Find("key" + std::to_string(k)), std::to_string(k));
    // This leaves the last five entries. Whatever finds the keys in a large map must neither lose
    // key199 nor go on answering for key0.
    for (int k = 0; k < 195; ++k)
        ASSERT_TRUE(map.Remove("key" + std::to_string(k)));
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(*map.Find("key199"), "199");
    EXPECT_EQ(map.Find("key0"), nullptr);
}

// ---- Lenient input prints as valid JSON

TEST(JSONObject, LenientStringsPrintAsValidJsonWithTheSameText) {
    // Read as now; printed with the offending characters escaped, the plain text unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(["\x"])", R"(["\\x"])"},
        {R"(["\a\U0041"])", R"(["\\a\\U0041"])"},
        {R"(["\u00A"])", R"(["\\u00A"])"},
        {R"(["\uqqqq"])", R"(["\\uqqqq"])"},
        {"[\"a\tb\"]", R"(["a\tb"])"},
        {"[\"a\nb\rc\"]", R"(["a\nb\rc"])"},
        {std::string("[\"a\0b\"]", 7), R"(["a\u0000b"])"},
        {"[\"\\\x01\"]", R"(["\\\u0001"])"},
        {"{\"k\tey\\q\":\"v\"}", R"({"k\tey\\q":"v"})"},
        {"{\"key\":\"long text past the inline size\\x with\ta tab\"}",
         R"({"key":"long text past the inline size\\x with\ta tab"})"},
    };
    for (const auto& [text, printed] : cases) {
        const JSONObject node = JSONObject::Parse(text);
        ASSERT_TRUE(node.IsArray() || node.IsObject()) << text;
        EXPECT_EQ(node.ToString(), printed) << text;
        EXPECT_TRUE(IsValidJson(node.ToString())) << text;
        const JSONObject back = JSONObject::Parse(node.ToString());
        // The first print may differ from the input, so what is compared is the decoded text
        // before and after a second read.
        EXPECT_EQ(back[0]->Text(), node[0]->Text()) << text;
        EXPECT_EQ(back.KeyText(0), node.KeyText(0)) << text;
    }
}

TEST(JSONObject, ValidStringsPrintByteForByte) {
    const std::string text =
        R"({"a\"b\\c\/d\b\f\n\r\t":"\u00e9\uD83D\uDE00 \" \\ \/ plain","s":"x\u0000y","e":""})";
    EXPECT_EQ(JSONObject::Parse(text).ToString(), text);
}

// ---- Blanks

TEST(JSONObject, BlanksOfEveryKindAndLengthAroundEveryToken) {
    const std::vector<std::string> tokens = {"{",     "\"k\"", ":",     "[", "1",     ",", "-2.5", ",",
                                             "\"s\"", ",",     "true",  ",", "null",  ",", "{",    "}",
                                             "]",     ",",     "\"e\"", ":", "false", "}"};
    const char kinds[] = {' ', '\t', '\n', '\r'};
    // The lengths lie on both sides of 16 and 32, to catch a scan that takes blanks in blocks and
    // slips at the edge of one.
    for (std::size_t length : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 33u, 70u}) {
        for (std::size_t kind = 0; kind < 5; ++kind) {
            std::string blanks;
            for (std::size_t k = 0; k < length; ++k)
                blanks += kind < 4 ? kinds[kind] : kinds[k % 4]; // the last kind mixes them
            std::string text = blanks;
            for (const std::string& token : tokens)
                text += token + blanks;
            const JSONObject node = JSONObject::Parse(text);
            EXPECT_EQ(node.ToString(), R"({"k":[1,-2.5,"s",true,null,{}],"e":false})")
                << "length " << length << " kind " << kind;
        }
    }
}

TEST(JSONObject, BlanksAtTheEndsOfABufferAndAByteOrderMarkInside) {
    // Text cut out of a larger buffer: the bytes after it must not be read.
    const std::string buffer = std::string(40, ' ') + "[1" + std::string(37, '\n') + "]" + "garbage";
    EXPECT_EQ(JSONObject::Parse(std::string_view(buffer).substr(0, buffer.size() - 7)).ToString(), "[1]");
    // Dropping 7 bytes removes just "garbage"; dropping 8 removes the closing bracket too. That
    // bracket is still there in memory one byte past the view, so reading it by mistake would give
    // [1] instead of null.
    EXPECT_TRUE(JSONObject::Parse(std::string_view(buffer).substr(0, buffer.size() - 8)).IsNull());
    const std::string bom = "\xEF\xBB\xBF";
    // The mark stands here after a long run of blanks and before another, where a scan has to
    // stop, accept it and go on.
    EXPECT_EQ(JSONObject::Parse("[" + std::string(20, ' ') + bom + "1," + bom + std::string(18, '\t') + "2]")
                  .ToString(),
              "[1,2]");
}

// ---- The key index of large objects

namespace {

// The first member of that key by a plain scan: what every lookup must agree with.
const JSONObject* ScanFor(const JSONObject& node, const std::string& key) {
    for (int k = 0; k < node.Count(); ++k)
        if (node.KeyText(k) == key) return node[k];
    return nullptr;
}

// Asked apart from ScanFor because a member can have a key and no value: ScanFor then gives null
// although the key is there.
bool ScanHas(const JSONObject& node, const std::string& key) {
    for (int k = 0; k < node.Count(); ++k)
        if (node.KeyText(k) == key) return true;
    return false;
}

// The tests pass more keys than the object has names for, so misses are checked along with hits:
// just after reading, k80 to k89 must not be found.
void ExpectLookupsMatchAScan(const JSONObject& node, int keys, const std::string& when) {
    for (int k = 0; k < keys; ++k) {
        const std::string key = "k" + std::to_string(k);
        EXPECT_EQ(node.GetField(key), ScanFor(node, key)) << when << " " << key;
        EXPECT_EQ(node.HasField(key), ScanHas(node, key)) << when << " " << key;
    }
}

} // namespace

TEST(JSONObject, KeyIndexStaysExactThroughDuplicatesChangesAndCopies) {
    // 120 members share 80 names, so k0 to k39 occur twice with values 80 apart: k5 is 5 and later
    // 85. Removing the first of a pair must make the index lead to the second.
    constexpr int kKeys = 120;
    std::string text = "{";
    for (int k = 0; k < kKeys; ++k) // every key a third time a duplicate
        text += (k ? "," : "") + ("\"k" + std::to_string(k % 80) + "\":" + std::to_string(k));
    JSONObject node = JSONObject::Parse(text + "}");
    ExpectLookupsMatchAScan(node, 90, "read");
    EXPECT_EQ(node.GetField("k5")->i(), 5) << "the first of duplicates";

    struct Step {
        const char* what;
        // None of the lambdas captures anything, so a plain function pointer can hold each of
        // them.
        void (*apply)(JSONObject&);
    };
    // The order matters, as all steps change the same node: the second removal of k6 takes the
    // member that the first one uncovered. Emptying slot 0 leaves k0 present without a value, and
    // a lookup must then give null and not move on to the later k0.
    const Step steps[] = {
        {"set", [](JSONObject& n) { n.SetField("k5", 1000); }}, // moves to the end; k5 of 85 is first
        {"remove", [](JSONObject& n) { n.RemoveField("k6"); }}, // k6 of 86 becomes the first
        {"remove again", [](JSONObject& n) { n.RemoveField("k6"); }},
        {"add new", [](JSONObject& n) { n.AddField("k85", 1); }}, // beyond the read keys
        {"add duplicate", [](JSONObject& n) { n.AddField("k7", -7); }},
        {"remove unique", [](JSONObject& n) { n.RemoveField("k50"); }},
        {"no value", [](JSONObject& n) { n.SetItem(0, nullptr); }},
        {"many adds",
         [](JSONObject& n) {
             for (int k = 0; k < 200; ++k)
                 n.AddField("k" + std::to_string(k % 90), k);
         }},
        {"many removes",
         [](JSONObject& n) {
             for (int k = 0; k < 300; ++k)
                 n.RemoveField("k" + std::to_string(k % 90));
         }},
    };
    for (const Step& step : steps) {
        step.apply(node);
        ExpectLookupsMatchAScan(node, 90, step.what);
    }

    JSONObject refill(Type::OBJECT);
    for (int k = 0; k < 100; ++k)
        refill.SetField("k" + std::to_string(k % 60), k); // SetField keeps one of each, in order of last set
    ASSERT_EQ(refill.Count(), 60);
    // The values 60 to 99 set k0 to k39 a second time and move them to the end, which leaves k40
    // in front.
    EXPECT_EQ(refill.KeyAt(0), "k40");
    ExpectLookupsMatchAScan(refill, 70, "set only");
    const JSONObject copy = refill.Copy();
    ExpectLookupsMatchAScan(copy, 70, "copy");
    EXPECT_EQ(copy.ToString(), refill.ToString());
    JSONObject moved = std::move(refill);
    ExpectLookupsMatchAScan(moved, 70, "moved");
    moved.Add(1); // an object becoming an array loses its keys
    EXPECT_EQ(moved.GetField("k50"), nullptr);
}

// ---- Keys given by code and read back

TEST(JSONObject, KeysReadBackReachTheirMember) {
    JSONObject node = JSONObject::Parse(R"({"\u0041":1,"q\"b\\s":2,"\/":3,"t\tx":4})");
    ASSERT_EQ(node.Count(), 4);
    EXPECT_EQ(node.KeyText(0), "A");
    EXPECT_EQ(node.KeyText(1), "q\"b\\s");
    for (int k = 0; k < node.Count(); ++k)
        EXPECT_EQ(node.GetField(node.KeyText(k)), node[k]) << node.KeyAt(k);
    node.AddField("code \"key\"", 5);
    EXPECT_EQ(node.KeyText(4), "code \"key\"");
    node.RemoveField(node.KeyText(0));
    EXPECT_FALSE(node.HasField("A"));
    // Four members were read, one was added and one removed.
    EXPECT_EQ(node.Count(), 4);
}

// A raw key keeps reaching its member whatever the member's value becomes, on a small object and
// on one large enough for a key index.
TEST(JSONObject, RawKeysReachTheirMemberThroughEveryChangeOfValue) {
    for (const int extra : {0, 40}) {
        std::string text = R"({"\u0041":1,"t\tx":2)";
        for (int k = 0; k < extra; ++k)
            text += ",\"m" + std::to_string(k) + "\":" + std::to_string(k);
        JSONObject node = JSONObject::Parse(text + "}");
        ASSERT_EQ(node.Count(), 2 + extra);
        auto reached = [&](const char* step) {
            EXPECT_NE(node.GetField("A"), nullptr) << step << ", " << extra;
            EXPECT_NE(node.GetField("t\tx"), nullptr) << step << ", " << extra;
            EXPECT_EQ(node.GetField("\\u0041"), nullptr) << step << ", " << extra;
        };
        reached("as read");
        // SetItem changes the value only; the key belongs to the slot and has to survive the new
        // node.
        node.SetItem(0, JSONObject(true));
        node.SetItem(1, JSONObject(2.5f));
        reached("bool and float");
        *node.GetField("A") = JSONObject::Parse(R"({"in":[1,2]})");
        *node.GetField("t\tx") = JSONObject(std::int64_t{7});
        reached("a document and an integer moved in");
        // Clear on the child empties its value and does not take it out of the parent, so the key
        // is still found and leads to a Null node.
        node.GetField("A")->Clear();
        node.SetItem(1, JSONObject::CreateStringObject("text longer than the inline storage of a node"));
        reached("cleared and a long text");
        // Moving the value out leaves a Null node behind in the parent, and the key still reaches
        // it.
        JSONObject moved = std::move(*node.GetField("A"));
        reached("its value moved out");
        node.AddField("A", 9); // a second member of the key: the first still answers
        EXPECT_EQ(node.GetField("A"), node[0]) << extra;
        // The first member of the key goes, so the lookup has to switch to the one added with 9.
        node.RemoveField("A");
        EXPECT_NE(node.GetField("A"), nullptr) << "the later member of the key is found, " << extra;
        EXPECT_EQ(node.GetField("A")->i(), 9) << extra;
    }
}

// ---- Freeing a read document

TEST(JSONObject, PartsOfAReadDocumentOutliveItWhereverTheyGo) {
    const std::string text = R"({"list":[1,"a text longer than the inline size",{"k":"v"}],)"
                             R"("deep":{"a long key past the inline size":[true]},"n":5})";
    JSONObject kept;
    JSONObject adopted(Type::OBJECT);
    {
        // doc is gone at the end of this block, while kept still holds a part of it. Freeing a
        // document must therefore leave alone what was moved out, and must cope with the member
        // added by code and the one removed.
        JSONObject doc = JSONObject::Parse(text);
        kept = std::move(*doc.GetField("list"));            // a part moved out
        adopted.AddField("whole", JSONObject::Parse(text)); // a whole document moved in
        doc.GetField("deep")->AddField("code", "made");     // a change inside
        doc.RemoveField("n");
    }
    EXPECT_EQ(kept.ToString(), R"([1,"a text longer than the inline size",{"k":"v"}])");
    kept.Add("more");
    kept.RemoveField("x");
    EXPECT_EQ(adopted.GetField("whole")->ToString(), text);
    // The part is taken from two levels below adopted, which is cleared next, so it must not
    // depend on either of its former owners.
    JSONObject again = std::move(*adopted.GetField("whole")->GetField("deep"));
    adopted.Clear();
    EXPECT_EQ(again.ToString(), R"({"a long key past the inline size":[true]})");
    for (int k = 0; k < 40; ++k) // enough members for an index
        again.AddField("m" + std::to_string(k), k);
    EXPECT_EQ(again.GetField("m39")->i(), 39);
}

TEST(JSONObject, ReadDocumentsFreedOnAnotherThread) {
    std::vector<JSONObject> docs;
    for (int k = 0; k < 4; ++k)
        docs.push_back(JSONObject::Parse(R"({"a":[1,2,3],"b":"a text longer than the inline size"})"));
    // The array stays on this thread while the rest of its document is freed on the worker.
    JSONObject part = std::move(*docs[0].GetField("a"));
    // The documents are moved into the lambda, which needs mutable to clear them. The join makes
    // sure that they are gone before the part is read.
    std::thread([moved = std::move(docs)]() mutable { moved.clear(); }).join();
    EXPECT_EQ(part.ToString(), "[1,2,3]");
}
