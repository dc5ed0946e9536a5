#pragma once
#include <optional>
#include <string>

namespace eng {

/// Text resources under the resource root (`data/`). A path can never leave the root;
/// a missing resource reads as empty.
class Resources {
public:
    explicit Resources(std::string root);
    const std::string& root() const { return mRoot; }
    /// The file's text, or empty when it is missing or the path is refused.
    std::string loadText(const std::string& path) const;
    bool exists(const std::string& path) const;
    /// The full file path for a resource path, or none for a path that leaves the root.
    std::optional<std::string> resolve(const std::string& path) const;

private:
    std::string mRoot;
};

} // namespace eng
