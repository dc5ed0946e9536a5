#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace eng {
class Console;
}

/// One stack frame of a log record.
struct MLogStackData {
    std::optional<std::string> filePath;
    std::string shortMethodName;
    std::string fullMethodName;
    int line = 0;
    std::optional<std::string> sourceCode; // the excerpt around the line, when the file could be read
    bool isEnableSourceCode = false;
    bool isShowSourceCode = false; // an overlay toggle

    MLogStackData() = default;
    /// A frame of the running program: the method's bare name, "name()" and the source excerpt.
    explicit MLogStackData(const std::source_location& where);
    /// A frame read from an engine stack text; the path also goes to the console as an info line.
    MLogStackData(const std::string& path, const std::string& methodText, int line, eng::Console* console);

    /// The file's lines from line - n (at least 1) to line + n as "number: text", joined with line
    /// feeds, the asked line in "<b><size=13><color=white>" ... "</color></size></b>"; none when
    /// there is no path or the file cannot be read.
    static std::optional<std::string> GetSourceCode(const std::optional<std::string>& path, int line, int n);

    /// Most frames a record keeps.
    static constexpr std::size_t kMaxFrames = 64;

    /// The bare name in a compiler's function signature ("void a::B::run(int)" gives "run").
    static std::string BareMethodName(std::string_view signature);
};

/// A record's call stack as it was taken: where the logging was called and the raw return
/// addresses above it, which is all that taking it costs. The frames (names, lines and source
/// excerpts) are worked out the first time someone reads them, a writer that shows them, on
/// whatever thread that is; once per record, from a cache per code address that every record
/// shares. The secrets given are masked in what is worked out.
class MLogCallStack {
public:
    /// Takes the running call stack; `caller` is the logging's caller, where it called.
    static std::shared_ptr<const MLogCallStack> Take(const std::source_location& caller,
                                                     std::vector<std::string> secrets);
    MLogCallStack(const std::source_location& caller, std::vector<const void*> addresses,
                  std::vector<std::string> secrets);

    /// Innermost first: the caller of the logging (from where it called) and every frame above it,
    /// without the logging's own frames; at most MLogStackData::kMaxFrames.
    const std::vector<MLogStackData>& Frames() const;
    /// Whether the frames were worked out already.
    bool Resolved() const;

private:
    std::source_location mCaller;
    std::vector<const void*> mAddresses;
    std::vector<std::string> mSecrets;
    mutable std::once_flag mOnce;
    mutable std::atomic<bool> mResolved{false};
    mutable std::vector<MLogStackData> mFrames;
};
