/*
 * Turns log calls into records, masks registered secrets in them and hands them to the active
 * loggers. Two paths lead in: the logging forms end in `write`, and messages on the engine console
 * arrive through a hook; both meet in `Core::dispatch` and work under one recursive lock. The
 * state belongs to one engine run and loads its settings on the first facade record, which also
 * installs the hook. Loggers are closed with the run. Without an engine, logging is silently
 * dropped, while the overlay lists throw.
 */
#include "core/logging/Debug.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/logging/MCommandItem.h"
#include "core/logging/MLogCallbackManager.h"
#include "core/logging/MLogCategoryData.h"
#include "core/logging/MLogData.h"
#include "core/logging/MLogOverlay.h"
#include "core/logging/MLogSettingData.h"
#include "core/logging/MLogWriter.h"
#include "core/logging/MLogger.h"
#include "core/logging/MUtilVexo.h"
#include "core/logging/MVexoLogData.h"
#include "core/logging/MWatchItem.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

/// The facade's state for one run. The engine hook holds it too, so the lock lives here.
struct Debug::Core {
    // Recursive because the same thread can come back in: an error logged to the console during a
    // load reaches the hook, which locks this again.
    std::recursive_mutex mutex;
    std::atomic<bool> closed{false};
    // NONE until the first load. FIRST means no settings file was found, and LOAD_ERROR drops
    // every record until `loadSetting` succeeds.
    State state = State::NONE;
    // True while `load` runs; records arriving meanwhile are dropped, and `loadSetting` does not
    // start a second load inside the first.
    bool loading = false;
    std::shared_ptr<MLogCategoryData> logCategory;
    std::vector<std::shared_ptr<MLogger>> loggerList;
    // The loggers records go to: a subset of `loggerList`, sharing the same objects.
    std::vector<std::shared_ptr<MLogger>> activeLoggerList;
    std::vector<std::shared_ptr<MWatchItem>> watchItemList;
    std::vector<std::shared_ptr<MCommandItem>> commandItemList;
    std::function<MLogTime()> clock;
    std::vector<std::string> secrets; // longest first
    eng::Console* console = nullptr;
    // 0 means that no hook is installed.
    int hookId = 0;
    std::string projectFolder;
    bool developerConsoleVisible = false;

    // The thread that builds this state counts as the main one.
    std::thread::id mainThread = std::this_thread::get_id();
    std::optional<MLogTime> lastDeviceTime;

    /// The device's local time; another thread takes the last one the main thread saw, since
    /// the device clock moves on the main thread.
    MLogTime now() {
        // A clock that was set wins on every thread; it runs under the lock.
        if (clock) return clock();
        if (std::this_thread::get_id() == mainThread)
            if (auto* engine = eng::Engine::currentOrNull()) {
                const auto& d = engine->device();
                const auto t = d.localNow();
                lastDeviceTime = MLogTime::FromLocal(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                                     t.ticks, d.utcOffsetMinutes);
            }
        // Before the main thread has asked for the time once, there is no device time to reuse, so
        // `MLogTime::Now` steps in.
        return lastDeviceTime.value_or(MLogTime::Now());
    }

    std::string redact(std::string text) const {
        // The search goes on behind the mask, so replaced text is not scanned again for the same
        // secret: with "abcd" registered, "xabcdy" becomes "x***y" and the search resumes at index
        // 4, the "y".
        for (const auto& s : secrets)
            for (auto at = text.find(s); at != std::string::npos; at = text.find(s, at + 3))
                text.replace(at, s.size(), "***");
        return text;
    }

    // A facade record's own frames are masked when they are worked out (see MLogCallStack).
    void redact(MLogData& record) const {
        if (secrets.empty()) return;
        record.message = redact(std::move(record.message));
        if (record.exception) record.exception->message = redact(std::move(record.exception->message));
        for (auto& f : record.stackDataList) {
            if (f.filePath) f.filePath = redact(*f.filePath);
            f.fullMethodName = redact(std::move(f.fullMethodName));
            f.shortMethodName = redact(std::move(f.shortMethodName));
            if (f.sourceCode) f.sourceCode = redact(*f.sourceCode);
        }
    }

