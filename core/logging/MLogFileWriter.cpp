/*
 * Keeps a log file that is a complete document after each record by writing the new record over
 * the closing characters and then adding them again. Write numbers and queues records under the
 * Pending mutex; the thread that Init starts takes them out in order in run and passes them to
 * writeNow. Write drops records until Init has succeeded. The first failure is reported to the
 * console and closes the file, and later records are dropped. Dispose lets the queue run empty and
 * joins the thread before it releases what the thread uses.
 */
#include "core/logging/MLogFileWriter.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

#include "core/logging/Debug.h"
#include "core/logging/MLogConsoleWriter.h"
#include "core/logging/MLogData.h"
#include "core/logging/MUtilVexo.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/PrivateFiles.h"

namespace fs = std::filesystem;

namespace {
struct StartTimeSlot {
    std::string text;
};

// The search goes on behind the inserted text, so a replacement that contains the pattern does not
// loop forever. The pattern must not be empty.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// writeNow steps back by byte counts taken from these texts: 2 for the JSON tail, 7 for the XML
// tail. Change a text and those counts must change with it.
constexpr const char* kJsonHead = "{\"root\":[\n";
constexpr const char* kJsonTail = "]}";
constexpr const char* kXmlHead = "<root>\n";
constexpr const char* kXmlTail = "</root>";
} // namespace

/// The records given and not yet written, in order, with their numbers.
struct MLogFileWriter::Pending {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::pair<int, std::shared_ptr<const MLogData>>> records;
    // True while a record is out of the queue but not yet written; without it Flush could return
    // before the last record is in the file.
    bool busy = false;
    bool stop = false;
};

MLogFileWriter::MLogFileWriter() = default;

MLogFileWriter::~MLogFileWriter() {
    Dispose();
}

std::string MLogFileWriter::startTime() {
    // Held once per run, so a second Init with "$TIME" in the pattern resolves to the same name
    // and continues that file.
    auto& slot = eng::Engine::current().runScoped<StartTimeSlot>();
    if (slot.text.empty()) slot.text = Debug::Now().Format("yyyy_MM_dd HH_mm_ss");
    return slot.text;
}

void MLogFileWriter::setLogPath() {
    std::string name = logPath;
    replaceAll(name, "$PROJECT_NAME", MUtilVexo::GetProjectName());
    replaceAll(name, "$TIME", startTime());
    const std::string ext = logFileType == LogFileType::JSON ? "json" : "xml";
    _logPath = eng::Engine::current().device().persistentDataPath() + "/" + name + "." + ext;
}

void MLogFileWriter::fail(const std::string& what) {
    // The console line carries the writer prefix, so the engine hook does not bring it back as a record.
    if (!mFailed && mConsole)
        mConsole->log(eng::LogType::Error,
                      std::string(MLogConsoleWriter::kPrefix) + "MLogFileWriter : " + what);
    mFailed = true;
    if (_sw) std::fclose(_sw);
    _sw = nullptr;
}

void MLogFileWriter::Init() {
    Dispose();
    mConsole = &eng::Engine::current().console();
    mFailed = false;
    _index = 0;
    setLogPath();
    // A path pattern from the settings must not lead out of the data folder.
    const fs::path root = fs::path(eng::Engine::current().device().persistentDataPath()).lexically_normal();
    const fs::path full = fs::path(_logPath).lexically_normal();
    // With root "/data/app" and the pattern "../x", the full path is "/data/x.json" and the
    // relative one "../x.json", whose first element is refused. An empty result means that no
    // relative path exists.
    const auto rel = full.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") {
        fail("log path leaves the data folder : " + _logPath);
        return;
    }
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);
    // "r+b" keeps existing records and allows writing before the end, which append mode would not.
    // "w+b" empties the file, so it comes second.
    _sw = std::fopen(_logPath.c_str(), "r+b");
    if (!_sw) _sw = std::fopen(_logPath.c_str(), "w+b");
    if (!_sw) {
        fail("can not open " + _logPath);
        return;
    }
    // Logs tell what the player did; they are the user's alone, like the rest of the data folder.
    eng::makeFilePrivate(_logPath);
    std::fseek(_sw, 0, SEEK_END);
    if (std::ftell(_sw) == 0) {
        const std::string skeleton = logFileType == LogFileType::XML ? std::string(kXmlHead) + kXmlTail
                                                                     : std::string(kJsonHead) + kJsonTail;
        std::fwrite(skeleton.data(), 1, skeleton.size(), _sw);
    }
    // The skeleton may still sit in the stream's buffer, so a failed write can show up only here.
    if (std::fflush(_sw) != 0) {
        fail("can not write " + _logPath);
        return;
    }
    // Comes last because the thread uses both the queue and the open file at once. From here on
    // _sw belongs to the thread until Dispose has joined it.
    mPending = std::make_unique<Pending>();
    mThread = std::thread([this] { run(); });
}

