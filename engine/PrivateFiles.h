#pragma once
#include <string>

namespace eng {

/// The app's data folder and what the game keeps in it (preferences with the access token, the
/// login, logs) are for the user alone: folders 0700, files 0600. False when the mode could not be set.
bool makeFolderPrivate(const std::string& path);
bool makeFilePrivate(const std::string& path);

} // namespace eng
