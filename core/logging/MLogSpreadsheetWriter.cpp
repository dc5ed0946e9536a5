/*
 * Queues log records as JSON text and uploads them from routines to a web script. Init resolves
 * the sheet path and takes the main-thread hand-off; the first Write after it posts openSheet,
 * which asks for a sheet id and then starts sendingLoop to drain the queue. Writer and routines
 * meet in the Shared block, whose mutex guards queue and state, while the start time and sheet id
 * sit in a slot common to the run's writers.
 */
#include "core/logging/MLogSpreadsheetWriter.h"
#include "core/base/csNumberText.h"

#include <nlohmann/json.hpp>

#include "core/logging/Debug.h"
#include "core/logging/MLogData.h"
#include "core/logging/MLogMainThreadHandOff.h"
#include "core/logging/MLogSystemInfoData.h"
#include "core/logging/MRoutineRealtime.h"
#include "core/logging/MRoutiner.h"
#include "core/logging/MSpreadsheetWriteItem.h"
#include "core/logging/MUtilVexo.h"
#include "engine/Engine.h"
#include "engine/Http.h"

/// What the writer's routines share with it; records come in from any thread.
struct MLogSpreadsheetWriter::Shared {
    mutable std::mutex mutex;
    LogWriterState state = LogWriterState::NONE;
    std::deque<std::string> queue;
    int index = 0;
    int currentRetry = 0;
    double endTime = 0;
    std::string url;
    std::string path;
    std::shared_ptr<MRoutiner> opening;
    std::shared_ptr<MRoutiner> sending;

    // Takes the mutex itself, so a caller already holding it would deadlock.
    void setState(LogWriterState s) {
        std::lock_guard lock(mutex);
        state = s;
    }
};