void MLogFileWriter::Write(const std::shared_ptr<const MLogData>& record) {
    if (!mPending || mFailed) return;
    {
        std::lock_guard lock(mPending->mutex);
        // Numbered inside the lock, so that the numbers follow the queue order when several
        // threads log.
        mPending->records.emplace_back(++_index, record);
    }
    mPending->wake.notify_one();
}

void MLogFileWriter::run() {
    Pending& p = *mPending;
    std::unique_lock lock(p.mutex);
    for (;;) {
        // A stop alone does not end the loop: records still queued are written first, and the
        // thread returns once none is left.
        p.wake.wait(lock, [&] { return p.stop || !p.records.empty(); });
        if (p.records.empty()) return; // stopped with nothing left
        auto [index, record] = std::move(p.records.front());
        p.records.pop_front();
        p.busy = true;
        lock.unlock();
        // After a failure the queue is still emptied, only without writing, so Flush and Dispose
        // do not wait forever.
        if (!mFailed) writeNow(index, *record);
        record.reset();
        lock.lock();
        p.busy = false;
        if (p.records.empty()) p.idle.notify_all();
    }
}

void MLogFileWriter::Flush() {
    if (!mPending) return;
    std::unique_lock lock(mPending->mutex);
    mPending->idle.wait(lock, [&] { return mPending->records.empty() && !mPending->busy; });
}

// Depends on logFileType staying as it was in Init, since the tail in the file is of that type. An
// empty JSON document has 12 bytes, so the first record starts at 10, over "]}". Later the file
// ends in "\n]}", so the next record starts 3 bytes before the end and brings the comma. The new
// text is longer than what it covers, so nothing old remains behind it.
void MLogFileWriter::writeNow(int index, const MLogData& record) {
    if (!_sw) return;
    std::fseek(_sw, 0, SEEK_END);
    const long size = std::ftell(_sw);
    std::string text;
    long at;
    if (logFileType == LogFileType::XML) {
        at = size - 7;
        text = record.ToXMLString(index) + "\n" + kXmlTail;
    } else if (size > 19) {
        at = size - 3;
        text = ",\n" + record.ToJSONString(index) + "\n" + kJsonTail;
    } else {
        at = size - 2;
        text = record.ToJSONString(index) + "\n" + kJsonTail;
    }
    // A negative position means the file is shorter than its tail. The flush after each record is
    // what keeps the file on disk complete between records.
    if (at < 0 || std::fseek(_sw, at, SEEK_SET) != 0 ||
        std::fwrite(text.data(), 1, text.size(), _sw) != text.size() || std::fflush(_sw) != 0)
        fail("can not write " + _logPath);
}

void MLogFileWriter::Dispose() {
    if (mThread.joinable()) {
        {
            std::lock_guard lock(mPending->mutex);
            mPending->stop = true;
        }
        mPending->wake.notify_one();
        mThread.join();
    }
    mPending.reset();
    if (_sw) std::fclose(_sw);
    _sw = nullptr;
}

std::vector<std::pair<std::string, std::string>> MLogFileWriter::settingFields() const {
    return {{"logPath", logPath}, {"logFileType", logFileType == LogFileType::XML ? "XML" : "JSON"}};
}

// Unknown names are accepted and ignored; only a bad logFileType is an error. New values reach the
// file at the next Init.
bool MLogFileWriter::setSettingField(const std::string& name, const std::string& value, std::string& error) {
    if (name == "logPath") {
        logPath = value;
    } else if (name == "logFileType") {
        if (value == "JSON")
            logFileType = LogFileType::JSON;
        else if (value == "XML")
            logFileType = LogFileType::XML;
        else {
            error = "logFileType '" + value + "' is no LogFileType";
            return false;
        }
    }
    return true;
}
