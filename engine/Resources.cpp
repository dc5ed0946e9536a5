#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace eng {

Resources::Resources(std::string root) : mRoot(std::move(root)) {}

std::optional<std::string> Resources::resolve(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const fs::path rel(path);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // Symbolic links inside the root must not lead out of it either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(mRoot), ec);
    const fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return std::nullopt;
    auto r = root.begin();
    auto f = full.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == full.end() || *r != *f) return std::nullopt;
    return full.string();
}

bool Resources::exists(const std::string& path) const {
    auto full = resolve(path);
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

std::string Resources::loadText(const std::string& path) const {
    auto full = resolve(path);
    if (!full) return {};
    std::ifstream in(*full, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace eng
