#pragma once
#include <memory>
#include <string>
#include <vector>

class MLogger;
class MLogCategoryData;

/// The log settings document, the XML resource "Setting":
///
///   <MLogSettingData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
///     <loggerList>
///       <MLogger>
///         <isActive>true</isActive> <name>..</name> <isEditorOpen>..</isEditorOpen>
///         <loggerType>DEFAULT</loggerType> <isInfoEnable>..</isInfoEnable>
///         <isWarnningEnable>..</isWarnningEnable> <isErrorEnable>..</isErrorEnable>
///         <categoryStringList><string>Default</string>..</categoryStringList>
///         <writerList><MLogWriter
///         xsi:type="MLogFileWriter"><logPath>..</logPath>..</MLogWriter></writerList>
///       </MLogger>
///     </loggerList>
///     <logCategory><categoryItemList>
///       <LogCategoryItem><name>..</name><color><r/><g/><b/><a/></color><index/><isEnable/>
///         <isDefault/><isOverlap/></LogCategoryItem>
///     </categoryItemList></logCategory>
///   </MLogSettingData>
///
/// Missing fields keep their creation values; enumerations are member names, flags true or false.
class MLogSettingData {
public:
    std::vector<std::shared_ptr<MLogger>> loggerList;
    bool hasLoggerList = false; // the document has a loggerList element
    std::shared_ptr<MLogCategoryData> logCategory;

    /// Reads the document; throws std::runtime_error saying what is wrong.
    static MLogSettingData FromXML(const std::string& text);
    std::string ToXML() const;
    /// A document of the facade's current logger list and category table (for saving the settings).
    static MLogSettingData Create();
};