    void dispatch(const std::shared_ptr<MLogData>& record) {
        // Masking comes first, because from here on the loggers share this one record as const.
        redact(*record);
        const std::shared_ptr<const MLogData> shared = record;
        for (auto& logger : activeLoggerList)
            logger->WriteLog(shared);
    }

    // Reads the settings file and rebuilds the active loggers; the caller holds the lock. The
    // console hook goes in before the file is looked up, so it is there even when no settings
    // exist. `self` is passed in so the hook can hold a weak pointer to this state.
    void load(const std::shared_ptr<Core>& self) {
        loading = true;
        auto& engine = eng::Engine::current();
        console = &engine.console();
        projectFolder = MUtilVexo::GetProjectFolder();
        // A reload drops its earlier hook first; with two hooks each console message would be
        // recorded twice.
        if (hookId) console->removeHook(hookId);
        std::weak_ptr<Core> weak = self;
        hookId =
            console->addHook([weak](const std::string& message, const std::string& stack, eng::LogType type) {
                // The weak pointer keeps the console from owning the state; a call that locks it
                // holds the state until the handler returns.
                if (auto c = weak.lock())
                    MLogCallbackManager::ZAzivavLogCallbackHandler(c, message, stack, type);
            });
        // Cleared before the file check, so a missing or unreadable file leaves no logger active.
        activeLoggerList.clear();
        const std::string path = Debug::settingDataResourcePath();
        if (!engine.resources().exists(path)) {
            state = State::FIRST;
            loading = false;
            return;
        }
        try {
            auto data = MLogSettingData::FromXML(engine.resources().loadText(path));
            loggerList = std::move(data.loggerList);
            for (auto& l : loggerList)
                if (l->isActive) activeLoggerList.push_back(l);
            state = State::READY;
            logCategory = std::move(data.logCategory);
        } catch (const std::exception& e) {
            // This message comes back through the hook, where the loading flag drops it.
            console->log(eng::LogType::Error, std::string("LogSettingData load error : ") + e.what());
            state = State::LOAD_ERROR;
        }
        // The state may already be READY here, so only the loading flag keeps out what a logger
        // writes to the console while it starts.
        for (auto& l : activeLoggerList)
            l->Init();
        loading = false;
    }

    void close() {
        std::vector<std::shared_ptr<MLogger>> loggers, active;
        {
            std::lock_guard lock(mutex);
            // A hook call or a `write` that was already waiting for the lock finds this flag once
            // it gets in, and returns.
            closed = true;
            if (console && hookId) console->removeHook(hookId);
            hookId = 0;
            loggers.swap(loggerList);
            active.swap(activeLoggerList);
        }
        // Writers are freed outside the lock: a socket writer joins a thread that may be
        // waiting for it in the engine hook.
    }
};

namespace {
// Ties the state to the engine run: its end closes the loggers, while the core itself may live a
// little longer if a call still holds a pointer to it.
struct DebugRun {
    std::shared_ptr<Debug::Core> core = std::make_shared<Debug::Core>();
    ~DebugRun() { core->close(); }
};

// Readable type name, such as "std::runtime_error" for "St13runtime_error"; the raw name when it
// cannot be decoded.
std::string demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && out ? out : name;
    // The buffer was allocated with malloc, so the caller frees it; after a failure it is null,
    // which free accepts.
    std::free(out);
    return text;
}
} // namespace

// Null when there is nowhere to log. Otherwise the returned pointer keeps the state alive for the
// length of the caller's work.
std::shared_ptr<Debug::Core> Debug::core() {
    // Logging never throws: with no engine, or one shutting down, there is nowhere to write.
    auto* engine = eng::Engine::currentOrNull();
    if (!engine || engine->shuttingDown()) return nullptr;
    return engine->runScoped<DebugRun>().core;
}

