/*
 * Reads the game's tables as text and turns them into rows found by their "Key" field.
 * LoadDataFromServer takes the texts from the resources, LoadTableData_Web from a downloaded zip;
 * both fill the same run-scoped map and set its loaded flag. Parsing waits for the first lookup of
 * a table, whose result is then kept. CustomInit has to run before lookups, since it ties table
 * keys to file names. A stamp rises when tables are loaded or parsed, so other code can tell when
 * to look again. Box data takes its own path, from XML text into nested groups.
 */
#include "core/assets/csTableInfoManager.h"

#include <pugixml.hpp>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/assets/csTableInfoStamp.h"
#include "core/events/csSingleton.h"
#include "core/json/csJsonDepth.h"
#include "core/logging/Debug.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Resources.h"

using Raradivav::JSON::JSONObject;

namespace {

/// What the run has read: file texts by name and the "read once" flag.
struct TableFiles {
    bool loaded = false;
    // The first problem LoadDataFromServer met, as path and reason; empty when it met none.
    std::string problem;
    // Keyed by file name with its extension, such as "Item.json", the same form the key tables in
    // CustomInit use.
    std::unordered_map<std::string, std::string> allFileData;
};

TableFiles& files() {
    return eng::Engine::current().runScoped<TableFiles>();
}

// Kept outside the run-scoped state and only ever raised, so a new run cannot bring back a value
// seen in an earlier one.
std::uint64_t gTableStamp = 0;

} // namespace

std::uint64_t csTableInfoStamp() {
    return gTableStamp;
}

const csTableRow* csTableRows::Find(const std::string& key) const {
    auto it = mRows.find(key);
    return it == mRows.end() ? nullptr : &it->second;
}

// A repeated key replaces the row but keeps its first place in the order: A, B, A leaves the order
// A, B, with A holding the later row.
void csTableRows::Set(const std::string& key, csTableRow row) {
    auto [it, fresh] = mRows.insert_or_assign(key, std::move(row));
    if (fresh) mOrder.push_back(key);
}

csTableInfoManager* csTableInfoManager::GetInstance() {
    return csSingletonInstance<csTableInfoManager>("TableInfoManager");
}

void csTableInfoManager::CustomInit() {
    // Raised before the early return, so a repeated call also moves the stamp.
    ++gTableStamp;
    if (!mTableNameKeyTable.empty()) return;
    mTableNameKeyTable = {
        {TABLEKEY_Language, "UiLabelString.json"},
        {TABLEKEY_AttendTable, "AttendTable.json"},
        {TABLEKEY_BigBoss, "BigBoss.json"},
        {TABLEKEY_Boss_Level, "Boss_Level.json"},
        {TABLEKEY_Box, "Box.json"},
        {TABLEKEY_Christmastower, "Christmastower.json"},
        {TABLEKEY_Dispatch, "Dispatch.json"},
        {TABLEKEY_Emblem, "Emblem.json"},
        {TABLEKEY_Item, "Item.json"},
        {TABLEKEY_LuckyBox, "LuckyBox.json"},
        {TABLEKEY_Monster, "Monster.json"},
        {TABLEKEY_Parttime, "Parttime.json"},
        {TABLEKEY_Quest, "Quest.json"},
        {TABLEKEY_RankReward, "RankReward.json"},
        {TABLEKEY_Skill, "Skill.json"},
        {TABLEKEY_StageLevel, "StageLevel.json"},
        {TABLEKEY_TableSoldier, "TableSoldier.json"},
        {TABLEKEY_Upgrade, "Upgrade.json"},
        {TABLEKEY_Wave, "Wave.json"},
        {TABLEKEY_WeekQuestTable, "WeekQuestTable.json"},
        {TABLEKEY_Get_Hero, "Get_Hero.json"},
        {TABLEKEY_Class, "Class.json"},
        {TABLEKEY_Option, "OptionTable.json"},
        {TABLEKEY_Crack_Dungeon, "Crack_Dungeon.json"},
        {TABLEKEY_StageLevel_Crack, "StageLevel_Crack.json"},
        {TABLEKEY_Crack_Shop, "Crack_Shop.json"},
        {TABLEKEY_Expend_Item, "Expend_Item.json"},
        {TABLEKEY_HeroRecruitInfo, "HeroRecruitInfo.json"},
    };
    // Tables whose rows may share a key; these are parsed into lists, where the tables above keep
    // one row for each key.
    mListTableNameKeyTable = {
        {TABLEKEY_LIST_Tutoment, "Tutoment.json"},
        {TABLEKEY_LIST_story_ment_table, "story_ment_table.json"},
        {TABLEKEY_LIST_ending_ment_table, "ending_ment_table.json"},
    };
}

