#include "core/logging/MLogSymbolizer.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

extern char** environ;

namespace {

// Loading a large program's debug information on a busy machine takes a while; a helper that
// says nothing for this long is taken for stuck.
constexpr int kAnswerTimeoutMs = 30000;

std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

std::string Demangled(const char* name) {
    if (!name) return {};
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && out ? out : name;
    std::free(out);
    return text;
}

std::string Hex(std::uintptr_t value) {
    char text[2 + 2 * sizeof value + 1];
    text[0] = '0';
    text[1] = 'x';
    const auto end = std::to_chars(text + 2, text + sizeof text, value, 16).ptr;
    return std::string(text, end);
}

} // namespace

/// One symbolizer over one module, asked an address at a time through a socket pair (a write to a
/// helper gone can then fail without a signal).
class MLogSymbolizer::Helper {
public:
    explicit Helper(const std::string& module) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // It names functions demangled and gives the inlined copies, then the function they were
        // inlined into; each answer ends with an empty line.
        std::string program = kHelperProgram, object = "--obj=" + module;
        char* argv[] = {program.data(), object.data(), nullptr};
        const int spawned = posix_spawn(&mPid, kHelperProgram, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (spawned != 0) {
            mPid = -1;
            close(ends[0]);
            return;
        }
        mFd = ends[0];
    }
    ~Helper() { Stop(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    /// The helper's answer for an address of its module: function and place lines, innermost
    /// first; none when the helper is not there or stopped answering.
    std::optional<std::vector<std::string>> Ask(std::uintptr_t offset) {
        if (mFd < 0) return std::nullopt;
        if (!SendAll(Hex(offset) + "\n")) return Fail();
        std::vector<std::string> lines;
        for (;;) {
            auto line = ReadLine();
            if (!line) return Fail();
            if (line->empty()) return lines;
            lines.push_back(std::move(*line));
        }
    }

private:
    bool SendAll(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = send(mFd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += std::size_t(n);
        }
        return true;
    }

    std::optional<std::string> ReadLine() {
        for (;;) {
            const auto end = mBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = mBuffer.substr(0, end);
                mBuffer.erase(0, end + 1);
                return line;
            }
            pollfd wait{mFd, POLLIN, 0};
            const int ready = poll(&wait, 1, kAnswerTimeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = recv(mFd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            mBuffer.append(chunk, std::size_t(n));
        }
    }

    std::nullopt_t Fail() {
        Stop();
        return std::nullopt;
    }

    void Stop() {
        if (mFd >= 0) close(mFd);
        mFd = -1;
        if (mPid > 0) {
            // Closing its input ends it; one still reading its debug information is ended here.
            kill(mPid, SIGKILL);
            while (waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        mPid = -1;
    }

    pid_t mPid = -1;
    int mFd = -1;
    std::string mBuffer;
};

MLogSymbolizer::MLogSymbolizer() = default;
MLogSymbolizer::~MLogSymbolizer() = default;

MLogCodePlace MLogSymbolizer::Resolve(const void* address) {
    MLogCodePlace place;
    Dl_info info{};
    link_map* module = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) || !module) return place;
    // What the exported symbols tell, for a module the helper cannot read.
    place.function = Demangled(info.dli_sname);
    const bool isProgram = !module->l_name || !*module->l_name;
    const std::string path = isProgram ? SelfPath() : std::string(module->l_name);
    if (path.empty() || path.front() != '/') return place; // the kernel's page, which has no file

    auto& helper = mHelpers[path];
    if (!helper) helper = std::make_unique<Helper>(path);
    const auto lines = helper->Ask(std::uintptr_t(address) - module->l_addr);
    if (!lines || lines->size() < 2) return place;
    // The last pair is the function the inlined copies were inlined into, at the line that holds
    // them.
    const std::string& function = (*lines)[lines->size() - 2];
    std::string where = (*lines)[lines->size() - 1];
    if (function != "??") place.function = function;
    // "file:line:column"
    auto colon = where.rfind(':');
    if (colon == std::string::npos) return place;
    where.erase(colon);
    colon = where.rfind(':');
    if (colon == std::string::npos) return place;
    const std::string file = where.substr(0, colon);
    if (file != "??") place.file = file;
    int line = 0;
    const char* digits = where.data() + colon + 1;
    std::from_chars(digits, where.data() + where.size(), line);
    place.line = line;
    return place;
}