namespace {
/// The run's state for the overlay lists, which have no meaning without an engine.
Debug::Core& requireCore(const std::shared_ptr<Debug::Core>& c) {
    if (!c) throw std::logic_error("no engine is running");
    return *c;
}
} // namespace

// The one way in for all logging forms: loads the settings if needed, checks that some logger
// wants the record, then builds it and dispatches it.
void Debug::write(MLogLevel level, LogCategory category, const std::string& message,
                  const eng::SceneObject* context, const Where& where, const std::exception* exception) {
    auto c = core();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (c->closed || c->loading || c->state == State::LOAD_ERROR) return;
    // Afterwards the state is FIRST, READY or LOAD_ERROR, so this automatic load happens once; a
    // later one needs `loadSetting`. With FIRST or LOAD_ERROR the active list is empty and the
    // record ends at the check below.
    if (c->state == State::NONE) c->load(c);
    // Nothing would take the record: skip the stack capture and its source reads.
    const bool taken = std::any_of(c->activeLoggerList.begin(), c->activeLoggerList.end(), [&](auto& logger) {
        // An EDIT_ONLY logger does not count as a taker. One match is enough, and the record then
        // goes to the whole active list, not just to the logger that matched.
        return logger->loggerType != MLogger::LoggerType::EDIT_ONLY && logger->checkLevelEnable(level) &&
               logger->checkCategoryEnable(category);
    });
    if (!taken) return;
    auto record = std::make_shared<MLogData>(message, level, category, context, c->now(),
                                             MLogCallStack::Take(where, c->secrets));
    // Since std::exception is polymorphic, typeid gives the thrown object's real type even through
    // a base pointer. Name and text are copied, so the exception need not outlive the call.
    if (exception)
        record->exception = MLogData::Exception{demangle(typeid(*exception).name()), exception->what()};
    c->dispatch(record);
}

void MLogCallbackManager::ZAzivavLogCallbackHandler(const std::shared_ptr<Debug::Core>& core,
                                                    const std::string& condition,
                                                    const std::string& stackTrace, eng::LogType type) {
    static const std::string kPrefix = "[ZAzivav] ";
    // Tested before the lock is taken: messages with this prefix never become records.
    if (condition.compare(0, kPrefix.size(), kPrefix) == 0) return;
    std::lock_guard lock(core->mutex);
    // Unlike `write`, the hook does not start a load when the state is NONE; it only drops the
    // message.
    if (core->closed || core->loading || core->state == Debug::State::LOAD_ERROR ||
        core->state == Debug::State::NONE)
        return;
    // Spares the parsing of the stack text when nobody would receive the entry.
    if (core->activeLoggerList.empty()) return;
    MVexoLogData entry(condition, stackTrace, MVexoLogData::FromEngine(type), core->projectFolder,
                       core->console);
    if (!entry.message || entry.message->empty()) return;
    MLogLevel level;
    // Exceptions count as errors, and a type without a case here is dropped.
    switch (entry.type) {
    case MVexoLogData::LogType::Error:
    case MVexoLogData::LogType::Exception:
        level = MLogLevel::ERROR;
        break;
    case MVexoLogData::LogType::Warning:
        level = MLogLevel::WARNING;
        break;
    case MVexoLogData::LogType::Log:
        level = MLogLevel::INFO;
        break;
    default:
        return;
    }
    // The stack comes from the console's text held in the entry, so no call stack is captured
    // here. The category is Default, as the hook receives none.
    core->dispatch(std::make_shared<MLogData>(entry, level, LogCategory::Default, core->now()));
}

// ---- logging forms ----