// Names without extension, as LoadDataFromServer reads them. A file named in CustomInit has to
// appear here too, or that load leaves its table without text. "ChatFilter" and "Crack_Special"
// have no table key, so their text is reached by file name through FileText.
const std::vector<std::string>& csTableInfoManager::TableFileNames() {
    static const std::vector<std::string> names = {
        "AttendTable",
        "BigBoss",
        "Boss_Level",
        "Box",
        "ChatFilter",
        "Christmastower",
        "Class",
        "Crack_Dungeon",
        "Crack_Shop",
        "Crack_Special",
        "Dispatch",
        "Emblem",
        "ending_ment_table",
        "Expend_Item",
        "Get_Hero",
        "Item",
        "LuckyBox",
        "Monster",
        "OptionTable",
        "Parttime",
        "Quest",
        "RankReward",
        "Skill",
        "StageLevel",
        "story_ment_table",
        "TableSoldier",
        "Tutoment",
        "UiLabelString",
        "Upgrade",
        "Wave",
        "WeekQuestTable",
        "StageLevel_Crack",
        "HeroRecruitInfo",
    };
    return names;
}

bool csTableInfoManager::IsDataLoadComplete() {
    return files().loaded;
}

const std::string& csTableInfoManager::LoadProblem() {
    return files().problem;
}

std::string csTableInfoManager::TableProblem(const std::string& text) {
    // An empty answer from this function means the text is usable; anything else is the reason it
    // is not.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
    // Measured on the raw text, so nesting beyond the limit never reaches Parse.
    if (csJsonDepth::NestedDeeper(text, kMaxTableDepth))
        return "nested deeper than " + std::to_string(kMaxTableDepth) + " levels";
    const JSONObject root = JSONObject::Parse(text);
    if (!root.IsArray()) return "not one JSON array (cut short or broken)";
    for (int i = 0; i < root.Count(); ++i) {
        const JSONObject* row = root[i];
        const JSONObject* key = row && row->IsObject() ? row->GetField("Key") : nullptr;
        // One row with a "Key" text is enough to pass; ForEachRow later skips and logs the rows
        // that lack one.
        if (key && key->IsString()) return {};
    }
    return root.Count() == 0 ? "holds no rows" : "no row has a \"Key\" text";
}

void csTableInfoManager::LoadDataFromServer(const csEventListener::ActionListener_BOOL& callback) {
    auto& f = files();
    if (!f.loaded) {
        auto& resources = eng::Engine::current().resources();
        for (const auto& name : TableFileNames()) {
            const std::string path = "TableData/" + name + ".json";
            // The entry is made even for a missing file, so TextFor answers for that name instead
            // of returning null.
            std::string& text = f.allFileData[name + ".json"];
            text = resources.loadText(path);
            // Existence is asked separately, which tells a missing file from an empty one.
            const std::string what = resources.exists(path) ? TableProblem(text) : "the file is missing";
            if (what.empty()) continue;
            Debug::LogError("Table file " + path + ": " + what);
            // Each problem is logged, but only the first is kept for LoadProblem.
            if (f.problem.empty()) f.problem = path + ": " + what;
        }
        ++gTableStamp;
        f.loaded = true;
    }
    // True says that reading is over, not that each table is good; LoadProblem tells that. A call
    // after the first load comes straight here.
    if (callback) callback(true);
}

