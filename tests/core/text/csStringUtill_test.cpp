/*
 * Checks a mixed set of text helpers: a reversible cipher, Base64, random and saved user keys,
 * account values, escape decoding, and time, date and language texts. Player values come from a
 * plain map and the server session from a fake, so a test can set a value directly and see what a
 * helper stored. Cipher results are compared with texts made by another tool, which ties the
 * helpers to a fixed format. The cipher key is a setting of the current engine, so tests that
 * change it do not affect one another.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/settings/csEncryptedPlayerPrefs.h"
#include "core/text/csStringUtill.h"
#include "core/text/csTextCipherSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "tests/core/FakePlayerValues.h"

namespace {

/// An engine whose player values live in a plain map.
class StringUtillFixture : public ::testing::Test {
protected:
    void SetUp() override {
        playerValues.Provide();
        session.Provide();
    }
    eng::Engine engine;
    FakePlayerValues playerValues;
    // Bound to the map in playerValues, so it must stay declared after it.
    std::map<std::string, std::string>& values = playerValues.values;
    FakeServerSession session;
};

} // namespace

// Expected texts made with: printf TEXT | openssl enc -aes-256-ecb -K <hex of the key> -nosalt | base64
TEST_F(StringUtillFixture, CipherMatchesKnownVectors) {
    // The mode takes no random start value, so one text and key give the same result each time and
    // can be compared with a fixed string.
    EXPECT_EQ(csStringUtill::SimpleEncrypt("guest"), "BBwLWMjoSLMpAsJtPruIMg==");
    // Padding adds at least one byte, so even an empty text fills a whole 16-byte block, which is
    // 24 characters of Base64.
    EXPECT_EQ(csStringUtill::SimpleEncrypt(""), "UlnuXgiWXIGZhge44hG/xQ==");
    EXPECT_EQ(csStringUtill::SimpleEncrypt("한글 account@mail.com"),
              "rcwzbZnwduZ/VccFmp3lJj3yRc921BCCIFpxO4RUK3Q=");
    EXPECT_EQ(csStringUtill::SimpleDecrypt("rcwzbZnwduZ/VccFmp3lJj3yRc921BCCIFpxO4RUK3Q="),
              "한글 account@mail.com");
}

TEST_F(StringUtillFixture, CipherRoundTrips) {
    // The lengths sit around the block size: 16 characters need a whole extra block of padding and
    // 17 spill into a second block.
    for (const std::string& text :
         std::vector<std::string>{"", "a", "0123456789abcdef", "0123456789abcdef0", "{\"type\":\"G\"}",
                                  "예 \n\t\"\\", std::string(1000, 'x')}) {
        const std::string sealed = csStringUtill::SimpleEncrypt(text);
        EXPECT_NE(sealed, text);
        EXPECT_EQ(csStringUtill::SimpleDecrypt(sealed), text) << text;
    }
}

TEST_F(StringUtillFixture, CipherKeyIsASetting) {
    EXPECT_EQ(csTextCipherSetting::Key(), "58203716492850371649285037164928");
    // A key of the wrong length is refused and the current one stays in use. The accepted keys
    // here have 32 characters, the 256 bits the cipher takes.
    EXPECT_FALSE(csTextCipherSetting::SetKey("short"));
    EXPECT_EQ(csTextCipherSetting::Key(), "58203716492850371649285037164928");
    ASSERT_TRUE(csTextCipherSetting::SetKey("00000000000000000000000000000001"));
    EXPECT_EQ(csStringUtill::SimpleEncrypt("guest"), "mXgzY8ajOJOvmmFgyHMeCg==");
    // With another key the padding usually fails to check, but it can fit by chance and give a
    // wrong text. The test therefore asks only that the result is not "guest".
    EXPECT_NE(csStringUtill::TrySimpleDecrypt("BBwLWMjoSLMpAsJtPruIMg=="),
              std::optional<std::string>("guest"));
    csTextCipherSetting::Reset();
    EXPECT_EQ(csStringUtill::SimpleDecrypt("BBwLWMjoSLMpAsJtPruIMg=="), "guest");
}

TEST_F(StringUtillFixture, CipherKeyBelongsToTheRun) {
    ASSERT_TRUE(csTextCipherSetting::SetKey("00000000000000000000000000000001"));
    // A second engine becomes the current one, and the key set under the first no longer applies.
    eng::Engine next;
    EXPECT_EQ(csTextCipherSetting::Key(), "58203716492850371649285037164928");
}

TEST_F(StringUtillFixture, CipherRefusesDamagedText) {
    // The cases fail at different steps. "Zm9v" is proper Base64 but holds only 3 bytes, the
    // fourth has 15 where a block needs 16, the fifth lacks a padding sign, and the last is two
    // texts joined into 46 characters, which is not a multiple of four.
    for (const std::string bad :
         {"", "not base64!", "Zm9v", "BBwLWMjoSLMpAsJtPruI",
          "BBwLWMjoSLMpAsJtPruIMg=", "BBwLWMjoSLMpAsJtPruIMgBBwLWMjoSLMpAsJtPruIMg=="}) {
        EXPECT_FALSE(csStringUtill::TrySimpleDecrypt(bad)) << bad;
        // The plain form gives an empty text on failure, which is also what a sealed empty text
        // decrypts to. Only the Try form tells the two apart.
        EXPECT_EQ(csStringUtill::SimpleDecrypt(bad), "") << bad;
    }
}

TEST_F(StringUtillFixture, Base64) {
    // The last text is built with its length, since a zero byte would otherwise end it early. It
    // shows that bytes are coded as they are, without needing valid UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"가", "6rCA"},
        {std::string("\0\xff", 2), "AP8="},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(csStringUtill::Base64Encode(plain), coded);
        EXPECT_EQ(csStringUtill::TryBase64Decode(coded), plain);
        EXPECT_EQ(csStringUtill::GetConvertString(plain), plain);
    }
    EXPECT_EQ(csStringUtill::TryBase64Decode("Zm9v\r\nYmFy"), "foobar"); // line breaks are skipped
    // The refused texts have a wrong length, too much padding, a foreign character, or data after
    // or inside the padding.
    for (const std::string bad : {"Zg=", "Z===", "====", "Zm9v!", "Zg==Zm9v", "Zm=v", "Zm9"})
        EXPECT_FALSE(csStringUtill::TryBase64Decode(bad)) << bad;
    EXPECT_EQ(csStringUtill::Base64Decode("Zg="), "");
}

TEST_F(StringUtillFixture, RandomKeysAreLettersAndDigits) {
    // With a length the function makes a new random key each time and ignores the saved one; zero
    // and negative lengths give an empty text.
    const std::string key = csStringUtill::GetUniqueKey(12);
    ASSERT_EQ(key.size(), 12u);
    for (char c : key)
        EXPECT_NE(std::string(csStringUtill::kKeyCharacters).find(c), std::string::npos) << c;
    EXPECT_NE(csStringUtill::GetUniqueKey(12), key);
    EXPECT_EQ(csStringUtill::GetUniqueKey(0), "");
    EXPECT_EQ(csStringUtill::GetUniqueKey(-3), "");
    EXPECT_EQ(csStringUtill::GetUniqueKey(500).size(), 500u);
}

TEST_F(StringUtillFixture, UserKeyPrefersTheServerIdThenTheSavedKey) {
    // Without a length the function returns the saved key, or makes one of 12 characters and
    // stores it.
    const std::string made = csStringUtill::GetUniqueKey();
    EXPECT_EQ(made.size(), 12u);
    EXPECT_EQ(values["CURRENT_USER_UUID_KEY"], made);
    EXPECT_EQ(csStringUtill::GetUniqueKey(), made); // saved, not made again

    std::string uid = "77001";
    session.uid = uid;
    // The server id wins over the saved key while it is set, but it does not replace it: the
    // stored value is still the made key further down.
    EXPECT_EQ(csStringUtill::GetUniqueKey(), "77001");
    EXPECT_EQ(csStringUtill::GetUniqueKeyCloud(), "77001");

    // An empty id is ignored, so it cannot erase the saved key. A real one is written to both the
    // plain and the cloud entry.
    csStringUtill::SetUniqueKeyCloud("");
    EXPECT_EQ(values["CURRENT_USER_UUID_KEY"], made);
    csStringUtill::SetUniqueKeyCloud("88002");
    EXPECT_EQ(values["CURRENT_USER_UUID_KEY"], "88002");
    EXPECT_EQ(values["CURRENT_USER_UUID_KEY_CLOUD"], "88002");
}

TEST_F(StringUtillFixture, AccountValuesIgnoreEmptyTexts) {
    csStringUtill::SetUserEmail("a@b.c");
    // An empty text leaves the earlier value in place, so these setters cannot be used to clear
    // one.
    csStringUtill::SetUserEmail("");
    EXPECT_EQ(csStringUtill::GetUserEmail(), "a@b.c");
    csStringUtill::SetUserEmail_TEMP("t@b.c");
    csStringUtill::SetUserEmail_TEMP("");
    EXPECT_EQ(values["CURRENT_USER_PLATFORM_EMAIL_TEMP"], "t@b.c");
    csStringUtill::SetCurrentUserDataVersion("");
    // Asked with count because the map's index operator would itself create the entry.
    EXPECT_FALSE(values.count("Current_Player_Data_Version"));
    csStringUtill::SetCurrentUserDataVersion("12");
    EXPECT_EQ(values["Current_Player_Data_Version"], "12");

    csStringUtill::SetLoingAccound("G");
    // Read back through csEncryptedPlayerPrefs because the account is stored through it, unlike
    // the entries read straight from the map.
    EXPECT_EQ(csEncryptedPlayerPrefs::GetString("CURRENT_PLAYER_LOGIN_ACCOUNT"), "G");
    EXPECT_TRUE(csStringUtill::IsSamePrevAccount("G"));
    EXPECT_FALSE(csStringUtill::IsSamePrevAccount("guest"));
}

TEST_F(StringUtillFixture, NickNameEscapesAreDecoded) {
    values["UserNickName"] = "\\uAC00\\uB098 hero";
    EXPECT_EQ(csStringUtill::GetPlayerNickName(), "가나 hero");
    const std::pair<std::string, std::string> cases[] = {
        {"\\uAC00", "가"},
        {"a\\u0041b", "aAb"},
        {"\\uac00\\u00e9", "가é"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, // a surrogate pair is one character
        {"\\ud83dx", "\xEF\xBF\xBDx"},          // a lone half cannot be kept in UTF-8
        {"\\uzzzz", "\\uzzzz"},                 // not hex: all unchanged
        {"\\uAC00 and \\uAC0g", "\\uAC00 and \\uAC0g"},
        {"\\uAC0", "\\uAC0"}, // too short to be a group
        {"\\u00-1", "\\u00-1"},
        {"plain", "plain"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(csStringUtill::DecodeEncodedNonAsciiCharacters(in), out) << in;
}

TEST_F(StringUtillFixture, TimeTexts) {
    // The first form never turns minutes into hours, so 3725 seconds is 62:05 there and 01:02:05
    // in the other. Fields are padded to two digits but may grow wider. A negative time keeps its
    // sign on the seconds, because integer division rounds toward zero.
    const std::tuple<int, std::string, std::string> cases[] = {
        {0, "00:00", "00:00:00"},    {125, "02:05", "00:02:05"},   {3725, "62:05", "01:02:05"},
        {5999, "99:59", "01:39:59"}, {6000, "100:00", "01:40:00"}, {360000, "6000:00", "100:00:00"},
        {-5, "00:-05", "00:00:-05"},
    };
    for (const auto& [seconds, minutes, hours] : cases) {
        EXPECT_EQ(csStringUtill::GetChangeToTimeString(seconds), minutes) << seconds;
        EXPECT_EQ(csStringUtill::GetChangeToTimeStringWithHour(seconds), hours) << seconds;
    }
}

TEST_F(StringUtillFixture, DatesFromText) {
    auto at = csStringUtill::ConvertStringToTime("2024-02-29 23:05:09");
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, (eng::DateTime{2024, 2, 29, 23, 5, 9, 0}));
    // Month and day may have one digit.
    EXPECT_EQ(csStringUtill::ConvertStringToTime("2024-6-3 9:00:00"),
              (eng::DateTime{2024, 6, 3, 9, 0, 0, 0}));
    // A date that does not exist, such as 30 February, is refused and not moved into March.
    // Missing seconds, other separators and hour 25 fail as well.
    for (const std::string bad : {"", "2024-02-30 00:00:00", "2024-02-01", "2024-02-01T00:00:00",
                                  "2024-02-01 00:00", "2024/02/01 00:00:00", "2024-02-01 25:00:00"})
        EXPECT_FALSE(csStringUtill::ConvertStringToTime(bad)) << bad;
}

TEST_F(StringUtillFixture, LanguageFromTheStoredValueOrTheSystem) {
    // All Chinese variants map to "tw", and system languages without an entry of their own, French
    // among them, give "en". No language is stored yet, which would hide the system one.
    const std::pair<std::string, std::string> cases[] = {
        {"Korean", "ko"},
        {"Japanese", "jp"},
        {"Chinese", "tw"},
        {"ChineseSimplified", "tw"},
        {"ChineseTraditional", "tw"},
        {"English", "en"},
        {"French", "en"},
        {"", "en"},
    };
    for (const auto& [system, code] : cases) {
        engine.device().systemLanguage = system;
        EXPECT_EQ(csStringUtill::GetLanguage(), code) << system;
    }
    engine.device().systemLanguage = "Korean";
    // The stored code is returned as it is, ahead of the Korean system language.
    values["CURRENT_PLAYER_LANGUAGE"] = "de";
    EXPECT_EQ(csStringUtill::GetLanguage(), "de");
}
