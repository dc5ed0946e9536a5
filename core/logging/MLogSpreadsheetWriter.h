#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "core/logging/LogWriterState.h"
#include "core/logging/MLogWriter.h"

class MLogMainThreadHandOff;

/// Sends records to a web service script that appends them to a spreadsheet: one GET opens a
/// sheet for the run, then the device summary and every record go up as form posts, at most
/// 50 in flight.
class MLogSpreadsheetWriter : public MLogWriter {
public:
    static constexpr int MaxSendingItemNum = 50;
    static constexpr int MaxRetryNum = 5;
    static constexpr float TimeoutDelay = 10.0f;
    /// Record texts kept while the sheet is not open (or never opens); past this the oldest go.
    static constexpr std::size_t kMaxQueued = 1000;

    std::string logPath;   // the sheet path pattern
    std::string scriptURL; // the service address

    MLogSpreadsheetWriter();

    void SetDefault() override;
    /// Resolves the sheet path.
    void Init() override;
    /// The first record starts opening the sheet; every record is queued as its JSON form.
    void Write(const std::shared_ptr<const MLogData>& record) override;

    LogWriterState state() const;
    std::size_t queuedCount() const;
    const std::string& resolvedPath() const { return _logPath; }
    /// The run's start time in the round-trip form, taken the first time a spreadsheet writer is used.
    static std::string startTime();
    /// The sheet id the service gave this run.
    static std::string& spreadsheetID();

    std::string typeName() const override { return "MLogSpreadsheetWriter"; }
    std::vector<std::pair<std::string, std::string>> settingFields() const override;
    bool setSettingField(const std::string& name, const std::string& value, std::string& error) override;

    struct Shared;

private:
    std::shared_ptr<Shared> mShared;
    std::string _logPath;
    std::shared_ptr<MLogMainThreadHandOff> mHandOff;
};
