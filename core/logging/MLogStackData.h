#pragma once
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

    /// The running call stack as a record's frames, innermost first: the caller of the logging (from
    /// where it called) and every frame above it, without the logging's own frames. Frames are
    /// resolved once per code address and kept for the rest of the run.
    static std::vector<MLogStackData> CaptureCallStack(const std::source_location& caller);
    /// Most frames a record keeps.
    static constexpr std::size_t kMaxFrames = 64;

    /// The bare name in a compiler's function signature ("void a::B::run(int)" gives "run").
    static std::string BareMethodName(std::string_view signature);
};