void Debug::Log(const std::string& m, Where w) {
    write(MLogLevel::INFO, LogCategory::Default, m, nullptr, w, nullptr);
}
// Like the other forms, this only fills in what the caller left out. The `Where` is handed on
// unchanged, so the record names the caller's place and not this wrapper.
void Debug::Log(const std::string& m, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::INFO, LogCategory::Default, m, ctx, w, nullptr);
}
void Debug::Log(LogCategory c, const std::string& m, Where w) {
    write(MLogLevel::INFO, c, m, nullptr, w, nullptr);
}
void Debug::Log(LogCategory c, const std::string& m, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::INFO, c, m, ctx, w, nullptr);
}
void Debug::LogWarning(const std::string& m, Where w) {
    write(MLogLevel::WARNING, LogCategory::Default, m, nullptr, w, nullptr);
}
void Debug::LogWarning(const std::string& m, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::WARNING, LogCategory::Default, m, ctx, w, nullptr);
}
void Debug::LogWarning(LogCategory c, const std::string& m, Where w) {
    write(MLogLevel::WARNING, c, m, nullptr, w, nullptr);
}
void Debug::LogWarning(LogCategory c, const std::string& m, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::WARNING, c, m, ctx, w, nullptr);
}
void Debug::LogError(const std::string& m, Where w) {
    write(MLogLevel::ERROR, LogCategory::Default, m, nullptr, w, nullptr);
}
void Debug::LogError(const std::string& m, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::ERROR, LogCategory::Default, m, ctx, w, nullptr);
}
void Debug::LogError(LogCategory c, const std::string& m, Where w) {
    write(MLogLevel::ERROR, c, m, nullptr, w, nullptr);
}
void Debug::LogError(LogCategory c, const std::string& m, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::ERROR, c, m, ctx, w, nullptr);
}
void Debug::LogException(const std::exception& e, Where w) {
    // The message stays empty; `write` puts the exception's type and text into the record's own
    // exception part.
    write(MLogLevel::ERROR, LogCategory::Default, "", nullptr, w, &e);
}
void Debug::LogException(const std::exception& e, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::ERROR, LogCategory::Default, "", ctx, w, &e);
}
void Debug::LogException(LogCategory c, const std::exception& e, Where w) {
    write(MLogLevel::ERROR, c, "", nullptr, w, &e);
}
void Debug::LogException(LogCategory c, const std::exception& e, const eng::SceneObject* ctx, Where w) {
    write(MLogLevel::ERROR, c, "", ctx, w, &e);
}

