/*
 * Gives logger tests a settings document, an engine that finds it under its resource root, and a
 * fixed clock. A test joins writer elements into a document with settingsWith, passes it to
 * LogRun, logs, and reads the output back through logFile and readFile. The document has to be on
 * disk before the first log call, so LogRun takes it in its constructor.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/logging/Debug.h"
#include "core/logging/MLogTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Random.h"

namespace logtest {

inline std::string readFile(const std::filesystem::path& p) {
    // Binary mode leaves line ends as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

/// One logger's settings document around the given writer elements.
inline std::string
settingsWith(const std::string& writers, const std::string& loggerFields = "",
             const std::string& categories = "<string>Default</string><string>Debug</string>"
                                             "<string>InGame</string>") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<MLogSettingData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><loggerList><MLogger>"
           "<isActive>true</isActive><name>Test</name>" +
           loggerFields + "<categoryStringList>" + categories + "</categoryStringList><writerList>" +
           writers + "</writerList></MLogger></loggerList></MLogSettingData>";
}

inline const std::string kConsoleWriter = "<MLogWriter xsi:type=\"MLogConsoleWriter\" />";
inline std::string fileWriter(const std::string& type) {
    return "<MLogWriter xsi:type=\"MLogFileWriter\"><logPath>$TIME</logPath><logFileType>" + type +
           "</logFileType></MLogWriter>";
}

/// An engine whose resource root is a fresh folder; the settings go there before the first log call.
struct LogRun {
    // The random suffix keeps runs apart, so tests running side by side do not share settings.
    std::filesystem::path resources =
        std::filesystem::temp_directory_path() / ("log-res-" + eng::Random::strongHex(8));
    std::unique_ptr<eng::Engine> engine;

    // A null pointer means no Setting.xml is written at all, which is not the same as an empty
    // document.
    explicit LogRun(const std::string* settings) {
        std::filesystem::create_directories(resources / "data");
        if (settings) writeFile(resources / "data" / "Setting.xml", *settings);
        eng::EngineConfig config;
        config.resourceRoot = (resources / "data").string();
        engine = std::make_unique<eng::Engine>(config);
        // 2024-05-01 13:04:05.1234567, so stamps and file names are known.
        Debug::SetClock([] { return MLogTime::FromLocal(2024, 5, 1, 13, 4, 5, 1234567, 540); });
    }
    ~LogRun() {
        // The path comes from the engine's device, so it is copied before the engine goes.
        const auto data = engine->device().persistentDataPath();
        engine.reset();
        // With an error code, remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(resources, ec);
        std::filesystem::remove_all(data, ec);
    }
    /// The run's log file, with every record given so far written.
    std::filesystem::path logFile(const std::string& ext) const {
        Debug::Flush();
        return std::filesystem::path(engine->device().persistentDataPath()) / ("2024_05_01 13_04_05." + ext);
    }
};

} // namespace logtest
