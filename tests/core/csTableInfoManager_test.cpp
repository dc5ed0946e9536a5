/*
 * Checks how the table manager loads JSON tables and answers lookups by table, row key and field.
 * TableFixture writes its own small table files to a temporary directory and starts an engine on
 * it, so contents have to be written before load is called. The last test uses a default engine
 * and the game's own files instead. Keyed tables hold one row for a key, while list tables hold
 * all rows of a key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/csTableInfoManager.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace fs = std::filesystem;

namespace {

/// A resource root holding every table file, with chosen contents for some.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part keeps test runs that overlap in time from sharing a directory.
        root = fs::temp_directory_path() / ("tables-" + eng::Random::strongHex(6));
        fs::create_directories(root / "TableData");
        // Each table first gets an empty array so that no file is missing; the writes below then
        // replace two of them.
        for (const auto& name : csTableInfoManager::TableFileNames()) write(name, "[]");
        write("Item", R"([{"Key":"A","Name":"first"},{"Key":"B","Price":100000000},)"
                      R"({"Key":"A","Name":"second","Flag":true,"Nested":{"x":"1"}},{"Key":"C","Price":"100000000"}])");
        write("Tutoment", R"([{"Key":"T1","Ment":"one"},{"Key":"T2","Ment":"x"},{"Key":"T1","Ment":"two"}])");
        eng::EngineConfig config;
        config.resourceRoot = root.string();
        engine = std::make_unique<eng::Engine>(config);
    }
    void TearDown() override {
        // The engine goes first, since the directory it reads from is removed next.
        engine.reset();
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / "TableData" / (name + ".json")) << text;
    }
    void load() {
        bool called = false;
        csTableInfoManager::GetInstance()->LoadDataFromServer([&](bool ok) { called = ok; });
        // A failed assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(called);
    }
    fs::path root;
    std::unique_ptr<eng::Engine> engine;
};

} // namespace

TEST_F(TableFixture, LookupsBeforeTheLoadReadNoneAndParseLater) {
    auto* t = csTableInfoManager::GetInstance();
    // The early lookup must not leave the table marked as known and empty, or the same call after
    // the load would still give null.
    EXPECT_EQ(t->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item), nullptr);
    EXPECT_FALSE(t->GetTableData(csTableInfoManager::TABLEKEY_Item, "B", "Price"));
    load();
    ASSERT_NE(t->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item), nullptr);
    // A occurs twice in the file but is listed once, at the place where it first appeared.
    EXPECT_EQ(t->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item)->Keys(),
              (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(TableFixture, RowsFieldsAndDuplicateKeys) {
    load();
    auto* t = csTableInfoManager::GetInstance();
    using T = csTableInfoManager;
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "A", "Name"), "second"); // a later row replaces
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "A", "Flag"), "True");
    EXPECT_FALSE(t->GetTableData(T::TABLEKEY_Item, "A", "Nested")); // nested values are dropped
    // A JSON number becomes text through the float form, so 100000000 reads back as 1E+08. Digits
    // that must survive have to be quoted in the file, as in row C.
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "B", "Price"), "1E+08");
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "C", "Price"), "100000000");
    EXPECT_FALSE(t->GetTableData(T::TABLEKEY_Item, "Z", "Price"));
    EXPECT_FALSE(t->GetTableData(T::TABLEKEY_Item, "B", "Missing"));
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "Z"), nullptr);
}

TEST_F(TableFixture, ListTablesKeepEveryRowInFileOrder) {
    load();
    auto* rows = csTableInfoManager::GetInstance()->GetTableData_ListBase(csTableInfoManager::TABLEKEY_LIST_Tutoment, "T1");
    ASSERT_NE(rows, nullptr);
    // T1 has two rows in the file, with a T2 row between them; both are kept, where a keyed table
    // would hold only the later one.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(*(*rows)[0].Find("Ment"), "one");
    EXPECT_EQ(*(*rows)[1].Find("Ment"), "two");
}

TEST_F(TableFixture, ASecondLoadReadsNothingAndStillCallsBack) {
    load();
    // The file changes on disk after the first load, so a table parsed again would answer
    // "changed".
    write("Item", R"([{"Key":"A","Name":"changed"}])");
    load();
    EXPECT_EQ(csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Item, "A", "Name"), "second");
}

TEST(csTableInfoManager, EveryTableFileOfTheGameLoadsWithKeyedRows) {
    eng::Engine e;
    auto* t = csTableInfoManager::GetInstance();
    for (const auto& name : csTableInfoManager::TableFileNames())
        EXPECT_TRUE(e.resources().exists("TableData/" + name + ".json")) << name;
    // The callback is optional: null is accepted and the tables load all the same.
    t->LoadDataFromServer(nullptr);
    for (const auto& [key, file] : t->mTableNameKeyTable) EXPECT_NE(t->GetTableDataContainer(key), nullptr) << file;
    for (const auto& [key, file] : t->mListTableNameKeyTable)
        EXPECT_NE(t->GetTableDataContainer_ListBase(key), nullptr) << file;
}
