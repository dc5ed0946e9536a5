#include "engine/PrivateFiles.h"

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

} // namespace eng
