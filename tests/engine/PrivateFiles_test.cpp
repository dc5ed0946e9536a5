/*
 * Tests writing a file as a whole: the content either replaces the old file completely or leaves
 * it as it was, with no .tmp file remaining. A lowered file size limit stands in for a full disk,
 * first for a direct write and then for a preferences save. The last test covers the check that
 * prepares a data folder or says why it cannot be used.
 */
#include "engine/PrivateFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("private-files-" + eng::Random::strongHex(6));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

/// Writes past `bytes` fail as on a full disk, until it goes.
class FullDisk {
public:
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignoring it first
    // makes the write return an error instead. Only the soft limit is lowered, so the destructor
    // may raise it again without special rights.
    explicit FullDisk(rlim_t bytes) {
        mOldSignal = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit small = mOld;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Limit and signal handling belong to the whole process, so an object of this class should
    // live just around the write being tested.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        ::signal(SIGXFSZ, mOldSignal);
    }

private:
    rlimit mOld{};
    sighandler_t mOldSignal;
};

} // namespace

TEST_F(FileFolder, AWholeWriteReplacesTheFileForTheUserAloneAndLeavesNothingBeside) {
    const fs::path file = dir / "save.txt";
    std::ofstream(file) << "old";
    ASSERT_TRUE(eng::writeFileWhole(file.string(), "new text"));
    EXPECT_EQ(Read(file), "new text");
    // The mask keeps the permission bits: exactly 0600 is expected, with nothing for group or
    // others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(dir / "save.txt.tmp"));
}

TEST_F(FileFolder, AFullDiskKeepsTheOldFileAndLeavesNoHalfWrittenOne) {
    const fs::path file = dir / "save.txt";
    std::ofstream(file) << "old";
    std::string why;
    {
        FullDisk full(16);
        // 4096 bytes against a limit of 16, so the write cannot finish.
        EXPECT_FALSE(eng::writeFileWhole(file.string(), std::string(4096, 'x'), &why));
    }
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_EQ(Read(file), "old");
    EXPECT_FALSE(fs::exists(dir / "save.txt.tmp"));

    // The preferences, which hold the access token, go the same way.
    eng::Console console;
    eng::Preferences prefs((dir / "prefs.txt").string(), &console);
    prefs.setString("PlayerAccessToken", "kept");
    ASSERT_TRUE(prefs.save());
    prefs.setString("Big", std::string(4096, 'y'));
    {
        // The value of "Big" alone is far longer than 64 bytes. The earlier save, with "kept" in
        // it, must remain on disk although memory already holds both keys.
        FullDisk full(64);
        EXPECT_FALSE(prefs.save());
    }
    EXPECT_EQ(Read(dir / "prefs.txt").find("Big"), std::string::npos);
    EXPECT_NE(Read(dir / "prefs.txt").find("kept"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "prefs.txt.tmp"));
}

TEST_F(FileFolder, ADataFolderThatCannotBeUsedIsSaidSo) {
    std::ofstream(dir / "plain") << "x";
    EXPECT_EQ(eng::dataFolderProblem((dir / "plain").string()), "it is not a folder");
    // A folder cannot be made below a plain file.
    EXPECT_NE(eng::dataFolderProblem((dir / "plain" / "below").string()).find("cannot make the folder"),
              std::string::npos);
    // An empty answer means the folder is usable; both missing levels are created on the way.
    EXPECT_EQ(eng::dataFolderProblem((dir / "new" / "deeper").string()), "");
    EXPECT_TRUE(fs::is_directory(dir / "new" / "deeper"));
}
