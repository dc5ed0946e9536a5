/*
 * Checks small developer helpers by what they leave behind: returned strings, console lines,
 * created objects and scripted HTTP requests. Components are attached to an object and the engine
 * is stepped so that their hooks run, after which LinesWith searches the log. The string
 * conversions are static and need no component, though the decoding test still creates an engine
 * to read its log. Where earlier output could be mistaken for the result, the console is cleared
 * just before the action.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/csStaticGameSetting.h"
#include "devtools/testcomponents/csSuperDevTEST.h"
#include "devtools/testcomponents/csTestLoadData.h"
#include "devtools/testcomponents/csTestStringFormat.h"
#include "devtools/testcomponents/csTestStubs.h"
#include "devtools/testcomponents/csXMLParserManager.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "state/server/csZavikHttpManager.h"

namespace {

// Counts lines that contain the text, so the callers can leave out whatever the console puts
// around a message. Passing a short text also matches longer messages that include it.
int LinesWith(eng::Engine& engine, const std::string& text) {
    int n = 0;
    for (const auto& line : engine.console().lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(csTestStringFormat, EscapesEveryNonAsciiCodeUnitInLowerCaseHex) {
    struct Case {
        std::string in, out;
    };
    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // and b is one. The bytes EA B0 80 are the code point AC00. The last case is 1F600: less 10000
    // it leaves F600, whose upper ten bits 3D give D83D and whose lower ten bits 200 give DE00.
    const Case cases[] = {
        {"a\xEA\xB0\x80"
         "b",
         "a\\uac00b"},
        {"plain ascii ~", "plain ascii ~"},
        {"\xC3\xA9", "\\u00e9"},
        {"\xF0\x9F\x98\x80", "\\ud83d\\ude00"}, // beyond the basic plane: two escapes
    };
    for (const auto& c : cases)
        EXPECT_EQ(csTestStringFormat::ChangeString(c.in), c.out) << c.in;
    // One letter, six characters of escape and one letter make 8, so the escape is plain text and
    // not a single converted character.
    EXPECT_EQ(csTestStringFormat::ChangeString("a\xEA\xB0\x80"
                                               "b")
                  .size(),
              8u);
}

TEST(csTestStringFormat, DecodesHexEscapesAndLeavesOtherLettersAsWritten) {
    eng::Engine engine;
    struct Case {
        std::string in, out;
        int matches;
    };
    const Case cases[] = {
        {"\\uac00", "\xEA\xB0\x80", 1},
        {"\\u00e9", "\xC3\xA9", 1},
        {"\\uZZZZ", "\\uZZZZ", 1}, // matches, but is no number: kept instead of failing the call
        {"x\\u00e9\\uZZZZy", "x\xC3\xA9\\uZZZZy", 2},
        {"\\u12", "\\u12", 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since the expected number of lines is for one call alone.
        engine.console().clear();
        EXPECT_EQ(csTestStringFormat::DecodeEncodedNonAsciiCharacters(c.in), c.out) << c.in;
        // A match writes two such lines, whether or not it can be decoded: the mixed case has two
        // matches and therefore four lines.
        EXPECT_EQ(LinesWith(engine, "뀨?==="), 2 * c.matches) << c.in;
    }
    engine.console().clear();
    csTestStringFormat::DecodeEncodedNonAsciiCharacters("\\uac00");
    EXPECT_EQ(LinesWith(engine, "뀨?===\\uac00:ac00:2"), 1);
}

TEST(csTestStringFormat, TheAKeyLogsARandomKeyOfEightLettersAndDigits) {
    eng::Engine engine;
    engine.createObject("Probe")->addComponent<csTestStringFormat>();
    // Lets the component start before the console is cleared, so that start-up output cannot pass
    // for a key. The press is queued first and seen by the component in the following step.
    engine.step(0.016f);
    engine.console().clear();
    engine.input().queueKeyPress("A");
    engine.step(0.016f);
    int keys = 0;
    for (const auto& line : engine.console().lines()) {
        std::string text = line.text;
        // Cuts off everything up to the first "] ", leaving the bare message, as the length test
        // needs exactly eight characters.
        if (const auto at = text.find("] "); at != std::string::npos) text = text.substr(at + 2);
        if (text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(c); }))
            ++keys;
    }
    EXPECT_EQ(keys, 1);
}

TEST(csSuperDevTEST, EntriesRunDownAndAnUnsetKeyReadsZero) {
    eng::Engine engine;
    auto* table = engine.createObject("Dev")->addComponent<csSuperDevTEST>();
    // Reading an unset name must not create it: the container is still empty two lines further on,
    // after AddHeroTime has left it alone as well.
    EXPECT_EQ(table->GetHeroAnyTime("Hero_1"), 0);
    table->AddHeroTime("Hero_1", 5);
    EXPECT_TRUE(table->container.empty()) << "nothing fills it";
    table->container["Hero_2"] = 0.05f;
    table->container["Hero_3"] = 1;
    // Four steps take off 0.08 in total. Hero_2 had 0.05 and is removed once it has run out, while
    // Hero_3 is left with about 0.92; the comparison allows for float rounding over the repeated
    // subtraction.
    for (int i = 0; i < 4; ++i)
        engine.step(0.02f);
    EXPECT_FALSE(table->container.count("Hero_2"));
    EXPECT_NEAR(table->GetHeroAnyTime("Hero_3"), 1 - 0.08f, 1e-4);
}

TEST(csTestStubs, TheLoggerAndThePluginSpeakOnTheirHooks) {
    eng::Engine engine;
    auto* object = engine.createObject("Probes");
    object->addComponent<csTestLogger>();
    auto* plugin = object->addComponent<csTestPlugin>();
    engine.step(0.016f);
    EXPECT_EQ(LinesWith(engine, "csTestPlugin Start "), 1);
    EXPECT_NE(engine.find("ZavikAccountManager"), nullptr) << "the plugin obtains the account manager";
    plugin->ButtonAction_Login();
    EXPECT_EQ(LinesWith(engine, "ButtonAction_Login"), 1);
    // Switching the object off is what triggers the disable hook, so it comes last, after the
    // start and button messages have been checked.
    object->setActive(false);
    EXPECT_EQ(LinesWith(engine, "JS : Disable"), 1);
}

TEST(csXMLParserManager, ReadsTextResourcesUnderItsFolderWithoutAddingAnExtension) {
    // The process id keeps test runs going on at the same time from writing to, or deleting, each
    // other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("xml_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "XML");
    std::ofstream(root / "XML" / "Good.xml") << "<Root><Row Key=\"A\"/></Root>";
    std::ofstream(root / "XML" / "Broken.xml") << "<Root><Row></Root>";
    std::filesystem::copy_file(std::filesystem::path(GAME_SOURCE_DIR) / "data" / "Setting.xml",
                               root / "Setting.xml");
    {
        // The engine lives in this inner block so that it is destroyed before the folder it reads
        // from is removed.
        eng::EngineConfig config;
        config.resourceRoot = root.string();
        eng::Engine engine(config);
        auto* shared = csXMLParserManager::GetInstance();
        // The folder ends in a slash because file names are joined straight on to it: "Broken.xml"
        // is looked up, and logged, as "XML/Broken.xml".
        EXPECT_EQ(shared->mDefaultPath, "XML/");
        EXPECT_EQ(csXMLParserManager::GetInstance(), shared);
        const auto good = shared->GetXmlDocumentFileName("Good.xml");
        ASSERT_TRUE(good);
        EXPECT_STREQ(good->document_element().child("Row").attribute("Key").value(), "A");
        EXPECT_FALSE(shared->GetXmlDocumentFileName("Good")) << "no extension is added";
        EXPECT_FALSE(shared->GetXmlDocumentFileName("Missing.xml"));
        EXPECT_FALSE(shared->GetXmlDocumentFileName("Broken.xml"));
        EXPECT_EQ(LinesWith(engine, "XML/Broken.xml"), 1) << "the reader's error is logged";
        EXPECT_TRUE(csXMLParserManager("").GetXmlDocumentFileName("XML/Good.xml"));
    }
    std::filesystem::remove_all(root);
}

TEST(csTestLoadData, TheProbeSendsThePlayersIdAndTokenToTheGameServerOnly) {
    eng::Engine engine;
    auto& http = engine.http().useScripted();
    // Answers whatever is asked, so the test rests on the recorded requests and not on a matching
    // script.
    http.setFallback(eng::HttpAnswer::reply(200, "saved data"));
    auto* object = engine.createObject("Probe");
    object->addComponent<csTestLoadData>();
    engine.step(0.016f);
    EXPECT_TRUE(http.requests().empty()) << "without a signed-in player nothing goes out";

    // Both values must be in place before the second probe starts, as it reads them when it sends.
    // The first probe is still in the scene, and the single request counted below shows that it
    // does not try again after the sign-in.
    csZavikHttpManager::SetPlayerAccessToken("tok-5d1c9e77");
    csZavikHttpManager::SetUId("U0042");
    engine.createObject("Probe")->addComponent<csTestLoadData>();
    engine.step(0.016f);
    engine.step(0.016f);
    ASSERT_EQ(http.requests().size(), 1u);
    const auto& request = http.last();
    EXPECT_EQ(request.url, csStaticGameSetting::ServerBase() + "/project/zavik/CloudDrovel/CloudLoad.php");
    EXPECT_EQ(request.header("accesstoken"), "tok-5d1c9e77");
    // Compares the whole decoded body, so an extra field would fail too: the id travels in the
    // form and the token in the header alone.
    EXPECT_EQ(eng::formDecode(request.body), (eng::HttpFields{{"uid", "U0042"}}));
}
