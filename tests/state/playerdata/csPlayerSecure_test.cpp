/*
 * Runs the player data store inside a simulated game run. A PlayerDataRun is built first, the
 * answer to the download is scripted in its answers map, and Load brings that data into the store.
 * Reads and writes then go through the store's shared instance, and the upload is checked by
 * looking at what the run sent. Order matters: before Load the store drops writes, so the tests
 * that expect a value to stick load first.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/settings/csEncryptedPlayerPrefs.h"
#include "core/text/csStringUtill.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/core/FakePlayerValues.h"
#include "tests/state/PlayerDataRun.h"

using namespace player_data_test;

namespace {

// Fetches the instance anew on each call and keeps no reference, so a test that destroys the store
// reaches its successor.
csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}

const char* const kDownload =
    R"({"status":"1","result":{"VERSION":"1","DATA":{"IntroSceneState":"Y","Text":"abc","Number":5,"Flag":true,"List":[1,2],)"
    R"("Obj":{"a":"b"},"Nothing":null,"Escaped":"say \"hi\" \u00e9"}}})";

} // namespace

TEST(csPlayerSecure, ReadsTextsOnlyAndNestedValuesOnlyAsCopies) {
    PlayerDataRun run;
    run.answers["userdata/getAll"] = kDownload;
    // Before the download every read sees the empty object.
    EXPECT_EQ(Secure().GetString("Text"), "");
    EXPECT_FALSE(Secure().GetJsonObject("List").has_value());
    run.Load();

    EXPECT_EQ(Secure().GetString("Text"), "abc");
    EXPECT_EQ(Secure().GetString("Escaped"), "say \"hi\" \xc3\xa9");
    // A value that is no text reads like a missing key: the number 5 gives "", not "5".
    for (const char* key : {"Number", "Flag", "List", "Obj", "Nothing", "Missing"})
        EXPECT_EQ(Secure().GetString(key), "") << key;

    // The other way round here: a text has no nested value, while a bare number does.
    EXPECT_FALSE(Secure().GetJsonObject("Text").has_value());
    EXPECT_FALSE(Secure().GetJsonObject("Missing").has_value());
    ASSERT_TRUE(Secure().GetJsonObject("Number").has_value());
    EXPECT_EQ(Secure().GetJsonObject("Number")->ToString(), "5");

    auto first = Secure().GetJsonObject("Obj");
    auto second = Secure().GetJsonObject("Obj");
    ASSERT_TRUE(first && second);
    // Changing one copy must reach neither the other copy nor the store; only SetJsonObject puts
    // it back.
    first->SetField("a", "changed");
    EXPECT_EQ(second->ToString(), R"({"a":"b"})");
    EXPECT_EQ(Secure().GetJsonObject("Obj")->ToString(), R"({"a":"b"})");
    Secure().SetJsonObject("Obj", std::move(*first));
    EXPECT_EQ(Secure().GetJsonObject("Obj")->ToString(), R"({"a":"changed"})");
}

TEST(csPlayerSecure, AWriteBeforeTheDownloadIsDropped) {
    PlayerDataRun run;
    Secure().SetString("UserNickName", "Early");
    Secure().SetJsonObject("HeroList", JSONObject::Parse("[]"));
    EXPECT_EQ(Secure().GetString("UserNickName"), "");
    EXPECT_FALSE(Secure().GetJsonObject("HeroList").has_value());
}

TEST(csPlayerSecure, TextsWithQuotesAndBackslashesComeBackAndUploadAsValidJson) {
    PlayerDataRun run;
    run.Load();
    run.ZeroClocks();
    // A quote, a backslash, a line break and a three-byte UTF-8 character, the places where
    // escaping can go wrong.
    const std::string nick = "a\"b\\c\n\xea\xb0\x80";
    Secure().SetString("UserNickName", nick);
    EXPECT_EQ(Secure().GetString("UserNickName"), nick);

    run.RunHalves(10);
    const auto parts = run.Sent("userdata/setElements");
    ASSERT_EQ(parts.size(), 1u);
    // The elements field is itself a text holding JSON, so it is parsed again; a wrongly escaped
    // name would fail here or come back different.
    const JSONObject sent = JSONObject::Parse(parts[0].field("elements"));
    ASSERT_TRUE(sent.IsObject()) << parts[0].field("elements");
    ASSERT_NE(sent.GetField("UserNickName"), nullptr);
    EXPECT_EQ(sent.GetField("UserNickName")->Text(), nick);
}

TEST(csPlayerSecure, CoreReadsAndWritesPlayerValuesThroughIt) {
    PlayerDataRun run;
    run.Load();
    // The result is dropped: the call only makes sure GetInstance has run before PlayerValues is
    // used.
    Secure();
    links::PlayerValues::Write("CURRENT_PLAYER_LANGUAGE", "jp");
    EXPECT_EQ(Secure().GetString("CURRENT_PLAYER_LANGUAGE"), "jp");
    EXPECT_EQ(csStringUtill::GetLanguage(), "jp");

    // The checked preferences work with the salt words it installed.
    csStringUtill::SetLoingAccound("guest");
    EXPECT_EQ(csEncryptedPlayerPrefs::GetString("CURRENT_PLAYER_LOGIN_ACCOUNT"), "guest");
    EXPECT_EQ(csStringUtill::GetLoginAccount(), "guest");
}

// Reads are kept between writes; every write, a refused one aside, the download and a store made
// anew are seen by the next read.
TEST(csPlayerSecure, AKeptReadGoesStaleWithEveryChangeOfThePlayerData) {
    PlayerDataRun run;
    run.answers["userdata/getAll"] = kDownload;
    // Reads before loading on purpose: if this "" were kept past the download, the read after Load
    // would still give it.
    EXPECT_EQ(Secure().GetString("Text"), "");
    run.Load();
    EXPECT_EQ(Secure().GetString("Text"), "abc");
    EXPECT_EQ(Secure().GetString("Text"), "abc");

    // An empty answer for a missing key can be kept too, and the write has to replace it.
    EXPECT_EQ(Secure().GetString("Later"), "");
    Secure().SetString("Later", "x");
    EXPECT_EQ(Secure().GetString("Later"), "x");
    Secure().SetString("Text", "new");
    EXPECT_EQ(Secure().GetString("Text"), "new");
    // The key now holds an object, so the old text "new" must not be served any more.
    Secure().SetJsonObject("Text", JSONObject::Parse(R"({"a":"b"})"));
    EXPECT_EQ(Secure().GetString("Text"), "");
    Secure().SetString("Text", "back");
    EXPECT_EQ(Secure().GetString("Text"), "back");
    Secure().SetString(" ", "refused");
    EXPECT_EQ(Secure().GetString("Text"), "back");

    // More keys than are kept between two writes.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Secure().GetString("Key" + std::to_string(i)), "");
    EXPECT_EQ(Secure().GetString("Text"), "back");
    EXPECT_EQ(Secure().GetString("Later"), "x");
    // A write of one key leaves the others kept as they are.
    Secure().SetString("Later", "y");
    EXPECT_EQ(Secure().GetString("Text"), "back");
    EXPECT_EQ(Secure().GetString("Later"), "y");
    Secure().SetJsonObject("Later", JSONObject::Parse("[1]"));
    EXPECT_EQ(Secure().GetString("Later"), "");
    EXPECT_EQ(Secure().GetString("Text"), "back");

    // Changed in place by the store's own code, which says so.
    run.store()->mInfoJson.SetField("Text", "direct");
    // Writing to mInfoJson goes round the setters, so without this call a kept "back" could still
    // be read.
    run.store()->InfoChanged();
    EXPECT_EQ(Secure().GetString("Text"), "direct");

    // Downloaded again.
    run.answers["userdata/getAll"] =
        R"({"status":"1","result":{"VERSION":"2","DATA":{"IntroSceneState":"Y","Text":"again"}}})";
    run.Load();
    EXPECT_EQ(Secure().GetString("Text"), "again");
    EXPECT_EQ(Secure().GetString("Later"), "");

    // A store made anew, perhaps where the old one was, starts from the empty object.
    run.engine->destroy(run.store()->gameObject());
    run.Step(1, 0.5f);
    EXPECT_EQ(Secure().GetString("Text"), "");
}
