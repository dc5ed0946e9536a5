#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/logging/LogCategory.h"
#include "core/logging/MInspectTarget.h"
#include "core/logging/MLogLevel.h"
#include "core/logging/MLogTime.h"
#include "engine/Math.h"

namespace eng {
class Component;
class SceneObject;
} // namespace eng
class MCommandItem;
class MLogCategoryData;
class MLogger;
class MWatchItem;
struct MLogData;
struct MVexoLogData;

/// The one logging entry point of the program. Each call makes one record and hands it to every
/// active logger; the loggers and writers come from the settings resource "Setting", read on the
/// first call. Without that resource nothing is written.
///
/// Call it from the main thread. Engine log entries reach it from any thread through the hook it
/// registers on the engine console; records from both go through one lock.
class Debug {
public:
    enum class State { NONE = 0, FIRST = 1, READY = 100, LOAD_ERROR = 200 };
    using Where = std::source_location;

    static inline const std::string settingDataPath = "/Plugins/M/Voroda/resources/";
    static inline const std::string settingDataFileName = "Setting.xml";
    static inline const std::string settingDataAssetName = "Setting";
    /// The settings file under the resource root: the asset name with its ".xml".
    static std::string settingDataResourcePath() { return settingDataAssetName + ".xml"; }

    // One INFO, WARNING or ERROR record; category Default unless given. The context is kept as the
    // record's instance. The record's frames are the caller (its file, line and function) and the
    // call stack above it; they are taken only when some active logger takes the record.
    static void Log(const std::string& message, Where where = Where::current());
    static void Log(const std::string& message, const eng::SceneObject* context,
                    Where where = Where::current());
    static void Log(LogCategory category, const std::string& message, Where where = Where::current());
    static void Log(LogCategory category, const std::string& message, const eng::SceneObject* context,
                    Where where = Where::current());
    static void LogWarning(const std::string& message, Where where = Where::current());
    static void LogWarning(const std::string& message, const eng::SceneObject* context,
                           Where where = Where::current());
    static void LogWarning(LogCategory category, const std::string& message, Where where = Where::current());
    static void LogWarning(LogCategory category, const std::string& message, const eng::SceneObject* context,
                           Where where = Where::current());
    static void LogError(const std::string& message, Where where = Where::current());
    static void LogError(const std::string& message, const eng::SceneObject* context,
                         Where where = Where::current());
    static void LogError(LogCategory category, const std::string& message, Where where = Where::current());
    static void LogError(LogCategory category, const std::string& message, const eng::SceneObject* context,
                         Where where = Where::current());
    /// An ERROR record with an empty message and the exception kept in it.
    static void LogException(const std::exception& exception, Where where = Where::current());
    static void LogException(const std::exception& exception, const eng::SceneObject* context,
                             Where where = Where::current());
    static void LogException(LogCategory category, const std::exception& exception,
                             Where where = Where::current());
    static void LogException(LogCategory category, const std::exception& exception,
                             const eng::SceneObject* context, Where where = Where::current());

    /// A format text that remembers where it was written.
    struct FormatText {
        template <class S>
        requires std::is_convertible_v<const S&, std::string_view> FormatText(const S& text_,
                                                                              Where where_ = Where::current())
            : text(std::string_view(text_)), where(where_) {}
        std::string text;
        Where where;
    };
    /// Composite formatting: "{0}", "{1,-8}" (index, alignment); "{{" and "}}" give braces. A
    /// placeholder with no argument is kept as written.
    template <class... Args> static void LogFormat(FormatText format, const Args&... args) {
        Log(CompositeFormat(format.text, {ToText(args)...}), format.where);
    }
    template <class... Args> static void LogWarningFormat(FormatText format, const Args&... args) {
        LogWarning(CompositeFormat(format.text, {ToText(args)...}), format.where);
    }
    template <class... Args> static void LogErrorFormat(FormatText format, const Args&... args) {
        LogError(CompositeFormat(format.text, {ToText(args)...}), format.where);
    }
    static std::string CompositeFormat(const std::string& format, const std::vector<std::string>& args);
    /// A value's text form: texts as they are, bools "True"/"False", numbers and the rest as streamed.
    template <class T> static std::string ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else {
            std::ostringstream ss;
            ss << value;
            return ss.str();
        }
    }

    // Settings.
    /// Reads the settings (the first log call does this).
    static void loadSetting();
    /// Reads the settings again.
    static void Reset();
    /// One default logger (the overlay writer) and the three categories; the active list and the
    /// state stay as they are.
    static void SetDefault();
    /// Reads only the category table from the settings.
    static void LoadCategoryData();

    static State state();
    static std::shared_ptr<MLogCategoryData> logCategory();
    static const std::vector<std::shared_ptr<MLogger>>& loggerList();
    static const std::vector<std::shared_ptr<MLogger>>& activeLoggerList();
    static std::vector<std::shared_ptr<MWatchItem>>& watchItemList();
    static std::vector<std::shared_ptr<MCommandItem>>& commandItemList();

    // The debug overlay's watch and command lists.
    static void WatchInstance(MInspectTarget object, const std::string& alias = "");
    /// Appends a continuing watch unless one of the same object is listed.
    static void WatchContinue(const std::string& fieldName, MInspectTarget object,
                              std::function<std::string()> reader, const std::string& alias = "");
    /// Sets the value of the one-time watch of that name, appending it when there is none.
    static void WatchOnce(const std::string& name, const std::string& value);
    static void AddCommand(const std::string& methodName, eng::Component* object);
    static void RegistInstance(MInspectTarget object, const std::string& alias);

    // Secrets (access token, account file contents, cipher key) registered here are replaced by
    // "***" in every text of every record before any writer sees it. Texts shorter than 4
    // characters are refused, so they cannot blank out ordinary words.
    static void RegisterSecret(const std::string& secret);
    static void UnregisterSecret(const std::string& secret);
    /// The text with every registered secret replaced.
    static std::string Redact(std::string text);
    /// Returns once every active writer has written the records it was given (the file writer
    /// writes on a thread of its own).
    static void Flush();

    /// Records are stamped with the device's local time; a clock set here replaces it for the run.
    static void SetClock(std::function<MLogTime()> clock);
    static MLogTime Now();

    // The engine's own debugging services. Drawing does nothing on this headless engine.
    static bool developerConsoleVisible();
    static void setDeveloperConsoleVisible(bool visible);
    static bool isDebugBuild();
    static void Break();
    static void DebugBreak();
    /// Clears the engine console.
    static void ClearDeveloperConsole();
    static void DrawLine(eng::Vec3 start, eng::Vec3 end, eng::Color color = {}, float duration = 0,
                         bool depthTest = true);
    static void DrawRay(eng::Vec3 start, eng::Vec3 dir, eng::Color color = {}, float duration = 0,
                        bool depthTest = true);

    struct Core;

private:
    friend class MLogCallbackManager;
    static std::shared_ptr<Core> core();
    static void write(MLogLevel level, LogCategory category, const std::string& message,
                      const eng::SceneObject* context, const Where& where, const std::exception* exception);
};