namespace {
struct RunSlot {
    std::string startTime;
    std::string sheetId;
};
RunSlot& runSlot() {
    return eng::Engine::current().runScoped<RunSlot>();
}
double realNow() {
    return eng::Engine::current().time().unscaledTime;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Hands over at most one record per frame, so 120 queued texts need at least 120 frames. While 50
// items are being written the queue is left alone.
eng::Routine sendingLoop(std::shared_ptr<MLogSpreadsheetWriter::Shared> s) {
    s->setState(LogWriterState::READY);
    for (;;) {
        std::string text;
        bool have = false;
        if (MSpreadsheetWriteItem::writingItemNum() < MLogSpreadsheetWriter::MaxSendingItemNum) {
            std::lock_guard lock(s->mutex);
            if (!s->queue.empty()) {
                text = std::move(s->queue.front());
                s->queue.pop_front();
                have = true;
            }
        }
        if (have)
            MSpreadsheetWriteItem::Create(s->url, MLogSpreadsheetWriter::spreadsheetID(), text,
                                          MSpreadsheetWriteItem::ItemType::LOG);
        co_await eng::nextFrame();
    }
}

eng::Routine openSheet(std::shared_ptr<MLogSpreadsheetWriter::Shared> s) {
    auto& engine = eng::Engine::current();
    s->setState(LogWriterState::INITIALIZING);
    for (;;) {
        // The count goes up before each request, so a limit of 5 means one first try and four
        // retries.
        if (s->currentRetry >= MLogSpreadsheetWriter::MaxRetryNum) co_return;
        if (s->currentRetry > 0)
            engine.console().log(eng::LogType::Log, "[MLogSpreadsheetWriter] initSpreadsheet() retry : " +
                                                        std::to_string(s->currentRetry));
        ++s->currentRetry;
        // The path holds "/", ":" and "+" of the start time; unescaped it would be read as other parts of the
        // URL.
        // The client's own deadline ends the request; a timed-out one is tried again below.
        auto op = engine.http().send(eng::HttpRequest::get(s->url + "?path=" + eng::urlEscape(s->path))
                                         .setTimeout(MLogSpreadsheetWriter::TimeoutDelay));
        s->endTime = realNow() + MLogSpreadsheetWriter::TimeoutDelay;
        while (!op->isDone)
            co_await MRoutineRealtime::Create(0.1f)->Wait();
        const auto& r = op->response;
        std::string error = r.networkError ? r.error : "";
        if (!r.networkError && r.status >= 400) error = "HTTP/1.1 " + std::to_string(r.status);
        if (!error.empty()) {
            // Only a timeout leads to another round; other network errors and a status of 400 or
            // above end the opening in ERROR.
            if (error.find("timed out") != std::string::npos) continue;
            Debug::LogError(error);
            s->setState(LogWriterState::ERROR);
            co_return;
        }
        try {
            const auto reply = nlohmann::json::parse(r.body);
            const auto& status = reply.at("status");
            // The status may come as a number or as text: 200 and "200" both pass, text that is no
            // number becomes 0 and fails the check, and a missing status throws to the catch
            // below.
            const long long code = status.is_string()
                                       ? csNumberText::ParseInt64(status.get<std::string>()).value_or(0)
                                       : status.get<long long>();
            if (code == 200) {
                const auto& id = reply.at("id");
                // An id that is not a string is kept as its JSON text, so 12 becomes "12". It has
                // to be stored before the calls below, which read it.
                MLogSpreadsheetWriter::spreadsheetID() = id.is_string() ? id.get<std::string>() : id.dump();
                MSpreadsheetWriteItem::Create(s->url, MLogSpreadsheetWriter::spreadsheetID(),
                                              Debug::Redact(MLogSystemInfoData::ToJSON()),
                                              MSpreadsheetWriteItem::ItemType::ADDITION);
                s->sending = MRoutiner::StartRoutine(sendingLoop(s));
                co_return;
            }
            Debug::LogWarning("[ZAzivav] initSpreadsheet() not inited : " + r.body + "\n and retry.");
        } catch (const std::exception& e) {
            Debug::LogError(std::string("[MLogSpreadsheetWriter] initSpreadsheet() bad reply : ") + e.what());
        }
        s->setState(LogWriterState::ERROR);
        co_return;
    }
}
} // namespace

MLogSpreadsheetWriter::MLogSpreadsheetWriter() : mShared(std::make_shared<Shared>()) {}

std::string MLogSpreadsheetWriter::startTime() {
    auto& slot = runSlot();
    // Fixed by the first call and reused afterwards, so writers of the same run put the same $TIME
    // into their paths.
    if (slot.startTime.empty()) slot.startTime = Debug::Now().RoundTrip();
    return slot.startTime;
}

std::string& MLogSpreadsheetWriter::spreadsheetID() {
    return runSlot().sheetId;
}

void MLogSpreadsheetWriter::SetDefault() {
    logPath = "$PROJECT_NAME/$TIME";
    scriptURL = "";
}

// Later changes to logPath or scriptURL need another call, since the routines read the copies in
// Shared.
void MLogSpreadsheetWriter::Init() {
    _logPath = logPath;
    replaceAll(_logPath, "$PROJECT_NAME", MUtilVexo::GetProjectName());
    replaceAll(_logPath, "$TIME", startTime());
    std::lock_guard lock(mShared->mutex);
    mShared->url = scriptURL;
    mShared->path = _logPath;
    mHandOff = MLogMainThreadHandOff::Start();
}

void MLogSpreadsheetWriter::Write(const std::shared_ptr<const MLogData>& record) {
    auto s = mShared;
    bool first = false;
    {
        std::lock_guard lock(s->mutex);
        // True for one record only: the state moves on under the same lock, so two threads cannot
        // both start the opening. Before Init there is no hand-off, and records just queue up.
        first = s->state == LogWriterState::NONE && !s->opening && mHandOff;
        // Numbers start at 1 and are given before trimming, so dropped records leave a gap: after
        // 1001 records with nothing sent, the queue holds 2 to 1001.
        ++s->index;
        s->queue.push_back(record->ToJSONString(s->index));
        while (s->queue.size() > kMaxQueued)
            s->queue.pop_front();
        if (first) s->state = LogWriterState::INITIALIZING;
    }
    // Routines start on the main thread; a first record from the engine's log thread waits a frame.
    if (first) mHandOff->post([s] { s->opening = MRoutiner::StartRoutine(openSheet(s)); });
}

LogWriterState MLogSpreadsheetWriter::state() const {
    std::lock_guard lock(mShared->mutex);
    return mShared->state;
}

std::size_t MLogSpreadsheetWriter::queuedCount() const {
    std::lock_guard lock(mShared->mutex);
    return mShared->queue.size();
}

std::vector<std::pair<std::string, std::string>> MLogSpreadsheetWriter::settingFields() const {
    return {{"logPath", logPath}, {"scriptURL", scriptURL}};
}

// Unknown names are ignored and still count as success; the error text is never set.
bool MLogSpreadsheetWriter::setSettingField(const std::string& name, const std::string& value, std::string&) {
    if (name == "logPath")
        logPath = value;
    else if (name == "scriptURL")
        scriptURL = value;
    return true;
}
