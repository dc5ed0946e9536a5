#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/logging/LogCategory.h"
#include "core/logging/MLogLevel.h"
#include "core/logging/MLogWriter.h"

struct MLogData;

/// One configured output route: records whose level and category it enables go to its writers.
class MLogger {
public:
    enum class LoggerType { DEFAULT = 0, EDIT_ONLY = 1 };
    enum class FormatterType { DEFAULT = 0, XML = 1, JSON = 2 };

    bool isActive = true;
    std::string name;
    bool isEditorOpen = true;
    LoggerType loggerType = LoggerType::DEFAULT;
    bool isInfoEnable = true;
    bool isWarnningEnable = true;
    bool isErrorEnable = true;
    std::vector<std::string> categoryStringList;
    std::vector<std::unique_ptr<MLogWriter>> writerList;

    bool isChanged() const { return _isChanged; }

    /// "Default Logger", all levels, the three categories and one overlay writer.
    void SetDefault();
    /// Drops category names that are no category, then initialises the writers in order.
    void Init();
    void WriteLog(const std::shared_ptr<const MLogData>& record);
    bool checkLevelEnable(MLogLevel level) const;
    bool checkCategoryEnable(LogCategory category);

private:
    std::optional<std::vector<LogCategory>> _categoryList;
    bool _isChanged = false;
};
