/*
 * Checks the table store from files on disk to lookups by table, row key and field. The fixture
 * writes a private resource folder, starts an engine on it, and load() reads the tables in one
 * synchronous call. Keyed tables, list tables and grouped box data come from the same load but
 * have separate getters. The web tests take another path: a routine receives a scripted HTTP
 * answer, unpacks a zip made in memory, and reports through a callback after some engine steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <zip.h>

#include <cstring>
#include <optional>

#include "core/assets/csTableInfoManager.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "engine/Resources.h"

namespace fs = std::filesystem;

namespace {

/// A resource root holding every table file, with chosen contents for some.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A random suffix keeps test runs that overlap from sharing a folder.
        root = fs::temp_directory_path() / ("tables-" + eng::Random::strongHex(6));
        fs::create_directories(root / "TableData");
        // Each table starts as an empty JSON array so that a full load finds every file; the
        // writes below replace just the tables with rows of interest.
        for (const auto& name : csTableInfoManager::TableFileNames())
            write(name, "[]");
        // Key A appears twice, and B and C carry the same price once as a number and once as text,
        // so one load covers duplicates and number formatting.
        write(
            "Item",
            R"([{"Key":"A","Name":"first"},{"Key":"B","Price":100000000},)"
            R"({"Key":"A","Name":"second","Flag":true,"Nested":{"x":"1"}},{"Key":"C","Price":"100000000"}])");
        write("Tutoment", R"([{"Key":"T1","Ment":"one"},{"Key":"T2","Ment":"x"},{"Key":"T1","Ment":"two"}])");
        eng::EngineConfig config;
        config.resourceRoot = root.string();
        engine = std::make_unique<eng::Engine>(config);
    }
    void TearDown() override {
        // The engine goes first, so it is no longer alive when its resource folder is deleted.
        engine.reset();
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream truncates the old file and closes at the end of the statement, so
        // the text is on disk before any load.
        std::ofstream(root / "TableData" / (name + ".json")) << text;
    }
    void load() {
        // The flag stays false if the callback is late, missing or reports failure, so a passing
        // load() means the tables are ready on return.
        bool called = false;
        csTableInfoManager::GetInstance()->LoadDataFromServer([&](bool ok) { called = ok; });
        ASSERT_TRUE(called);
    }
    fs::path root;
    std::unique_ptr<eng::Engine> engine;
};

} // namespace

TEST_F(TableFixture, LookupsBeforeTheLoadReadNoneAndParseLater) {
    auto* t = csTableInfoManager::GetInstance();
    // An early lookup gives null, and that miss must not be remembered, because the same lookup
    // has to succeed after the load.
    EXPECT_EQ(t->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item), nullptr);
    EXPECT_FALSE(t->GetTableData(csTableInfoManager::TABLEKEY_Item, "B", "Price"));
    load();
    ASSERT_NE(t->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item), nullptr);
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
    // A JSON number of 100000000 comes back in exponent form, while the same digits stored as text
    // stay unchanged. Code that parses prices has to accept both.
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "B", "Price"), "1E+08");
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "C", "Price"), "100000000");
    // An unknown row and an unknown field both give an empty result, so a caller can't tell them
    // apart here; the row getter returns null instead.
    EXPECT_FALSE(t->GetTableData(T::TABLEKEY_Item, "Z", "Price"));
    EXPECT_FALSE(t->GetTableData(T::TABLEKEY_Item, "B", "Missing"));
    EXPECT_EQ(t->GetTableData(T::TABLEKEY_Item, "Z"), nullptr);
}

TEST_F(TableFixture, ListTablesKeepEveryRowInFileOrder) {
    load();
    // A keyed table would keep just the last T1 row. The list getter returns both, in file order,
    // although a T2 row stands between them.
    auto* rows = csTableInfoManager::GetInstance()->GetTableData_ListBase(
        csTableInfoManager::TABLEKEY_LIST_Tutoment, "T1");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(*(*rows)[0].Find("Ment"), "one");
    EXPECT_EQ(*(*rows)[1].Find("Ment"), "two");
}

TEST_F(TableFixture, ASecondLoadReadsNothingAndStillCallsBack) {
    load();
    // The file changes between the loads, so the old name "second" below shows that it was not
    // read again.
    write("Item", R"([{"Key":"A","Name":"changed"}])");
    load();
    EXPECT_EQ(csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Item, "A", "Name"),
              "second");
}

TEST(csTableInfoManager, EveryTableFileOfTheGameLoadsWithKeyedRows) {
    // This test skips the fixture, so the engine uses its default resource root and the real
    // tables.
    eng::Engine e;
    auto* t = csTableInfoManager::GetInstance();
    for (const auto& name : csTableInfoManager::TableFileNames())
        EXPECT_TRUE(e.resources().exists("TableData/" + name + ".json")) << name;
    t->LoadDataFromServer(nullptr);
    for (const auto& [key, file] : t->mTableNameKeyTable)
        EXPECT_NE(t->GetTableDataContainer(key), nullptr) << file;
    // List tables have their own key map and getter, so they need a second pass.
    for (const auto& [key, file] : t->mListTableNameKeyTable)
        EXPECT_NE(t->GetTableDataContainer_ListBase(key), nullptr) << file;
}

TEST_F(TableFixture, BoxDataGroupsXmlRowsByKeyAndGroup) {
    auto* t = csTableInfoManager::GetInstance();
    EXPECT_EQ(t->LoadBoxData("Box.json", csTableInfoManager::TABLEKEY_Box), nullptr); // not read yet
    // The content is XML although the file ends in .json. B1 has groups 1 and 2 and B2 has group
    // 1, giving two outer keys, with two groups under B1.
    write("Box", "<Boxes><Box><Key>B1</Key><Group>1</Group><Item>Item_<b>9</b></Item></Box>"
                 "<Box><Key>B1</Key><Group>2</Group></Box><Box><Key>B2</Key><Group>1</Group></Box></Boxes>");
    load();
    auto* boxes = t->LoadBoxData("Box.json", csTableInfoManager::TABLEKEY_Box);
    ASSERT_NE(boxes, nullptr);
    const auto& table = boxes->at(csTableInfoManager::TABLEKEY_Box);
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table.at("B1").size(), 2u);
    const auto& row = table.at("B1").at("1").front();
    EXPECT_EQ(*row.Find("Item"), "Item_<b>9</b>"); // inner XML, markup kept
    EXPECT_EQ(table.at("B2").at("1").size(), 1u);
}

namespace {

/// A zip holding the given files, made in memory.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive releases its reference to the source. The extra one taken here keeps the
    // buffer alive so the bytes can be read afterwards.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    for (const auto& [name, text] : files) {
        // The final argument 1 below hands the buffer to libzip, which releases it with free, so
        // it must come from malloc. The copy also has to last until zip_close, when the entries
        // are written.
        auto* copy = static_cast<char*>(malloc(text.size()));
        memcpy(copy, text.data(), text.size());
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, copy, text.size(), 1),
                     ZIP_FL_OVERWRITE);
    }
    // The archive bytes exist in the source only after this close, so measuring and reading must
    // follow it.
    zip_close(archive);
    zip_source_open(source);
    // Seeking to the end gives the size; without the seek back to the start, the read would return
    // nothing.
    zip_source_seek(source, 0, SEEK_END);
    const auto size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    std::string bytes(std::size_t(size), '\0');
    zip_source_read(source, bytes.data(), size);
    zip_source_close(source);
    zip_source_free(source);
    return bytes;
}

} // namespace

TEST_F(TableFixture, WebLoaderTakesTheZippedJsonFiles) {
    auto& script = engine->http().useScripted();
    engine->device().appVersion = "2.5.1.7";
    csTableInfoManager::DownloadSettings().testBase = "http://tables.test";
    csStaticGameSetting::TestMode().m_isCheckedLogInited = true;
    csStaticGameSetting::TestMode().m_isEnableLog = true;
    // The three entries cover a normal table, a name that climbs out of its folder, and a file
    // that is not JSON.
    script.queue(eng::HttpAnswer::reply(200, MakeZip({{"Item.json", R"([{"Key":"W","Name":"from web"}])"},
                                                      {"../../escape.json", "[]"},
                                                      {"notes.txt", "x"}})));
    auto* t = csTableInfoManager::GetInstance();
    // An optional separates "not answered yet" from "answered false", and the loop gives the
    // routine at most five steps.
    std::optional<bool> result;
    t->startRoutine(t->LoadTableData_Web([&](bool ok) { result = ok; }));
    for (int i = 0; i < 5 && !result; ++i)
        engine->step(0.016f);
    ASSERT_EQ(result, true);
    EXPECT_EQ(script.requests().front().url,
              "http://tables.test/settingfile/dev/DROVEL/settingfile_2_5_1.zip");
    EXPECT_EQ(t->GetTableData(csTableInfoManager::TABLEKEY_Item, "W", "Name"), "from web");
    EXPECT_NE(t->FileText("escape.json"), nullptr); // kept by its own name, inside the folder
    EXPECT_EQ(t->FileText("notes.txt"), nullptr);
    // The export folder is gone by now while the lookups above still work, so the texts don't
    // depend on it.
    EXPECT_FALSE(fs::exists(t->exportPath));
    EXPECT_FALSE(fs::exists(fs::path(t->exportPath).parent_path().parent_path() / "escape.json"));
}

TEST_F(TableFixture, WebLoaderReportsAFailedDownload) {
    auto& script = engine->http().useScripted();
    script.queue(eng::HttpAnswer::reply(404, "missing"));
    auto* t = csTableInfoManager::GetInstance();
    std::optional<bool> result;
    t->startRoutine(t->LoadTableData_Web([&](bool ok) { result = ok; }));
    for (int i = 0; i < 5 && !result; ++i)
        engine->step(0.016f);
    // An empty optional does not equal false, so this also fails if the callback never ran.
    EXPECT_EQ(result, false);
    EXPECT_FALSE(csTableInfoManager::IsDataLoadComplete());
}
