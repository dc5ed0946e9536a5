#pragma once
#include <string>

/// Paths of the running project.
class MUtilVexo {
public:
    /// The folder that holds the application's data folder (the resource root), by name:
    /// "/home/dev/Game/data" gives "Game". Used for "$PROJECT_NAME" in log paths.
    static std::string GetProjectName();
    /// That folder's path with a trailing "/", the base of relative paths in engine stack texts.
    static std::string GetProjectFolder();
};
