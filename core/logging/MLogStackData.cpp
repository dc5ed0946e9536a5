#include "core/logging/MLogStackData.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "core/logging/MLogStackWalk.h"
#include "core/logging/MLogSymbolizer.h"
#include "engine/Log.h"

MLogStackData::MLogStackData(const std::source_location& where)
    : filePath(std::string(where.file_name())), shortMethodName(BareMethodName(where.function_name())),
      fullMethodName(shortMethodName + "()"), line(int(where.line())) {
    sourceCode = GetSourceCode(filePath, line, 2);
    isEnableSourceCode = sourceCode && !sourceCode->empty();
}

MLogStackData::MLogStackData(const std::string& path, const std::string& methodText, int line_,
                             eng::Console* console)
    : filePath(path), fullMethodName(methodText), line(line_) {
    const auto cut = methodText.find(" (");
    shortMethodName = cut == std::string::npos ? methodText : methodText.substr(0, cut);
    if (console) console->log(eng::LogType::Log, path);
    sourceCode = GetSourceCode(filePath, line, 2);
    isEnableSourceCode = sourceCode && !sourceCode->empty();
}

std::optional<std::string> MLogStackData::GetSourceCode(const std::optional<std::string>& path, int line,
                                                        int n) {
    if (!path || path->empty()) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    const int first = std::max(1, line - n);
    const int last = line + n;
    std::string out;
    std::string text;
    bool any = false;
    for (int number = 1; number <= last && std::getline(in, text); ++number) {
        if (number < first) continue;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (any) out += '\n';
        any = true;
        out += std::to_string(number) + ": ";
        if (number == line)
            out += "<b><size=13><color=white>" + text + "</color></size></b>";
        else
            out += text;
    }
    return out;
}

std::string MLogStackData::BareMethodName(std::string_view text) {
    // Resolved stack frames name unnamed namespaces with parentheses; they are no parameter list.
    std::string named(text);
    static constexpr std::string_view kAnonymous = "(anonymous namespace)";
    for (auto at = named.find(kAnonymous); at != std::string::npos; at = named.find(kAnonymous, at))
        named.replace(at, kAnonymous.size(), "{anonymous}");
    const std::string_view signature = named;
    // Cut the parameter list: the first "(" outside template brackets.
    int depth = 0;
    std::size_t end = signature.size();
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '<' || c == '{')
            ++depth;
        else if ((c == '>' || c == '}') && depth > 0)
            --depth;
        else if (c == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    std::string_view head = signature.substr(0, end);
    // Drop the return type and the qualification, again outside template brackets.
    depth = 0;
    std::size_t start = 0;
    for (std::size_t i = head.size(); i-- > 0;) {
        const char c = head[i];
        if (c == '>' || c == '}')
            ++depth;
        else if ((c == '<' || c == '{') && depth > 0)
            --depth;
        else if (depth == 0 && (c == ' ' || (c == ':' && i > 0 && head[i - 1] == ':'))) {
            start = i + 1;
            break;
        }
    }
    return std::string(head.substr(start));
}

namespace {

/// A resolved code address: a frame as a record holds it, or none when the address belongs to the
/// logging itself or to the stack capture.
struct ResolvedFrame {
    bool own = false;
    MLogStackData frame;
};

/// The logging's own source folder, as the compiler named this file.
const std::string& LoggingFolder() {
    static const std::string& folder = *new std::string([] {
        const std::string self = std::source_location::current().file_name();
        const auto slash = self.find_last_of('/');
        return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
    }());
    return folder;
}

bool IsLoggingFrame(const std::string& file, const std::string& name) {
    const std::string& folder = LoggingFolder();
    return (!folder.empty() && file.rfind(folder, 0) == 0) || name.rfind("Debug::", 0) == 0 ||
           name.rfind("MLogStackData::", 0) == 0 || name.rfind("MLogCallStack::", 0) == 0 ||
           name.rfind("MLogStackWalk::", 0) == 0 || name.rfind("boost::stacktrace", 0) == 0;
}

ResolvedFrame Resolve(const MLogCodePlace& place) {
    ResolvedFrame out;
    out.own = IsLoggingFrame(place.file, place.function);
    if (out.own) return out;
    if (!place.file.empty()) out.frame.filePath = place.file;
    out.frame.shortMethodName = MLogStackData::BareMethodName(place.function);
    out.frame.fullMethodName = out.frame.shortMethodName + "()";
    out.frame.line = place.line;
    out.frame.sourceCode = MLogStackData::GetSourceCode(out.frame.filePath, out.frame.line, 2);
    out.frame.isEnableSourceCode = out.frame.sourceCode && !out.frame.sourceCode->empty();
    return out;
}

/// Resolving reads debug information and source files; the same places log again and again, so
/// code addresses and callers' places are worked out once each.
struct FrameCache {
    static constexpr std::size_t kMaxEntries = 8192;
    std::mutex mutex;
    MLogSymbolizer symbolizer;
    std::unordered_map<const void*, ResolvedFrame> frames;
    std::unordered_map<std::string, MLogStackData> callers; // by file, line and function