const std::string* csTableInfoManager::TextFor(const std::string& fileName) const {
    auto& f = files();
    auto it = f.allFileData.find(fileName);
    // The pointer leads into the run's map. Adding other files leaves it valid, but loading the
    // same name again changes the text behind it.
    return it == f.allFileData.end() ? nullptr : &it->second;
}

const std::string* csTableInfoManager::FileText(const std::string& fileName) const {
    return TextFor(fileName);
}

// Rows are flat objects with a "Key" string; anything else in a row is dropped with a log line.
bool csTableInfoManager::ForEachRow(const std::string& fileName, const std::string& text,
                                    const std::function<void(const std::string&, csTableRow)>& take) {
    // False means the whole text was refused and take was never called. A single bad row is logged
    // and skipped, and the result is still true.
    if (csJsonDepth::NestedDeeper(text, kMaxTableDepth)) {
        Debug::LogError("Table " + fileName + " is nested deeper than " + std::to_string(kMaxTableDepth) +
                        " levels");
        return false;
    }
    JSONObject root = JSONObject::Parse(text);
    if (!root.IsArray()) {
        Debug::LogError("Table " + fileName + " is not a JSON array");
        return false;
    }
    for (int i = 0; i < root.Count(); ++i) {
        const JSONObject* row = root[i];
        if (!row || !row->IsObject()) {
            Debug::LogError("Table " + fileName + ": row " + std::to_string(i) + " is not an object");
            continue;
        }
        const JSONObject* key = row->GetField("Key");
        if (!key || !key->IsString()) {
            Debug::LogError("Table " + fileName + ": row " + std::to_string(i) + " has no \"Key\" text");
            continue;
        }
        // This loop only reports nested values; the fields handed on come from ToDictionary below.
        for (int m = 0; m < row->Count(); ++m) {
            const JSONObject* v = (*row)[m];
            if (v && (v->IsObject() || v->IsArray()))
                Debug::Log("Table " + fileName + ": nested value dropped from field " +
                           std::string(row->KeyAt(m)));
        }
        // When ToDictionary gives nothing, the key is still handed on with an empty row, so the
        // row can be found but has no fields.
        take(std::string(key->str()), row->ToDictionary().value_or(csTableRow{}));
    }
    return true;
}

// A refused text gives an empty table. Of rows with the same key the last one counts, as Set
// replaces the earlier.
csTableRows csTableInfoManager::ParseTable(const std::string& fileName, const std::string& text) {
    csTableRows rows;
    ForEachRow(fileName, text, [&](const std::string& k, csTableRow r) { rows.Set(k, std::move(r)); });
    return rows;
}

// Rows with the same key are all kept, in file order: keys 1, 1, 2 give a list of two rows under 1
// and a list of one under 2.
csTableRowLists csTableInfoManager::ParseListTable(const std::string& fileName, const std::string& text) {
    csTableRowLists lists;
    ForEachRow(fileName, text, [&](const std::string& k, csTableRow r) { lists[k].push_back(std::move(r)); });
    return lists;
}

const csTableRows* csTableInfoManager::GetTableDataContainer(TABLEKEY key) {
    // Once parsed, a table is answered from here and its text is not looked at again.
    if (auto it = mTableDataContainer.find(key); it != mTableDataContainer.end()) return &it->second;
    auto name = mTableNameKeyTable.find(key);
    if (name == mTableNameKeyTable.end()) return nullptr;
    const std::string* text = TextFor(name->second);
    if (!text) return nullptr; // not read yet: parse on a later lookup
    // Raised for the first parse too, because a lookup that found nothing before may now succeed.
    ++gTableStamp;
    // A text that could not be parsed is stored as an empty table, so callers then get a table
    // without rows instead of null, and the error is logged once.
    return &mTableDataContainer.emplace(key, ParseTable(name->second, *text)).first->second;
}

