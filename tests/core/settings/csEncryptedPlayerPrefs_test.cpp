/*
 * Checks that preference values read back only while their check entries match. A value lies under
 * its own key, with an MD5 check and the index of the salt word beside it under two suffixed keys.
 * The tests write through the wrapper and then read or alter the same entries through the engine's
 * raw preferences. The wrapper is called statically, so an engine has to exist first; SetUp makes
 * a new one for each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/settings/csEncryptedPlayerPrefs.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "tests/core/FakePlayerValues.h"

using Prefs = csEncryptedPlayerPrefs;

class csEncryptedPlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<eng::Engine>(); }
    eng::Preferences& raw() { return engine->prefs(); }
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(csEncryptedPlayerPrefsTest, Md5IsLowercaseHexOfTheBytes) {
    EXPECT_EQ(Prefs::Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Prefs::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Prefs::Md5("\xED\x95\x9C"), "f7ad7dea32e2e9f801a2e8472e4089a5"); // UTF-8 bytes
}

TEST_F(csEncryptedPlayerPrefsTest, ValuesReadBackWithTheirCheckEntries) {
    Prefs::SetString("CURRENT_PLAYER_LOGIN_ACCOUNT", "G:abc");
    Prefs::SetInt("Count", -42);
    Prefs::SetFloat("Volume", 0.75f);
    EXPECT_EQ(Prefs::GetString("CURRENT_PLAYER_LOGIN_ACCOUNT"), "G:abc");
    EXPECT_EQ(Prefs::GetInt("Count", 5), -42);
    EXPECT_EQ(Prefs::GetFloat("Volume", 9), 0.75f);

    EXPECT_EQ(raw().getString("CURRENT_PLAYER_LOGIN_ACCOUNT_encryption_check").size(), 32u);
    // The default of -1 makes a missing entry fail the range check. The index picks one of five
    // salt words, so 0 to 4 are valid.
    const int used = raw().getInt("CURRENT_PLAYER_LOGIN_ACCOUNT_used_key", -1);
    EXPECT_GE(used, 0);
    EXPECT_LT(used, 5);
    const auto& s = Prefs::Settings();
    // Rebuilds the check text: type, private key, salt word and value, joined by underscores. The
    // index is read back because the test can't know which word was picked.
    EXPECT_EQ(raw().getString("Count_encryption_check"),
              Prefs::Md5("int_" + s.privateKey + "_" + s.keys[raw().getInt("Count_used_key")] + "_-42"));
}

TEST_F(csEncryptedPlayerPrefsTest, AValueChangedOutsideTheGameReadsAsTheDefault) {
    Prefs::SetString("Name", "kept");
    // Changes the value alone; the check still belongs to "kept" and no longer matches.
    raw().setString("Name", "edited");
    EXPECT_EQ(Prefs::GetString("Name"), "");
    EXPECT_EQ(Prefs::GetString("Name", "fallback"), "fallback");

    Prefs::SetInt("Gold", 10);
    raw().deleteKey("Gold_encryption_check");
    EXPECT_EQ(Prefs::GetInt("Gold", 7), 7);

    Prefs::SetInt("Gems", 3);
    // Five is one past the last word and -1 is below the first. Both have to lead to the default
    // instead of a read outside the list.
    raw().setInt("Gems_used_key", 5); // no such salt word
    EXPECT_EQ(Prefs::GetInt("Gems", -1), -1);
    raw().setInt("Gems_used_key", -1);
    EXPECT_EQ(Prefs::GetInt("Gems", -1), -1);

    EXPECT_EQ(Prefs::GetString("Never"), "");
    EXPECT_EQ(Prefs::GetInt("Never", 4), 4);
    EXPECT_EQ(Prefs::GetFloat("Never", 2.5f), 2.5f);
}

TEST_F(csEncryptedPlayerPrefsTest, AFloatCheckIgnoresChangesBelowAThousandth) {
    Prefs::SetFloat("Speed", 1.2345f);
    // 1.2345 and 1.2349 lead to the same check, so this edit passes, while 1.236 below differs by
    // more than a thousandth and is refused.
    raw().setFloat("Speed", 1.2349f);
    EXPECT_EQ(Prefs::GetFloat("Speed"), 1.2349f) << "the stored float, not the rounded one";
    raw().setFloat("Speed", 1.236f);
    EXPECT_EQ(Prefs::GetFloat("Speed", -1), -1);
}

TEST_F(csEncryptedPlayerPrefsTest, DeleteKeyRemovesAllThreeEntries) {
    Prefs::SetString("Key", "v");
    ASSERT_TRUE(Prefs::HasKey("Key"));
    Prefs::DeleteKey("Key");
    EXPECT_FALSE(Prefs::HasKey("Key"));
    EXPECT_FALSE(raw().hasKey("Key_encryption_check"));
    EXPECT_FALSE(raw().hasKey("Key_used_key"));
    // HasKey looks at the value entry only.
    raw().setString("Bare", "x");
    EXPECT_TRUE(Prefs::HasKey("Bare"));
    // The key exists but has no check entries, so the read gives the default. A true from HasKey
    // doesn't promise a readable value.
    EXPECT_EQ(Prefs::GetString("Bare"), "");
}

TEST_F(csEncryptedPlayerPrefsTest, InstalledSaltWordsReplaceTheDefaultOnes) {
    Prefs::SetString("Before", "one"); // the default words serve before the facade installs any
    Prefs::SetKeys({"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE"});
    Prefs::SetString("After", "two");
    EXPECT_EQ(Prefs::GetString("After"), "two");
    // The entry itself is untouched; its stored index now points at a different word, so the
    // recomputed check differs.
    EXPECT_EQ(Prefs::GetString("Before"), "") << "other salt words, other check values";
}
