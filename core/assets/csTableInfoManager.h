#pragma once
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/json/JSONObject.h"
#include "engine/Component.h"

/// One row of a data table: field name to text, in the file's field order.
using csTableRow = Raradivav::JSON::StringMap;

/// A parsed dictionary table: rows by key, iterated in the order their keys first appeared.
class csTableRows {
public:
    const csTableRow* Find(const std::string& key) const;
    /// Stores the row; a key seen before keeps its place and takes the new row.
    void Set(const std::string& key, csTableRow row);
    std::size_t size() const { return mOrder.size(); }
    const std::vector<std::string>& Keys() const { return mOrder; }

private:
    std::vector<std::string> mOrder;
    std::unordered_map<std::string, csTableRow> mRows;
};

/// A parsed list table: the rows of each key in file order.
using csTableRowLists = std::map<std::string, std::vector<csTableRow>>;

/// The game's read-only design tables, read as text once at launch and parsed on first lookup.
class csTableInfoManager : public eng::Component {
public:
    enum TABLEKEY {
        TABLEKEY_Default = 0,
        TABLEKEY_Language = 1,
        TABLEKEY_AttendTable = 2,
        TABLEKEY_BigBoss = 3,
        TABLEKEY_Boss_Level = 4,
        TABLEKEY_Box = 5,
        TABLEKEY_Christmastower = 6,
        TABLEKEY_Dispatch = 7,
        TABLEKEY_Emblem = 8,
        TABLEKEY_Item = 9,
        TABLEKEY_LuckyBox = 10,
        TABLEKEY_Monster = 11,
        TABLEKEY_Parttime = 12,
        TABLEKEY_Quest = 13,
        TABLEKEY_RankReward = 14,
        TABLEKEY_Skill = 15,
        TABLEKEY_StageLevel = 16,
        TABLEKEY_TableSoldier = 17,
        TABLEKEY_Upgrade = 18,
        TABLEKEY_Wave = 19,
        TABLEKEY_WeekQuestTable = 20,
        TABLEKEY_Get_Hero = 21,
        TABLEKEY_Class = 22,
        TABLEKEY_Option = 23,
        TABLEKEY_Crack_Dungeon = 24,
        TABLEKEY_StageLevel_Crack = 25,
        TABLEKEY_Crack_Shop = 26,
        TABLEKEY_Expend_Item = 27,
        TABLEKEY_HeroRecruitInfo = 28,
    };
    enum TABLEKEY_LIST {
        TABLEKEY_LIST_Tutoment = 0,
        TABLEKEY_LIST_story_ment_table = 1,
        TABLEKEY_LIST_ending_ment_table = 2,
    };

    static csTableInfoManager* GetInstance();
    void CustomInit();

    /// Reads every table file from the resources (once per run), then calls back with true. A file
    /// that is missing or broken is logged and kept in `LoadProblem`, for the launch to stop on.
    void LoadDataFromServer(const csEventListener::ActionListener_BOOL& callback);
    static bool IsDataLoadComplete();
    /// The first table file found missing or broken by the read, as "TableData/<file>: <what is
    /// wrong>"; empty when every table is good or nothing was read yet.
    static const std::string& LoadProblem();
    /// What is wrong with a table file's text, empty when it is a good table: one JSON array,
    /// nested no deeper than kMaxTableDepth, with at least one row object that has a "Key" text.
    static std::string TableProblem(const std::string& text);
    /// Rows are flat objects in one array; a value nested inside a field is dropped, so this
    /// leaves room for that and no more.
    static constexpr int kMaxTableDepth = 8;

    /// The whole table, parsed on first use; none before the files were read.
    const csTableRows* GetTableDataContainer(TABLEKEY key);
    const csTableRow* GetTableData(TABLEKEY key, const std::string& rowKey);
    std::optional<std::string> GetTableData(TABLEKEY key, const std::string& rowKey,
                                            const std::string& field);

    const csTableRowLists* GetTableDataContainer_ListBase(TABLEKEY_LIST key);
    const std::vector<csTableRow>* GetTableData_ListBase(TABLEKEY_LIST key, const std::string& rowKey);

    /// Grouped rows read by the XML box loader: table, row key, group, rows.
    using BoxTable = std::map<std::string, std::map<std::string, std::vector<csTableRow>>>;
    using BoxContainer = std::map<TABLEKEY, BoxTable>;
    /// Where the zipped table files can be downloaded from; no values are shipped.
    struct WebSettings {
        std::string testBase;
        std::string liveBase;
    };
    static WebSettings& DownloadSettings();
    /// Downloads "settingfile_<a>_<b>_<c>.zip" for the app version, unzips it and takes its
    /// "*.json" texts as the table files. Ends without calling back when the tables were read.
    eng::Routine LoadTableData_Web(csEventListener::ActionListener_BOOL callback);
    std::string zipPath;
    std::string exportPath;

    /// Parses a read file as XML into grouped rows; none when the file was not read.
    const BoxContainer* LoadBoxData(const std::string& fileName, TABLEKEY key);
    /// Parses every resource under "XmlData" as XML and keeps nothing.
    void ReadAllXmlData();

    // Kept for the callers that still name them; they hold or do nothing.
    const std::map<std::string, std::vector<csTableRow>>& GetScenarioInfoCotainer() const {
        return mScenarioInfoCotainer;
    }
    void LoadScenarioTable() {}
    void CheckItTable(TABLEKEY) {}

    /// A table file's text as rows by key, and as lists of rows by key.
    static csTableRows ParseTable(const std::string& fileName, const std::string& text);
    static csTableRowLists ParseListTable(const std::string& fileName, const std::string& text);

    /// The names of the table files, in reading order.
    static const std::vector<std::string>& TableFileNames();
    /// The whole text of a file read at launch ("Item.json"), or none.
    const std::string* FileText(const std::string& fileName) const;

    std::map<TABLEKEY, std::string> mTableNameKeyTable;
    std::map<TABLEKEY_LIST, std::string> mListTableNameKeyTable;

private:
    const std::string* TextFor(const std::string& fileName) const;
    static bool ForEachRow(const std::string& fileName, const std::string& text,
                           const std::function<void(const std::string&, csTableRow)>& take);

    std::map<TABLEKEY, csTableRows> mTableDataContainer;
    std::map<TABLEKEY_LIST, csTableRowLists> mListDicContainer;
    std::map<std::string, std::vector<csTableRow>> mScenarioInfoCotainer;
    BoxContainer mBoxDataContainer;
};
