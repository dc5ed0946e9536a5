/*
 * Runs text lookups against a small resource root written for each test, and then checks the
 * shipped text table itself. The setup writes the table files, starts an engine on them and
 * supplies stored player values; a test then loads the tables, picks a language through the stored
 * value or the device, and asks LO for keys. LO keeps the language and rows it read at first use,
 * so a later change shows only after InitData, CustomInit or a scene load. The last two tests use
 * an engine on the shipped resources instead and compare rows and languages with each other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/assets/csTableInfoManager.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "tests/core/FakePlayerValues.h"

namespace fs = std::filesystem;

namespace {

/// A resource root whose text table holds a few rows in three languages.
class LOFixture : public ::testing::Test {
protected:
    // The files must exist before the engine starts on this root. The tables are left unloaded
    // here so that a test can also look up a key before any rows are there.
    void SetUp() override {
        root = fs::temp_directory_path() / ("lo-" + eng::Random::strongHex(6));
        fs::create_directories(root / "TableData");
        // Each known table gets an empty JSON array first, so loading finds a file for every name;
        // the text table is then overwritten with real rows. The raw literal puts a backslash and
        // a letter into the file, not a control character.
        for (const auto& name : csTableInfoManager::TableFileNames())
            std::ofstream(root / "TableData" / (name + ".json")) << "[]";
        std::ofstream(root / "TableData" / "UiLabelString.json") << R"([
            {"Key":"Text_1_60","Value_ko":"예","Value_en":"Yes","Value_tw":"是"},
            {"Key":"Text_1_61","Value_en":"No"},
            {"Key":"Text_1_2","Value_en":"one\ntwo\tthree\rfour"}
        ])";
        eng::EngineConfig config;
        config.resourceRoot = root.string();
        engine = std::make_unique<eng::Engine>(config);
        playerValues.Provide();
    }
    void TearDown() override {
        // The engine goes first, so nothing still runs on the folder when it is deleted.
        engine.reset();
        fs::remove_all(root);
    }
    void loadTables() {
        csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
    }
    fs::path root;
    std::unique_ptr<eng::Engine> engine;
    FakePlayerValues playerValues;
    // A shorthand for the map inside playerValues. It is a reference, so it has to be declared
    // after playerValues, which must be built before it can be bound.
    std::map<std::string, std::string>& values = playerValues.values;
};

} // namespace

TEST_F(LOFixture, MissingKeyGivesTheKeyOrEmpty) {
    loadTables();
    // No language is stored here, and the English column is the one used.
    EXPECT_EQ(LO::String("Text_1_60"), "Yes");
    EXPECT_EQ(LO::UILabelString("Text_1_60"), "Yes");
    EXPECT_EQ(LO::String("Text_1_9999"), "Text_1_9999");
    EXPECT_EQ(LO::UILabelString("Text_1_9999"), "");
    EXPECT_EQ(LO::SysString("Text_1_9999"), "");
    EXPECT_EQ(LO::String(""), "");
    // TempString hands back the key even though this key has a row, and GlobalString gives an
    // empty text for the same key.
    EXPECT_EQ(LO::TempString("Text_1_60"), "Text_1_60");
    EXPECT_EQ(LO::GlobalString("Text_1_60", "en"), "");
}

TEST_F(LOFixture, TextMissingInTheChosenLanguageShowsTheEnglishOne) {
    loadTables();
    // Text_1_61 and Text_1_2 have only an English value, so each of these languages has to fall
    // back. The fallback text goes through the same escape handling, as the line break and tab
    // show.
    for (const char* language : {"ko", "ja", "ru"}) {
        SCOPED_TRACE(language);
        values["CURRENT_PLAYER_LANGUAGE"] = language;
        LO::InitData();
        EXPECT_EQ(LO::String("Text_1_61"), "No");
        EXPECT_EQ(LO::UILabelString("Text_1_61"), "No");
        EXPECT_EQ(LO::String("Text_1_2"), "one\ntwo\tthree\\rfour");
    }
    // The loop ends on "ru", which the Text_1_60 row lacks, so English shows. With "ko" the row
    // has its own value and the fallback is not used.
    EXPECT_EQ(LO::String("Text_1_60"), "Yes");
    values["CURRENT_PLAYER_LANGUAGE"] = "ko";
    LO::InitData();
    EXPECT_EQ(LO::String("Text_1_60"), "예");
}

TEST_F(LOFixture, LineBreakAndTabEscapesBecomeCharacters) {
    loadTables();
    // \r is not one of the two, so its backslash stays.
    EXPECT_EQ(LO::String("Text_1_2"), "one\ntwo\tthree\\rfour");
}

TEST_F(LOFixture, DefaultLanguageFollowsTheSystemLanguage) {
    loadTables();
    // Set after loading but before the first lookup, which is when the language gets chosen.
    engine->device().systemLanguage = "ChineseTraditional";
    EXPECT_EQ(LO::String("Text_1_60"), "是");
}

TEST_F(LOFixture, StoredLanguageWinsAndChangesOnRebuild) {
    loadTables();
    // Korean is the system language, yet the stored "en" decides, so the result is "Yes" and not
    // the Korean value.
    engine->device().systemLanguage = "Korean";
    values["CURRENT_PLAYER_LANGUAGE"] = "en";
    EXPECT_EQ(LO::String("Text_1_60"), "Yes");
    values["CURRENT_PLAYER_LANGUAGE"] = "tw";
    EXPECT_EQ(LO::String("Text_1_60"), "Yes"); // kept until rebuilt
    LO::GetInstance()->CustomInit();
    EXPECT_EQ(LO::String("Text_1_60"), "是");
}

TEST_F(LOFixture, LookupBeforeTheTablesStaysEmptyUntilRebuilt) {
    // This lookup creates the instance while no rows are loaded, and it stays empty even after
    // loadTables. InitData is what makes it read the rows.
    EXPECT_EQ(LO::UILabelString("Text_1_60"), "");
    EXPECT_EQ(LO::String("Text_1_60"), "Text_1_60");
    loadTables();
    EXPECT_EQ(LO::UILabelString("Text_1_60"), "");
    LO::InitData();
    EXPECT_EQ(LO::UILabelString("Text_1_60"), "Yes");
}

TEST_F(LOFixture, EachSceneMakesItsOwnInstance) {
    loadTables();
    engine->registerScene("SceneHouse", [](eng::Engine&) {});
    // A Ref turns null when its object is destroyed, which lets the test see the old instance go;
    // a plain pointer would dangle.
    eng::Ref<LO> first = LO::GetInstance();
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->gameObject()->name(), "LO");
    EXPECT_EQ(LO::GetInstance(), first.get());
    // No rebuild follows this change, so the Korean text further down can come only from a new
    // instance.
    values["CURRENT_PLAYER_LANGUAGE"] = "ko";
    engine->load("SceneHouse");
    engine->step(0.016f);
    EXPECT_EQ(first.get(), nullptr);          // not kept across the load
    EXPECT_EQ(LO::String("Text_1_60"), "예"); // the new scene's instance read the new language
}

TEST(LO, ShippedTextRowsHaveEnglishAndOnlyKnownColumns) {
    eng::Engine e; // the shipped resources
    csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
    const csTableRows* table =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Language);
    ASSERT_NE(table, nullptr);
    // The codes the language choice offers; a column under any other name is never read.
    const std::set<std::string> columns = {"Key",      "Value_ko", "Value_en", "Value_tw", "Value_jp",
                                           "Value_ch", "Value_fr", "Value_ru", "Value_es", "Value_de"};
    for (const auto& key : table->Keys()) {
        const csTableRow* row = table->Find(key);
        for (const auto& [name, text] : *row)
            EXPECT_TRUE(columns.count(name)) << key << " " << name;
        // English is the fallback for the other languages, so a row without it could have nothing
        // to show.
        const std::string* english = row->Find("Value_en");
        EXPECT_TRUE(english && !english->empty()) << key;
    }
}

TEST(LO, EveryOfferedLanguageHasEveryShippedTextWithItsPlaceholders) {
    eng::Engine e; // the shipped resources
    csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
    const csTableRows* table =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Language);
    ASSERT_NE(table, nullptr);
    // What a screen fills in or breaks on must survive the translation, or the text reads wrong.
    const auto marks = [](const std::string& text) {
        // A multiset keeps how often each mark occurs but not where, so a translation may reorder
        // marks but not drop or repeat one. "{0} of {1}, {0}" gives {0} twice and {1} once.
        std::multiset<std::string> found;
        // A line break is counted in both forms, as the two characters backslash and n and as a
        // real newline, and the two are not interchangeable.
        for (const char* mark : {"[VALUE]", "{0}", "{1}", "{2}", "\\n", "\n"})
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
                found.insert(mark);
        return found;
    };
    // "en" is left out because it is the text the others are compared with.
    for (const char* code : {"ko", "tw", "jp", "ch", "fr", "ru", "es", "de"}) {
        SCOPED_TRACE(code);
        for (const auto& key : table->Keys()) {
            const csTableRow* row = table->Find(key);
            const std::string* text = row->Find(LO::ColumnOf(code));
            ASSERT_TRUE(text && !text->empty()) << key;
            EXPECT_EQ(marks(*text), marks(*row->Find("Value_en"))) << key;
        }
    }
}
