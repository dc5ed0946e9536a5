/*
 * Restricts files and folders to their owner, replaces a file through a temporary one beside it,
 * and checks that a data folder is usable. File system failures come back as false or as a text,
 * not as exceptions.
 */
#include "engine/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

bool makeFolderPrivate(const std::string& path) {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec;
}

bool makeFilePrivate(const std::string& path) {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    return !ec;
}

namespace {

// Reads errno, so it must run right after the failed call, before a cleanup call such as close or
// unlink can change it.
std::string errorText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

bool writeFileWhole(const std::string& path, const std::string& text, std::string* why) {
    const std::string temp = path + ".tmp";
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        ::unlink(temp.c_str());
        return false;
    };
    // The mode given here counts only when the file is created; the fchmod below also covers a
    // leftover temporary file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(errorText("cannot create", temp));
    ::fchmod(fd, 0600);
    // write() may take only a part: if 4 of 10 bytes went out, the next round sends the other 6
    // from offset 4. An interrupted call is repeated.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = errorText("cannot write", temp);
            ::close(fd);
            return fail(reason);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        const std::string reason = errorText("cannot flush", temp);
        ::close(fd);
        return fail(reason);
    }
    if (::close(fd) != 0) return fail(errorText("cannot close", temp));
    // Both names are in one folder, so the rename swaps the file in a single step.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errorText("cannot replace", path));
    // The move counts only once the folder's entry is on the disk too.
    const std::string folder =
        fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        if (why) *why = errorText("cannot flush the folder", folder);
        if (dir >= 0) ::close(dir);
        return false;
    }
    ::close(dir);
    return true;
}

std::string dataFolderProblem(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return "it is not a folder";
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path, ec)) return "cannot make the folder: " + ec.message();
    // Adding files to a folder takes both write and search permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0)
        return std::string("cannot write in it: ") + std::strerror(errno);
    return {};
}

} // namespace eng