// Fills "{index,align:format}" items from ready-made strings; whatever follows the colon is
// ignored. A positive align pads on the left, a negative one on the right: "{0,5}|{1,-4}|" with
// "ab" and "c" gives "   ab|c   |". Items that cannot be filled stay in the text as written
// instead of raising an error.
std::string Debug::CompositeFormat(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char ch = format[i];
        // A doubled brace stands for one literal brace; a single "}" outside an item is copied as
        // it is.
        if (ch == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (ch != '{') {
            out += ch;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const auto close = format.find('}', i);
        // An item that is never closed: the rest of the text is copied literally and the walk
        // ends.
        if (close == std::string::npos) {
            out += format.substr(i);
            break;
        }
        const std::string spec = format.substr(i + 1, close - i - 1);
        // For "{0,-8:N2}" the spec is "0,-8:N2", the head "0,-8" and the index text "0". Without a
        // colon or comma, find returns npos and substr takes the whole text.
        const std::string head = spec.substr(0, spec.find(':'));
        const auto comma = head.find(',');
        const std::string indexText = head.substr(0, comma);
        // Only plain digits count as an index, so "{name}" and "{}" are left as written.
        bool ok = !indexText.empty() && std::all_of(indexText.begin(), indexText.end(), ::isdigit);
        std::size_t index = ok ? std::stoul(indexText) : 0;
        int align = 0;
        if (ok && comma != std::string::npos) {
            try {
                std::size_t used = 0;
                const std::string a = head.substr(comma + 1);
                align = std::stoi(a, &used);
                // stoi stops at the first character it cannot use: "5x" yields 5 with one of two
                // characters used, and is refused here.
                ok = used == a.size();
            } catch (const std::exception&) {
                // stoi throws on an empty, non-numeric or too large alignment; the item is then
                // copied as text.
                ok = false;
            }
        }
        if (!ok || index >= args.size()) {
            out += format.substr(i, close - i + 1);
        } else {
            const std::string& v = args[index];
            const std::size_t width = std::size_t(align < 0 ? -align : align);
            // The comparison keeps the unsigned subtraction from wrapping; a value longer than the
            // width is written whole. Width counts bytes, so UTF-8 text with multi-byte characters
            // gets less padding than its visible length suggests.
            const std::size_t fill = width > v.size() ? width - v.size() : 0;
            if (align > 0) out.append(fill, ' ');
            out += v;
            if (align < 0) out.append(fill, ' ');
        }
        // Lands on the closing brace; the loop's own step then moves past it.
        i = close;
    }
    return out;
}

// ---- settings ----

void Debug::loadSetting() {
    auto c = core();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    // Loads in any state, which makes this the way out of FIRST and LOAD_ERROR. The check matters
    // for a call made on the same thread from inside a load, which the recursive lock would let
    // through.
    if (!c->loading) c->load(c);
}

void Debug::Reset() {
    // Only the settings are read again; watches, commands, secrets and the clock stay.
    loadSetting();
}

// Puts one default logger and three categories in place of the lists held. The active list and the
// state are not touched, so records keep going to the loggers that were active before.
void Debug::SetDefault() {
    auto c = core();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    auto logger = std::make_shared<MLogger>();
    logger->SetDefault();
    c->loggerList = {logger};
    auto table = std::make_shared<MLogCategoryData>();
    LogCategoryItem def;
    def.name = "Default";
    def.isDefault = true;
    LogCategoryItem debug;
    debug.name = "Debug";
    debug.color = MLogOverlay::warnColor;
    // Matches the item's place in the table below, where the default category comes first.
    debug.index = 1;
    LogCategoryItem inGame;
    inGame.name = "InGame";
    inGame.color = MLogOverlay::SelectedGreenColor;
    inGame.index = 2;
    table->categoryItemList = {def, debug, inGame};
    c->logCategory = table;
}

// Refreshes the category table alone; the loggers stay as they are. Success leaves the state
// unchanged, so it does not lift an earlier LOAD_ERROR.
void Debug::LoadCategoryData() {
    auto c = core();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    auto& engine = eng::Engine::current();
    const std::string path = settingDataResourcePath();
    if (!engine.resources().exists(path)) {
        c->state = State::FIRST;
        return;
    }
    try {
        c->logCategory = MLogSettingData::FromXML(engine.resources().loadText(path)).logCategory;
    } catch (const std::exception& e) {
        // Logged before the state changes: once it is LOAD_ERROR, the hook would drop this message
        // instead of passing it to the active loggers.
        engine.console().log(eng::LogType::Error, std::string("LoadCategoryData load error : ") + e.what());
        c->state = State::LOAD_ERROR;
    }
}

Debug::State Debug::state() {
    auto c = core();
    // NONE therefore means either no usable engine or settings not loaded yet.
    if (!c) return State::NONE;
    std::lock_guard lock(c->mutex);
    return c->state;
}
std::shared_ptr<MLogCategoryData> Debug::logCategory() {
    return requireCore(core()).logCategory;
}
// The reference points into the state the run owns, so it must not be kept past the end of the
// run; a load changes the list behind it.
const std::vector<std::shared_ptr<MLogger>>& Debug::loggerList() {
    return requireCore(core()).loggerList;
}
const std::vector<std::shared_ptr<MLogger>>& Debug::activeLoggerList() {
    return requireCore(core()).activeLoggerList;
}
std::vector<std::shared_ptr<MWatchItem>>& Debug::watchItemList() {
    return requireCore(core()).watchItemList;
}
std::vector<std::shared_ptr<MCommandItem>>& Debug::commandItemList() {
    return requireCore(core()).commandItemList;
}

// ---- overlay lists ----

void Debug::WatchInstance(MInspectTarget object, const std::string& alias) {
    // Adds an entry on each call, without looking for an earlier one for the same object.
    requireCore(core()).watchItemList.push_back(MWatchItem::CreateInstance(std::move(object), alias));
}

void Debug::WatchContinue(const std::string& fieldName, MInspectTarget object,
                          std::function<std::string()> reader, const std::string& alias) {
    auto& list = requireCore(core()).watchItemList;
    for (const auto& w : list)
        if (w->watchType == MWatchItem::WatchType::CONTINUE && w->instance == object) return;
    list.push_back(MWatchItem::CreateVariable(fieldName, object, std::move(reader), alias));
}

void Debug::WatchOnce(const std::string& name, const std::string& value) {
    auto& list = requireCore(core()).watchItemList;
    for (const auto& w : list)
        if (w->watchType == MWatchItem::WatchType::ONCE && w->variableName == name) {
            // The name is the key: a repeated call renews the value in place, so a watch set every
            // frame does not make the list grow.
            w->watchValue = value;
            return;
        }
    list.push_back(MWatchItem::CreateVariable(name, value));
}

void Debug::AddCommand(const std::string& methodName, eng::Component* object) {
    requireCore(core()).commandItemList.push_back(std::make_shared<MCommandItem>(methodName, object));
}

void Debug::RegistInstance(MInspectTarget, const std::string&) {}

// ---- secrets ----

void Debug::RegisterSecret(const std::string& secret) {
    auto c = core();
    // Very short texts are refused, since masking them would blot out ordinary words in every
    // record.
    if (!c || secret.size() < 4) return;
    std::lock_guard lock(c->mutex);
    if (std::find(c->secrets.begin(), c->secrets.end(), secret) != c->secrets.end()) return;
    c->secrets.push_back(secret);
    // Longest first, because one secret may begin with another: with "abcd" masked before
    // "abcdef", the text "abcdef" would become "***ef" and show the tail.
    std::stable_sort(c->secrets.begin(), c->secrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void Debug::UnregisterSecret(const std::string& secret) {
    auto c = core();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    // Erasing keeps the order of the rest, so no new sort is needed; an unknown secret changes
    // nothing.
    std::erase(c->secrets, secret);
}

std::string Debug::Redact(std::string text) {
    auto c = core();
    // Without a run there is no list of secrets, and the text comes back as it was given.
    if (!c) return text;
    std::lock_guard lock(c->mutex);
    return c->redact(std::move(text));
}

void Debug::Flush() {
    auto c = core();
    if (!c) return;
    std::vector<std::shared_ptr<MLogger>> loggers;
    {
        std::lock_guard lock(c->mutex);
        // Copied pointers keep these loggers alive even if a reload or the close empties the list
        // during the loop.
        loggers = c->activeLoggerList;
    }
    // Outside the lock: a writer's own thread may log through the engine hook meanwhile.
    for (auto& logger : loggers)
        for (auto& writer : logger->writerList)
            writer->Flush();
}

// ---- clock ----

void Debug::SetClock(std::function<MLogTime()> clock) {
    auto c = core();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    // An empty function brings the device time back, since `now` tests it before calling.
    c->clock = std::move(clock);
}

MLogTime Debug::Now() {
    auto c = core();
    // Callers get a time even without an engine, though not the device's or a set clock's.
    if (!c) return MLogTime::Now();
    std::lock_guard lock(c->mutex);
    return c->now();
}

// ---- engine pass-throughs ----

bool Debug::developerConsoleVisible() {
    return requireCore(core()).developerConsoleVisible;
}
void Debug::setDeveloperConsoleVisible(bool visible) {
    requireCore(core()).developerConsoleVisible = visible;
}
// Settled when the code is compiled, by the same NDEBUG macro that turns off assert.
bool Debug::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}
void Debug::Break() {}
void Debug::DebugBreak() {}
// Goes straight to the engine's console, so it neither takes the lock nor starts a load.
void Debug::ClearDeveloperConsole() {
    eng::Engine::current().console().clear();
}
void Debug::DrawLine(eng::Vec3, eng::Vec3, eng::Color, float, bool) {}
void Debug::DrawRay(eng::Vec3, eng::Vec3, eng::Color, float, bool) {}
