/*
 * Routes a record to the writers once it has passed three gates: the logger type, the switch for
 * its level and the category list. EDIT_ONLY loggers drop every record here. Init prunes the
 * category names that WriteLog later resolves through checkCategoryEnable.
 */
#include "core/logging/MLogger.h"

#include <algorithm>

#include "core/logging/MLogData.h"
#include "core/logging/MLogGUIWriter.h"

void MLogger::SetDefault() {
    name = "Default Logger";
    loggerType = LoggerType::DEFAULT;
    isInfoEnable = isWarnningEnable = isErrorEnable = true;
    categoryStringList = {"Default", "Debug", "InGame"};
    // Clears the resolved categories along with the names, so the next query rebuilds them from
    // the new list.
    _categoryList.reset();
    writerList.clear();
    writerList.push_back(std::make_unique<MLogGUIWriter>());
}

void MLogger::Init() {
    std::erase_if(categoryStringList, [](const std::string& n) { return !LogCategoryFromName(n); });
    for (auto& w : writerList)
        w->Init();
}

void MLogger::WriteLog(const std::shared_ptr<const MLogData>& record) {
    if (loggerType == LoggerType::EDIT_ONLY) return;
    if (!checkLevelEnable(record->level)) return;
    if (!checkCategoryEnable(record->category)) return;
    for (auto& w : writerList)
        w->Write(record);
}

bool MLogger::checkLevelEnable(MLogLevel level) const {
    switch (level) {
    case MLogLevel::INFO:
        return isInfoEnable;
    case MLogLevel::WARNING:
        return isWarnningEnable;
    case MLogLevel::ERROR:
        return isErrorEnable;
    }
    return false;
}

// Resolves the names on the first query and keeps the result until SetDefault clears it. Unknown
// names are skipped, so an empty list lets no record through.
bool MLogger::checkCategoryEnable(LogCategory category) {
    if (!_categoryList) {
        _categoryList.emplace();
        for (const auto& n : categoryStringList)
            if (auto c = LogCategoryFromName(n)) _categoryList->push_back(*c);
    }
    return std::find(_categoryList->begin(), _categoryList->end(), category) != _categoryList->end();
}
