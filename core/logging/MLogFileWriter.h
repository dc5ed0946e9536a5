#pragma once
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/logging/MLogWriter.h"

namespace eng {
class Console;
}

/// Appends records to a log file in the persistent data folder that stays a complete JSON or
/// XML document after every record. Records are written in order on a thread of the writer's
/// own, where their frames are worked out, so that logging costs the game's frame nothing of it.
class MLogFileWriter : public MLogWriter {
public:
    enum class LogFileType { JSON = 0, XML = 1 };

    MLogFileWriter();
    ~MLogFileWriter() override;

    std::string logPath; // pattern: "$PROJECT_NAME" and "$TIME" are replaced
    LogFileType logFileType = LogFileType::JSON;

    void SetDefault() override { logPath = "$TIME"; }
    /// Resolves the path, opens or creates the file and writes the empty document when it is new.
    void Init() override;
    void Write(const std::shared_ptr<const MLogData>& record) override;
    void Flush() override;
    /// Writes what is pending, then closes the file.
    void Dispose();

    /// The file's full path once Init resolved it.
    const std::string& resolvedPath() const { return _logPath; }
    /// The run's start time, "yyyy_MM_dd HH_mm_ss", taken the first time a file writer is used.
    static std::string startTime();

    std::string typeName() const override { return "MLogFileWriter"; }
    std::vector<std::pair<std::string, std::string>> settingFields() const override;
    bool setSettingField(const std::string& name, const std::string& value, std::string& error) override;

private:
    struct Pending;
    void setLogPath();
    void fail(const std::string& what);
    void run();
    void writeNow(int index, const MLogData& record);

    std::string _logPath;
    std::FILE* _sw = nullptr; // the writing thread's while it runs
    int _index = 0;
    std::atomic<bool> mFailed{false};
    std::unique_ptr<Pending> mPending;
    std::thread mThread;
    eng::Console* mConsole = nullptr; // taken in Init; Write may run on the engine's log thread
};
