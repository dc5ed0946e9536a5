/*
 * Derives the project's name and folder from the resource root by cutting its last path part.
 */
#include "core/logging/MUtilVexo.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"

namespace {
std::string dataFolder() {
    std::string path = eng::Engine::current().resources().root();
    // A trailing "/" would make the last piece empty and shift both results by one level; a lone
    // "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

std::string MUtilVexo::GetProjectName() {
    const std::string path = dataFolder();
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = path.find('/', from)) != std::string::npos; from = at + 1)
        pieces.push_back(path.substr(from, at - from));
    pieces.push_back(path.substr(from));
    // The second last piece is the name; a root without "/" has one piece and gives an empty name.
    return pieces.size() >= 2 ? pieces[pieces.size() - 2] : std::string();
}

std::string MUtilVexo::GetProjectFolder() {
    const std::string path = dataFolder();
    const auto cut = path.rfind('/');
    // "/home/dev/Game/data" gives "/home/dev/Game/".
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
