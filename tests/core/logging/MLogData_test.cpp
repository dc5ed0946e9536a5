/*
 * Pins down the exact text and byte forms of a log record and of the parts it is built from: stack
 * frames, times, levels and escaping. Records are made with a fixed local time and hand-written
 * frames, so whole output strings can be compared. The byte form is checked by reading it back and
 * by cutting it short. Engine stack text is parsed into the same kind of frames, with a console
 * passed in to receive parse failures.
 */
#include "core/logging/MLogData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/logging/MLogLevelExtention.h"
#include "core/logging/MLogTextEscaper.h"
#include "core/logging/MVexoLogData.h"
#include "tests/core/LogTestSupport.h"

namespace {
MLogStackData frame(const std::string& path, int line, const std::string& method) {
    MLogStackData f;
    f.filePath = path;
    f.line = line;
    f.fullMethodName = method;
    return f;
}

MLogData record(std::vector<MLogStackData> frames, const std::string& message = "m") {
    // The last time argument counts units of 100 ns, seven digits to the second: 67890 is
    // .0067890. Four digits are shown and the rest is cut off, giving 0067 where rounding would
    // give 0068.
    return MLogData(message, MLogLevel::ERROR, LogCategory::InGame, nullptr,
                    MLogTime::FromLocal(2024, 1, 2, 3, 4, 5, 67890), std::move(frames));
}
} // namespace

TEST(MLogData, StackFramesArePrefixedWithOneMoreDashEach) {
    const auto r =
        record({frame("a.cpp", 1, "A()"), frame("b.cpp", 2, "B()"), frame("C:\\src\\c.cpp", 3, "C()")});
    // The index is given by the caller and not kept in the record. In JSON all frames share one
    // string, so line ends and the backslashes of the path are escaped.
    EXPECT_EQ(r.ToJSONString(7),
              "{ \"index\":\"7\", \"level\":\"ERROR\", \"time\":\"03:04:05.0067\", \"category\":\"InGame\", "
              "\"message\":\"m\", \"stack\":\"a.cpp Line:1 - A()\\n-b.cpp Line:2 - "
              "B()\\n--C:\\\\src\\\\c.cpp Line:3 - "
              "C()\\n\" }");
    // In XML each frame has its own element, and backslashes need no escape.
    EXPECT_EQ(r.ToXMLString(7),
              "<log index=\"7\" level=\"ERROR\" time=\"03:04:05.0067\" category=\"InGame\">m"
              "\t<stack>a.cpp Line:1 - A()</stack>\n\t<stack>-b.cpp Line:2 - B()</stack>\n"
              "\t<stack>--C:\\src\\c.cpp Line:3 - C()</stack>\n</log>");
    EXPECT_EQ(r.dateStr, "04:05\n0067");
}

TEST(MLogData, ByteFormRoundTripsAndRejectsTruncation) {
    // The "ü" takes two bytes in UTF-8, so a length counted in characters would not survive the
    // round trip.
    auto r = record({frame("a.cpp", 12, "A()")}, "bytes ü");
    r.exception = MLogData::Exception{"std::runtime_error", "why"};
    r.isVexoError = true;
    const auto bytes = r.ToBytes();
    const auto back = MLogData::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->message, r.message);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->category, r.category);
    EXPECT_EQ(back->date.local, r.date.local);
    EXPECT_EQ(back->dateStr, r.dateStr);
    EXPECT_TRUE(back->isVexoError);
    ASSERT_TRUE(back->exception);
    EXPECT_EQ(back->exception->message, "why");
    ASSERT_EQ(back->stackDataList.size(), 1u);
    EXPECT_EQ(back->stackDataList[0].line, 12);
    EXPECT_EQ(back->ToJSONString(1), r.ToJSONString(1));
    // Cuts at nothing, inside the first few bytes, halfway and one byte short: each must give an
    // empty result, not a partly filled record.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(MLogData::FromBytes(
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut))))
            << cut;
}

TEST(MLogStackData, SourceExcerptAroundALine) {
    // The random part keeps test runs that share the temporary folder from using the same file.
    const auto path =
        std::filesystem::temp_directory_path() / ("excerpt-" + eng::Random::strongHex(6) + ".txt");
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += "line" + std::to_string(i) + "\n";
    logtest::writeFile(path, text);
    EXPECT_EQ(
        MLogStackData::GetSourceCode(path.string(), 10, 2),
        "8: line8\n9: line9\n10: <b><size=13><color=white>line10</color></size></b>\n11: line11\n12: line12");
    // The range would begin at -1, so it is clipped to the first line.
    EXPECT_EQ(MLogStackData::GetSourceCode(path.string(), 1, 2),
              "1: <b><size=13><color=white>line1</color></size></b>\n2: line2\n3: line3");
    EXPECT_EQ(MLogStackData::GetSourceCode(std::nullopt, 1, 2), std::nullopt);
    EXPECT_EQ(MLogStackData::GetSourceCode(path.string() + ".missing", 1, 2), std::nullopt);
    std::filesystem::remove(path);
}