    const ResolvedFrame& Get(const void* address) {
        auto it = frames.find(address);
        if (it != frames.end()) return it->second;
        if (frames.size() >= kMaxEntries) frames.clear();
        return frames.emplace(address, Resolve(symbolizer.Resolve(address))).first->second;
    }
    const MLogStackData& Caller(const std::source_location& where) {
        std::string key = where.file_name();
        key += ':';
        key += std::to_string(where.line());
        key += ':';
        key += where.function_name();
        auto it = callers.find(key);
        if (it != callers.end()) return it->second;
        if (callers.size() >= kMaxEntries) callers.clear();
        return callers.emplace(std::move(key), MLogStackData(where)).first->second;
    }
};

// Never destroyed: a writer's thread may still be naming frames while the program's statics go.
FrameCache& Cache() {
    static FrameCache& cache = *new FrameCache;
    return cache;
}

std::string Masked(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& s : secrets)
        for (auto at = text.find(s); at != std::string::npos; at = text.find(s, at + 3))
            text.replace(at, s.size(), "***");
    return text;
}

// Room for the frames a record keeps and the logging's own below them.
constexpr std::size_t kMaxAddresses = 2 * MLogStackData::kMaxFrames;

} // namespace

std::shared_ptr<const MLogCallStack> MLogCallStack::Take(const std::source_location& caller,
                                                         std::vector<std::string> secrets) {
    // Taken here, where only the logging's own frames lie below.
    const void* raw[kMaxAddresses];
    const std::size_t taken = MLogStackWalk::Walk(raw, kMaxAddresses);
    std::vector<const void*> addresses(raw, raw + taken);
    return std::make_shared<const MLogCallStack>(caller, std::move(addresses), std::move(secrets));
}

MLogCallStack::MLogCallStack(const std::source_location& caller, std::vector<const void*> addresses,
                             std::vector<std::string> secrets)
    : mCaller(caller), mAddresses(std::move(addresses)), mSecrets(std::move(secrets)) {}

bool MLogCallStack::Resolved() const {
    return mResolved.load(std::memory_order_acquire);
}

const std::vector<MLogStackData>& MLogCallStack::Frames() const {
    std::call_once(mOnce, [this] {
        auto& cache = Cache();
        std::lock_guard lock(cache.mutex);
        mFrames.push_back(cache.Caller(mCaller));
        // The first frame that is not the logging's own is the caller, already taken from where it
        // called; unless the caller went to the logging by a tail call and left no frame of its own.
        bool pastCaller = false;
        for (const void* address : mAddresses) {
            if (mFrames.size() >= MLogStackData::kMaxFrames) break;
            const ResolvedFrame& resolved = cache.Get(address);
            if (resolved.own) continue;
            if (!pastCaller) {
                pastCaller = true;
                if (resolved.frame.shortMethodName == mFrames.front().shortMethodName) continue;
            }
            mFrames.push_back(resolved.frame);
        }
        if (!mSecrets.empty())
            for (auto& f : mFrames) {
                if (f.filePath) f.filePath = Masked(*f.filePath, mSecrets);
                f.fullMethodName = Masked(std::move(f.fullMethodName), mSecrets);
                f.shortMethodName = Masked(std::move(f.shortMethodName), mSecrets);
                if (f.sourceCode) f.sourceCode = Masked(*f.sourceCode, mSecrets);
            }
        mResolved.store(true, std::memory_order_release);
    });
    return mFrames;
}