const csTableRow* csTableInfoManager::GetTableData(TABLEKEY key, const std::string& rowKey) {
    const csTableRows* table = GetTableDataContainer(key);
    return table ? table->Find(rowKey) : nullptr;
}

std::optional<std::string> csTableInfoManager::GetTableData(TABLEKEY key, const std::string& rowKey,
                                                            const std::string& field) {
    // A missing table, row or field gives nullopt, while a field that is present but empty gives
    // an empty string. The value is a copy, so it does not depend on the table afterwards.
    const csTableRow* row = GetTableData(key, rowKey);
    if (!row) return std::nullopt;
    const std::string* value = row->Find(field);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Works as GetTableDataContainer does, with its own names and container: null for an unknown key
// or a text not read yet, otherwise parsed once and kept.
const csTableRowLists* csTableInfoManager::GetTableDataContainer_ListBase(TABLEKEY_LIST key) {
    if (auto it = mListDicContainer.find(key); it != mListDicContainer.end()) return &it->second;
    auto name = mListTableNameKeyTable.find(key);
    if (name == mListTableNameKeyTable.end()) return nullptr;
    const std::string* text = TextFor(name->second);
    if (!text) return nullptr;
    ++gTableStamp;
    return &mListDicContainer.emplace(key, ParseListTable(name->second, *text)).first->second;
}

const std::vector<csTableRow>* csTableInfoManager::GetTableData_ListBase(TABLEKEY_LIST key,
                                                                         const std::string& rowKey) {
    const csTableRowLists* lists = GetTableDataContainer_ListBase(key);
    // Null covers both a table that is not there and a key without rows; a list that is returned
    // holds at least one row.
    if (!lists) return nullptr;
    auto it = lists->find(rowKey);
    return it == lists->end() ? nullptr : &it->second;
}

namespace {

// Writes out a node's children without the node's own tags. Plain text comes back as text, nested
// elements keep their tags, and format_raw adds no indents or line breaks. Characters such as an
// ampersand come back in escaped form.
std::string InnerXml(const pugi::xml_node& node) {
    std::ostringstream out;
    for (auto child : node.children())
        child.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

const csTableInfoManager::BoxContainer* csTableInfoManager::LoadBoxData(const std::string& fileName,
                                                                        TABLEKEY key) {
    // Null means only that the text has not been read. Otherwise the answer is the whole
    // container, with the boxes of other keys as well, even when this text is not XML.
    const std::string* text = TextFor(fileName);
    if (!text) return nullptr;
    pugi::xml_document doc;
    if (!doc.load_string(text->c_str())) {
        Debug::LogError("Box data " + fileName + " is not XML");
        return &mBoxDataContainer;
    }
    for (auto row : doc.document_element().children()) {
        // Skips comments and loose text between the rows; the same test below does so between
        // fields.
        if (row.type() != pugi::node_element) continue;
        csTableRow fields;
        std::string rowKey;
        bool first = true;
        for (auto field : row.children()) {
            if (field.type() != pugi::node_element) continue;
            const std::string inner = InnerXml(field);
            // The first child element gives the row's key, whatever its name, and is stored as a
            // field as well.
            if (first) rowKey = inner;
            first = false;
            fields.Set(field.name(), inner);
        }
        const std::string* group = fields.Find("Group");
        // A row whose first field is 7 and whose "Group" is 2 goes under key, "7", "2"; a row
        // without "Group" goes under the empty name. group points into fields, which is moved only
        // inside push_back, after the name has been used.
        mBoxDataContainer[key][rowKey][group ? *group : std::string()].push_back(std::move(fields));
    }
    return &mBoxDataContainer;
}

void csTableInfoManager::ReadAllXmlData() {
    auto& resources = eng::Engine::current().resources();
    const auto folder = resources.resolve("XmlData");
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = resources.loadText("XmlData/" + entry.path().filename().string());
        pugi::xml_document doc;
        if (!doc.load_string(text.c_str())) continue;
        for (auto child : doc.document_element().children())
            (void)child;
    }
}

// Handed out by reference, so the base addresses can be set for the run; LoadTableData_Web reads
// them when it builds its URL and needs them filled in by then.
csTableInfoManager::WebSettings& csTableInfoManager::DownloadSettings() {
    return eng::Engine::current().runScoped<WebSettings>();
}

namespace {

/// The "*.json" entries of a zip, written into the folder under their own file names only, so
/// an entry name can never place a file outside it. Returns the names written.
std::vector<std::string> UnzipJson(const std::string& zipFile, const std::filesystem::path& folder) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(zipFile.c_str(), ZIP_RDONLY, &error);
    if (!archive) return names;
    std::filesystem::create_directories(folder);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // libzip marks which fields of the stat it filled in, so the name is used only when its
        // flag is set.
        if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
        // "data/Item.json" becomes "Item.json". Two entries that end in the same name share one
        // file, and the later one overwrites it.
        const std::string name = std::filesystem::path(stat.name).filename().string();
        // The length test comes first because size() - 5 would wrap around on a shorter name; it
        // also leaves out an entry called just ".json".
        if (name.size() <= 5 || name.substr(name.size() - 5) != ".json") continue;
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        if (!file) continue;
        std::string bytes;
        char buffer[8192];
        zip_int64_t n;
        // n is the count really read, so only that part of the buffer is appended; 0 at the end or
        // a negative error stops the loop.
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, std::size_t(n));
        zip_fclose(file);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the caller opens it.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        names.push_back(name);
    }
    zip_close(archive);
    return names;
}

} // namespace

