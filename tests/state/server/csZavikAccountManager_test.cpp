/*
 * Checks how a player's login is obtained, stored and hidden. An Engine runs over a temporary
 * folder, platform answers are queued on it, and LoginAccount reports through a callback whose
 * answers the fixture collects. Guest and stored platform logins answer within the call, while the
 * platform needs frames to be stepped. Restart builds a new engine over the same folder, so what
 * survives it came from disk. Platform answers must be queued after Restart and before the
 * sign-in, because they belong to the engine in use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "core/text/csTextCipherSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "state/server/csZavikAccountManager.h"

namespace fs = std::filesystem;
using Account = csZavikAccountManager;
using eng::PlatformAnswer;
using Call = eng::PlatformSignIn::Call;

namespace {

// The fields stand in the order of the callback's arguments; the defaulted comparison lets whole
// lists of answers be compared at once.
struct Answer {
    std::string type, id, email;
    bool operator==(const Answer&) const = default;
};

// Lets a failed comparison print the answer in readable form.
std::ostream& operator<<(std::ostream& os, const Answer& a) {
    return os << "(" << a.type << ", " << a.id << ", " << a.email << ")";
}

eng::PlatformAccount Google(const std::string& id, const std::string& email) {
    eng::PlatformAccount account;
    account.id = id;
    account.email = email;
    return account;
}

} // namespace

class csZavikAccountManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part keeps tests running at the same time out of each other's folder.
        dataDir = fs::temp_directory_path() / ("account-" + eng::Random::strongHex(6));
        fs::create_directories(dataDir);
        Restart();
    }
    void TearDown() override {
        // The engine goes before the folder its data path points to.
        engine.reset();
        fs::remove_all(dataDir);
    }
    /// A new run over the same data folder.
    void Restart() {
        // The old engine is destroyed before the new one is made, so the two never overlap. The
        // collected answers are kept; a test that wants a clean list clears it itself.
        engine.reset();
        eng::EngineConfig config;
        config.persistentDataPath = dataDir.string();
        engine = std::make_unique<eng::Engine>(config);
        // A fixed device id, since the guest answer uses it as the login id.
        engine->device().deviceId = "DEVICE-77";
    }
    fs::path FilePath() const { return dataDir / "accountInfo"; }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next step reads it.
    void WriteFile(const std::string& text) const { std::ofstream(FilePath(), std::ios::binary) << text; }
    // A missing file reads as "" too, so a test that cares checks that it exists first.
    std::string ReadFile() const {
        std::ifstream in(FilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Looked up on each call, as Restart replaces the engine and its platform.
    eng::PlatformSignIn& platform() { return engine->platform().signIn(); }

    /// Starts a sign-in and records every answer.
    void SignIn(Account::LoginType type) {
        // The callback may run before LoginAccount returns or in a later frame; both end up in
        // answers.
        Account::GetInstance()->LoginAccount(
            type, [this](const std::string& t, const std::string& i, const std::string& e) {
                answers.push_back({t, i, e});
            });
    }
    // Steps of a sixtieth of a second: 30 frames are half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step(1.0f / 60.0f);
    }

    fs::path dataDir;
    std::unique_ptr<eng::Engine> engine;
    std::vector<Answer> answers;
};

TEST_F(csZavikAccountManagerTest, FirstStartMakesAnEmptyFileAndAsksThePlatform) {
    auto* manager = Account::GetInstance();
    EXPECT_TRUE(fs::exists(FilePath()));
    EXPECT_EQ(ReadFile(), "");
    EXPECT_FALSE(manager->GetLoginInfo());
    EXPECT_EQ(manager->GetLoginAccountInfo(Account::GAME_INFO_LOGIN_TYPE), "");

    platform().queue(Call::SilentSignIn, PlatformAnswer::success(Google("g-100", "p@example.com")));
    SignIn(Account::LoginType_GoogleGameService);
    EXPECT_TRUE(answers.empty()) << "the platform answers later";
    Frames(2);
    EXPECT_EQ(platform().calls(), std::vector<Call>{Call::SilentSignIn});
    ASSERT_EQ(answers, (std::vector<Answer>{{"G", "g-100", "p@example.com"}}));
    // The caller stores a platform login, not the manager.
    EXPECT_FALSE(manager->GetLoginInfo());
}

TEST_F(csZavikAccountManagerTest, GuestLoginIsStoredEncipheredAndReadBackNextRun) {
    SignIn(Account::LoginType_Guest);
    // No frame was stepped, so the guest answer came within the call. The missing email is the
    // text "NULL", not an empty one.
    ASSERT_EQ(answers, (std::vector<Answer>{{"guest", "DEVICE-77", "NULL"}}));
    EXPECT_TRUE(platform().calls().empty());

    const std::string file = ReadFile();
    // Neither the values nor the field names may be readable in the file.
    EXPECT_EQ(file.find("guest"), std::string::npos);
    EXPECT_EQ(file.find("DEVICE-77"), std::string::npos);
    EXPECT_EQ(file.find("GAME_INFO"), std::string::npos);
    auto parsed = Raradivav::JSON::JSONObject::Parse(file);
    ASSERT_TRUE(parsed.IsObject());
    ASSERT_EQ(parsed.Count(), 3);
    // The file stays a plain JSON object; names and values are enciphered one by one, so each is
    // deciphered on its own.
    EXPECT_EQ(csStringUtill::SimpleDecrypt(std::string(parsed.KeyAt(0))), "GAME_INFO_LOGIN_TYPE");
    EXPECT_EQ(csStringUtill::SimpleDecrypt(std::string(parsed[0]->str())), "guest");

    Restart();
    auto info = Account::GetInstance()->GetLoginInfo();
    ASSERT_TRUE(info);
    // The map read back uses the short names TYPE, UID and EMAIL, not the GAME_INFO names of the
    // file.
    EXPECT_EQ(*info,
              (Raradivav::JSON::StringMap{{"TYPE", "guest"}, {"UID", "DEVICE-77"}, {"EMAIL", "NULL"}}));
}

// The access token (preferences) and the login (account file) are for the user alone, whatever
// mode an older build left the folder and the file in.
TEST_F(csZavikAccountManagerTest, TheDataFolderAndItsFilesAreTheUsersAlone) {
    const auto userOnly = fs::perms::owner_read | fs::perms::owner_write;
    auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    // The engine is closed first, so that the loosened modes are what the next start finds.
    engine.reset();
    // Leaves 0755 on the folder; the file gets 0644 below. Restart must narrow the folder to 0700,
    // and the manager's first use the file to 0600.
    fs::permissions(dataDir, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    WriteFile("");
    fs::permissions(FilePath(), userOnly | fs::perms::group_read | fs::perms::others_read);
    Restart();
    EXPECT_EQ(mode(dataDir), fs::perms::owner_all);

    Account::GetInstance();
    EXPECT_EQ(mode(FilePath()), userOnly);
    SignIn(Account::LoginType_Guest);
    EXPECT_EQ(mode(FilePath()), userOnly); // the rewritten file too

    engine->prefs().setString("PlayerAccessToken", "secret");
    engine->prefs().save();
    EXPECT_EQ(mode(dataDir / "prefs.txt"), userOnly);
}

TEST_F(csZavikAccountManagerTest, AStoredPlatformLoginAnswersAtOnceWithoutThePlatform) {
    Account::GetInstance()->SetUserLoginInfo("G", "g-5", "five@example.com");
    Restart();
    SignIn(Account::LoginType_GoogleGameService);
    EXPECT_EQ(answers, (std::vector<Answer>{{"G", "g-5", "five@example.com"}}));
    EXPECT_TRUE(platform().calls().empty());
}

TEST_F(csZavikAccountManagerTest, AStoredGuestLoginSignsInAgain) {
    // A stored guest login does not short-cut a platform sign-in: the silent attempt runs, and
    // after its failure the full one.
    Account::GetInstance()->SetUserLoginInfo("guest", "DEVICE-77", "NULL");
    platform().queue(Call::SilentSignIn, PlatformAnswer::failure("no account"));
    platform().queue(Call::SignIn, PlatformAnswer::success(Google("g-9", "nine@example.com")));
    SignIn(Account::LoginType_GoogleGameService);
    Frames(4);
    EXPECT_EQ(platform().calls(), (std::vector<Call>{Call::SilentSignIn, Call::SignIn}));
    ASSERT_EQ(answers, (std::vector<Answer>{{"G", "g-9", "nine@example.com"}}));

    // Once the caller stores it, the Google login short-cuts every later start.
    Account::GetInstance()->SetUserLoginInfo("G", "g-9", "nine@example.com");
    Restart();
    SignIn(Account::LoginType_GoogleGameService);
    // The list still holds the first sign-in's answer, so only the last is looked at.
    EXPECT_EQ(answers.back(), (Answer{"G", "g-9", "nine@example.com"}));
    EXPECT_TRUE(platform().calls().empty());
}

TEST_F(csZavikAccountManagerTest, BothPlatformSignInsFailingGiveTheGuestAnswer) {
    platform().queue(Call::SilentSignIn, PlatformAnswer::failure("silent failed"));
    platform().queue(Call::SignIn, PlatformAnswer::failure("cancelled"));
    SignIn(Account::LoginType_GoogleGameService);
    Frames(4);
    EXPECT_EQ(answers, (std::vector<Answer>{{"guest", "DEVICE-77", "NULL"}}));
    // A guest answer given as a fallback is not stored, unlike a guest login asked for directly,
    // so the next start tries the platform again.
    EXPECT_FALSE(Account::GetInstance()->GetLoginInfo());
}

TEST_F(csZavikAccountManagerTest, APlatformThatNeverAnswersFallsBackToTheGuestOnce) {
    auto* manager = Account::GetInstance();
    manager->mSignInTimeoutSeconds = 1;
    platform().queue(Call::SilentSignIn, PlatformAnswer::never());
    SignIn(Account::LoginType_GoogleGameService);
    // Half of the one-second limit, so nothing may have come yet. The 40 frames below bring it to
    // 70/60, about 1.17 seconds.
    Frames(30);
    EXPECT_TRUE(answers.empty());
    engine->time().timeScale = 0; // a paused game still gets its answer: the wait is on real time
    Frames(40);
    ASSERT_EQ(answers, (std::vector<Answer>{{"guest", "DEVICE-77", "NULL"}}));

    // A late platform answer is not a second answer.
    ASSERT_TRUE(platform().answerHeld(PlatformAnswer::success(Google("g-late", "late@example.com"))));
    Frames(4);
    EXPECT_EQ(answers.size(), 1u);
    // Running out of time ends the attempt: no SignIn follows the unanswered silent one.
    EXPECT_EQ(platform().calls(), std::vector<Call>{Call::SilentSignIn});
}

TEST_F(csZavikAccountManagerTest, GameCenterAnswers) {
    // An empty signature list means that call must not happen; calls gives the exact order
    // expected.
    struct Case {
        const char* name;
        std::vector<PlatformAnswer> auth, signature;
        Answer expected;
        std::vector<Call> calls;
    };
    eng::PlatformAccount player;
    player.id = "gc-player-1";
    player.alias = "Alias";
    eng::PlatformSignature signature;
    signature.publicKeyUrl = "https://keys.example/k";
    signature.salt = {1, 2, 3};
    // Game Center puts the device id where a Google login has its email. A failed signature leads
    // to the guest answer even though authentication succeeded.
    const std::vector<Case> cases = {
        {"signed",
         {PlatformAnswer::success(player)},
         {PlatformAnswer::verified(signature)},
         {"A", "gc-player-1", "DEVICE-77"},
         {Call::Authenticate, Call::IdentitySignature}},
        {"authentication failed",
         {PlatformAnswer::failure("denied", 3)},
         {},
         {"guest", "DEVICE-77", "NULL"},
         {Call::Authenticate}},
        {"signature failed",
         {PlatformAnswer::success(player)},
         {PlatformAnswer::failure("no signature")},
         {"guest", "DEVICE-77", "NULL"},
         {Call::Authenticate, Call::IdentitySignature}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine gives each case an empty call list and queue. The folder is kept, which
        // works because no case stores a login that would answer first.
        Restart();
        answers.clear();
        for (auto& a : c.auth)
            platform().queue(Call::Authenticate, a);
        for (auto& a : c.signature)
            platform().queue(Call::IdentitySignature, a);
        SignIn(Account::LoginType_AppleGameCenter);
        Frames(5);
        EXPECT_EQ(answers, std::vector<Answer>{c.expected});
        EXPECT_EQ(platform().calls(), c.calls);
    }
}

TEST_F(csZavikAccountManagerTest, ADamagedFileReadsAsNoStoredLogin) {
    const std::string type = csStringUtill::SimpleEncrypt("GAME_INFO_LOGIN_TYPE");
    const std::string id = csStringUtill::SimpleEncrypt("GAME_INFO_LOGIN_ID");
    // Text that is no JSON, an object cut short, a list in place of an object, a pair with an
    // unreadable value beside a good one, and a cipher text missing its first four characters.
    const std::vector<std::string> damaged = {
        "not json at all",
        "{\"" + type + "\":",
        "[\"" + type + "\"]",
        // One readable pair and one the cipher cannot read: nothing is taken.
        "{\"" + type + "\":\"" + csStringUtill::SimpleEncrypt("G") + "\",\"" + id + "\":\"%%%broken\"}",
        "{\"" + type + "\":\"" + csStringUtill::SimpleEncrypt("G").substr(4) + "\"}",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        WriteFile(text);
        Restart();
        auto* manager = Account::GetInstance();
        EXPECT_FALSE(manager->GetLoginInfo());
        EXPECT_EQ(manager->GetLoginAccountInfo(Account::GAME_INFO_LOGIN_TYPE), "");
        // Signing in again works and rewrites the file whole.
        answers.clear();
        SignIn(Account::LoginType_Guest);
        ASSERT_EQ(answers.size(), 1u);
        // Only a new run shows that the rewritten file can be read, not merely that the manager
        // remembers the login.
        Restart();
        EXPECT_TRUE(Account::GetInstance()->GetLoginInfo());
    }
}

TEST_F(csZavikAccountManagerTest, TheAccountFileAndTheCipherKeyNeverReachALog) {
    Account::GetInstance()->SetUserLoginInfo("G", "g-secret-id", "who@example.com");
    const std::string file = ReadFile();
    EXPECT_EQ(Debug::Redact("id g-secret-id mail who@example.com"), "id *** mail ***");
    // The enciphered text is masked as a whole, not just the plain id and email.
    EXPECT_EQ(Debug::Redact("file " + file), "file ***");
    // The kind "G" stays visible; masking a single letter would spoil ordinary log lines.
    EXPECT_EQ(Debug::Redact("login kind G"), "login kind G");
    csStringUtill::SimpleEncrypt("anything"); // the key is taken into use
    EXPECT_EQ(Debug::Redact(std::string("key ") + csTextCipherSetting::kDefaultKey), "key ***");

    Restart(); // a new run learns the stored values when it reads the file
    Account::GetInstance();
    EXPECT_EQ(Debug::Redact("g-secret-id"), "***");
}
