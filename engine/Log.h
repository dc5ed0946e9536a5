#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

enum class LogType { Log, Warning, Error, Exception, Assert };

/// The engine console: the latest lines are kept (tests read them) and every line is handed to
/// the hooks. Hooks may be entered from any thread, like a platform's threaded log callback.
class Console {
public:
    /// Lines kept; older ones go first, so a long run that logs every frame stays bounded.
    static constexpr std::size_t kMaxLines = 10000;

    using Hook = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    /// Writes one line to the console and passes it to every hook.
    void log(LogType type, const std::string& message);
    int addHook(Hook hook);
    void removeHook(int id);

    struct Line {
        LogType type;
        std::string text;
    };
    std::vector<Line> lines() const;
    /// Lines let go because more than kMaxLines were written.
    std::size_t droppedLines() const;
    void clear();
    /// Also print lines to stderr (the driver turns this on with --verbose).
    void setEcho(bool echo) { mEcho = echo; }

private:
    mutable std::recursive_mutex mMutex;
    std::deque<Line> mLines;
    std::size_t mDropped = 0;
    std::vector<std::pair<int, Hook>> mHooks;
    int mNextHook = 1;
    bool mEcho = false;
};

} // namespace eng