// callback is taken by value because the routine goes on after its caller has returned; a
// reference could be left dangling across the wait.
eng::Routine csTableInfoManager::LoadTableData_Web(csEventListener::ActionListener_BOOL callback) {
    auto& engine = eng::Engine::current();
    const std::filesystem::path cache = std::filesystem::path(engine.device().persistentDataPath()) / "cache";
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    zipPath = (cache / "tempZip.zip").string();
    exportPath = (cache / "unzip").string();
    if (files().loaded) co_return;

    std::vector<std::string> parts;
    std::stringstream version(engine.device().appVersion);
    for (std::string part; std::getline(version, part, '.') && parts.size() < 3;)
        parts.push_back(part);
    while (parts.size() < 3)
        parts.push_back("0");
    const std::string fileName = "settingfile_" + parts[0] + "_" + parts[1] + "_" + parts[2] + ".zip";
    const auto& settings = DownloadSettings();
    const std::string url = csStaticGameSetting::IsTestMODE()
                                ? settings.testBase + "/settingfile/dev/DROVEL/" + fileName
                                : settings.liveBase + "/DROVEL/" + fileName;
    Debug::Log("urlString : " + url);

    auto op = engine.http().send(eng::HttpRequest::get(url));
    co_await op;
    if (!op->response.succeeded()) {
        // Said out loud rather than left waiting for a call that never comes.
        Debug::LogError("Table download failed: " + url);
        if (callback) callback(false);
        // The loaded flag is still false here, so a later call tries the download again.
        co_return;
    }
    // As a temporary, the stream is flushed and closed before UnzipJson opens the same path; a
    // named stream could still hold back its last bytes.
    std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << op->response.body;
    auto& f = files();
    for (const auto& name : UnzipJson(zipPath, exportPath)) {
        std::ifstream in(std::filesystem::path(exportPath) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The names carry their extension, so lookups find these texts just like those from the
        // resources. TableProblem is not asked here; a broken table is logged at its first lookup.
        f.allFileData[name] = text.str();
    }
    ++gTableStamp;
    f.loaded = true;
    // The texts are in memory by now, so the unpacked folder can go; the zip stays until the next
    // download overwrites it. With ec a failed removal does not throw, and the callback still
    // runs.
    std::filesystem::remove_all(exportPath, ec);
    if (callback) callback(true);
}
