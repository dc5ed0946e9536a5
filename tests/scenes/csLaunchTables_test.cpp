// A table file of the game's own that is missing or broken stops the launch with a message that
// names it, before anything is asked of the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/popups/csPopup_MessageDefault.h"
#include "engine/Random.h"
#include "tests/scenes/LaunchTestSupport.h"

namespace fs = std::filesystem;

namespace {

// One way to spoil a table: name becomes the test's suffix, and what is a piece of the message
// expected on screen.
struct BrokenTable {
    const char* name;
    const char* file;
    std::string text; // what the file holds; "-" for no file at all
    const char* what;
};

/// A copy of data/ with one table file replaced.
class LaunchWithBrokenTable : public launch_test::LaunchTest,
                              public ::testing::WithParamInterface<BrokenTable> {
public:
    // Builds the engine's resource folder as a side effect, so root is valid only after this has
    // run. The random suffix keeps runs at the same time out of each other's folders.
    eng::EngineConfig EngineConfig() override {
        root = fs::temp_directory_path() / ("broken-table-" + eng::Random::strongHex(6));
        fs::copy(GAME_DATA_DIR, root, fs::copy_options::recursive);
        fs::remove(root / "TableData" / GetParam().file);
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the engine can read the file. An empty text still creates a file, which keeps
        // "empty" apart from "missing".
        if (GetParam().text != "-") std::ofstream(root / "TableData" / GetParam().file) << GetParam().text;
        eng::EngineConfig config;
        config.resourceRoot = root.string();
        return config;
    }
    void TearDown() override {
        // The base goes first, while the folder its engine was set up with still exists.
        LaunchTest::TearDown();
        fs::remove_all(root);
    }
    fs::path root;
};

// Deep(2) gives "[[]]": well-formed JSON, so only the depth can be the reason for refusing it.
std::string Deep(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

} // namespace

TEST_P(LaunchWithBrokenTable, StopsWithAMessageNamingTheFile) {
    auto* intro = OpenIntro();
    intro->ButtonActionStart();
    Run(0.5f);
    EXPECT_EQ(Sent("auth/state"), 0);
    // Comparing the whole stack also proves that the message is shown once and nothing else is
    // open.
    ASSERT_EQ(intro->mPopupController->StackNames(), std::vector<std::string>{"Popup_MessageDefault"});
    auto* popup = intro->mPopupController->mCurrentShowedObject->getComponent<csPopup_MessageDefault>();
    ASSERT_TRUE(popup && popup->mMessageText);
    const std::string& shown = popup->mMessageText->text;
    EXPECT_NE(shown.find(std::string("TableData/") + GetParam().file), std::string::npos) << shown;
    EXPECT_NE(shown.find(GetParam().what), std::string::npos) << shown;
    EXPECT_FALSE(intro->mIsActiveAction) << "the start button answers again, with the same message";
}

// The "no_key" rows also show that the name is case-sensitive, since "key" does not count as
// "Key". The deep case nests two million arrays, enough to exhaust the stack of a parser that
// recurses without a limit.
INSTANTIATE_TEST_SUITE_P(
    Tables, LaunchWithBrokenTable,
    ::testing::Values(BrokenTable{"truncated", "StageLevel.json", R"([{"Key":"Map_01_01","MapName":"Te)",
                                  "not one JSON array"},
                      BrokenTable{"brace", "Item.json", "{", "not one JSON array"},
                      BrokenTable{"empty", "Monster.json", "", "the file is empty"},
                      BrokenTable{"missing", "Wave.json", "-", "the file is missing"},
                      BrokenTable{"no_rows", "Skill.json", "[]", "holds no rows"},
                      BrokenTable{"no_key", "Box.json", R"([{"Name":"a"},{"key":"b"}])",
                                  "no row has a \"Key\" text"},
                      BrokenTable{"deep", "StageLevel.json", Deep(2000000), "nested deeper than"}),
    [](const ::testing::TestParamInfo<BrokenTable>& info) { return std::string(info.param.name); });

using launch_test::LaunchTest;

// The counterpart to the broken copies: with the unchanged tables, the problem text must stay
// empty.
TEST_F(LaunchTest, TheGameTablesLeaveNoProblem) {
    OpenIntro();
    EXPECT_EQ(csTableInfoManager::LoadProblem(), "");
}
