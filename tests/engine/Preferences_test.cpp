/*
 * Checks that preferences survive in a file, which moments write that file and how bad content or
 * a failed save is handled. An engine reads prefs.txt from its data folder and keeps changes in
 * memory until a save, a pause or a quit. Several tests therefore open a second engine or a bare
 * Preferences object on the same path to see what is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

/// A data folder of its own, removed afterwards.
class PrefsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part keeps test runs on the same machine out of each other's folder.
        mDir = fs::temp_directory_path() / ("prefs-test-" + Random::strongHex(6));
        fs::create_directories(mDir);
        config.persistentDataPath = mDir.string();
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    std::string file() const { return (mDir / "prefs.txt").string(); }
    EngineConfig config;

private:
    fs::path mDir;
};

} // namespace

TEST_F(PrefsFolder, RoundTripThroughANewEngine) {
    // Tabs and line breaks also separate fields and entries in the file, so they must be escaped
    // there. The backslash followed by a plain t must come back as two characters and not as a
    // tab.
    const std::string awkward = "tab\there\nline\r\nback\\slash\\t not a tab";
    {
        // This engine is gone before the second one is made, so the values read below can come
        // only from the file.
        Engine e(config);
        auto& p = e.prefs();
        p.setInt("IsInstalled", 1);
        p.setInt("neg", std::numeric_limits<int>::min());
        p.setFloat("volume", 0.1f);
        p.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        p.setString("PlayerAccessToken", "");
        p.setString("text", awkward);
        p.setString("key\twith\ttabs\nand lines", "v");
        p.save();
    }
    Engine e(config);
    auto& p = e.prefs();
    EXPECT_EQ(p.getInt("IsInstalled"), 1);
    EXPECT_EQ(p.getInt("neg"), std::numeric_limits<int>::min());
    EXPECT_EQ(p.getFloat("volume"), 0.1f); // bit for bit
    EXPECT_EQ(p.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(p.hasKey("PlayerAccessToken"));
    // An empty text is a stored value; the fallback is for a missing key or another kind.
    EXPECT_EQ(p.getString("PlayerAccessToken", "fallback"), "");
    EXPECT_EQ(p.getString("text"), awkward);
    EXPECT_EQ(p.getString("key\twith\ttabs\nand lines"), "v");
}

TEST_F(PrefsFolder, HasKeyDeleteKeyAndKindMismatch) {
    Engine e(config);
    auto& p = e.prefs();
    EXPECT_FALSE(p.hasKey("k"));
    EXPECT_EQ(p.getInt("k", 7), 7);
    p.setString("k", "12");
    EXPECT_TRUE(p.hasKey("k"));
    EXPECT_EQ(p.getInt("k", -1), -1); // a text is not read as a number
    EXPECT_EQ(p.getFloat("k", 2.5f), 2.5f);
    p.setInt("k", 3); // a new kind replaces the old value
    EXPECT_EQ(p.getString("k", "none"), "none");
    EXPECT_EQ(p.getInt("k"), 3);
    p.deleteKey("k");
    EXPECT_FALSE(p.hasKey("k"));
    p.deleteKey("k"); // deleting again does nothing
    p.setInt("a", 1);
    p.setInt("b", 2);
    p.deleteAll();
    p.save();
    Engine again(config);
    EXPECT_FALSE(again.prefs().hasKey("a"));
}

TEST_F(PrefsFolder, PauseAndQuitSaveButNothingElseDoes) {
    {
        Engine e(config);
        e.prefs().setInt("unsaved", 1);
        // Neither a second of frames nor destroying the engine without quit() writes the file.
        e.run(1.0f);
    }
    EXPECT_FALSE(Preferences(file()).hasKey("unsaved"));
    {
        Engine e(config);
        e.prefs().setInt("paused", 1);
        e.sendApplicationPause(false); // resuming does not write
        EXPECT_FALSE(Preferences(file()).hasKey("paused"));
        e.sendApplicationPause(true);
        EXPECT_TRUE(Preferences(file()).hasKey("paused"));
        e.prefs().setInt("quit", 1);
        e.quit();
    }
    Preferences read(file());
    EXPECT_EQ(read.getInt("paused"), 1);
    EXPECT_EQ(read.getInt("quit"), 1);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(PrefsFolder, DamagedLinesAreSkippedAndTheRestIsRead) {
    {
        // A good line holds a kind (i, f or s), a key and a value, parted by tabs. The bad ones
        // have no tabs, letters after the digits, an empty number or an unknown kind.
        std::ofstream out(file());
        out << "i\tgood\t5\n"
            << "no tabs at all\n"
            << "i\tbadint\t12abc\n"
            << "f\tbadfloat\t\n"
            << "x\tunknownkind\t1\n"
            << "s\ttext\tfine\n"
            << "f\tlast\t1.5"; // no final line break
    }
    Preferences p(file());
    EXPECT_EQ(p.getInt("good"), 5);
    EXPECT_EQ(p.getString("text"), "fine");
    EXPECT_EQ(p.getFloat("last"), 1.5f);
    for (const char* k : {"badint", "badfloat", "unknownkind"})
        EXPECT_FALSE(p.hasKey(k)) << k;
}

TEST_F(PrefsFolder, FailedRenameKeepsWhatWasThereAndIsLogged) {
    // A folder where the file goes cannot be renamed over.
    fs::create_directories(file());
    // The entry inside keeps the folder from being empty, and its survival shows below that the
    // failed save removed nothing.
    std::ofstream(file() + "/inside") << "x";
    Engine e(config);
    e.prefs().setInt("new", 2);
    EXPECT_FALSE(e.prefs().save());
    EXPECT_TRUE(fs::is_regular_file(file() + "/inside"));
    // The temporary file is cleared away on failure as well.
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    bool logged = false;
    for (auto& line : e.console().lines())
        logged |= line.type == LogType::Error && line.text.find("Preferences not saved") != std::string::npos;
    EXPECT_TRUE(logged);
}