TEST(MLogStackData, BareMethodNames) {
    EXPECT_EQ(MLogStackData::BareMethodName("void csHero::AddDamage(double&, int)"), "AddDamage");
    EXPECT_EQ(MLogStackData::BareMethodName("int main()"), "main");
    // Spaces, commas and parentheses occur outside the name here too, so cutting at the first or
    // last of them would give the wrong piece.
    EXPECT_EQ(MLogStackData::BareMethodName(
                  "std::vector<int> a::B<std::pair<int, int> >::run(const T&) [with T = int]"),
              "run");
}

TEST(MVexoLogData, ReadsEngineStackText) {
    eng::Console console;
    // Of the four pieces two become frames: the third has no frame form, and what follows the last
    // line end is dropped even when it looks like one.
    const std::string stack = "csHero.Attack (System.Int32 n) (at Assets/Scripts/csHero.cs:12)\n"
                              "UnityEngine.Events.Invoke (System.Object[] args)\n"
                              "no frame here\n"
                              "last piece is never a frame (at x.cs:1)";
    MVexoLogData entry("NullReferenceException: boom", stack, MVexoLogData::LogType::Exception, "/proj/",
                       &console);
    ASSERT_TRUE(entry.message);
    EXPECT_EQ(*entry.message, "NullReferenceException: boom");
    ASSERT_EQ(entry.stackDataList.size(), 2u);
    EXPECT_EQ(entry.stackDataList[0].fullMethodName, "csHero.Attack (System.Int32 n)");
    EXPECT_EQ(entry.stackDataList[0].shortMethodName, "csHero.Attack");
    EXPECT_EQ(entry.stackDataList[0].filePath, "/proj/Assets/Scripts/csHero.cs");
    EXPECT_EQ(entry.stackDataList[0].line, 12);
    EXPECT_EQ(entry.stackDataList[1].filePath, "");
    EXPECT_EQ(entry.stackDataList[1].line, 0);
    MVexoLogData warning("careful", "", MVexoLogData::LogType::Warning, "/proj/", &console);
    EXPECT_FALSE(warning.message);
    // The line end is needed: without it this would be the last piece and would be skipped before
    // its line number was read.
    MVexoLogData broken("bad", "f (x) (at a.cs:notanumber)\n", MVexoLogData::LogType::Exception, "/",
                        &console);
    EXPECT_TRUE(broken.stackDataList.empty());
    EXPECT_EQ(console.lines().back().text.find(",   condition : bad") != std::string::npos, true);
}

TEST(MLogLevelExtention, ContainsEveryBit) {
    // 6 is binary 110, which holds the bit of WARNING but not that of INFO; 7 has all three bits
    // set.
    EXPECT_TRUE(MLogLevelExtention::Contains(MLogLevel::WARNING, 6));
    EXPECT_FALSE(MLogLevelExtention::Contains(MLogLevel::INFO, 6));
    EXPECT_EQ(MLogLevelExtention::getAllLevelCode(), 7);
}

TEST(MLogTime, Patterns) {
    // The offset is in minutes: -150 prints as -02:30.
    const auto t = MLogTime::FromLocal(2024, 5, 1, 13, 4, 5, 1234567, -150);
    EXPECT_EQ(t.Format("yyyy_MM_dd HH_mm_ss"), "2024_05_01 13_04_05");
    EXPECT_EQ(t.Format("HH:mm:ss.ffff"), "13:04:05.1234");
    EXPECT_EQ(t.RoundTrip(), "2024-05-01T13:04:05.1234567-02:30");
}

TEST(MLogTextEscaper, EscapesForEachForm) {
    EXPECT_EQ(MLogTextEscaper::Json("a\"b\\c\n\x02"), "a\\\"b\\\\c\\n\\u0002");
    EXPECT_EQ(MLogTextEscaper::XmlText("<a & b>\x02"), "&lt;a &amp; b&gt;\xEF\xBF\xBD");
    // A raw line end in an attribute would be read back as a space, hence the reference.
    EXPECT_EQ(MLogTextEscaper::XmlAttribute("\"x\"\n"), "&quot;x&quot;&#10;");
    // An overlong "/" and a lone surrogate are not text.
    EXPECT_EQ(MLogTextEscaper::Json("\xC0\xAF\xED\xA0\x80"),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}
