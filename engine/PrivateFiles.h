#pragma once
#include <string>

namespace eng {

/// The app's data folder and what the game keeps in it (preferences with the access token, the
/// login, logs) are for the user alone: folders 0700, files 0600. False when the mode could not be set.
bool makeFolderPrivate(const std::string& path);
bool makeFilePrivate(const std::string& path);

} // namespace eng

namespace eng {

/// Puts `text` in the file at `path` as the user's alone, whole or not at all: it is written
/// beside the file, flushed to the disk, moved over it, and the folder is flushed so that the
/// move itself lasts. A failure (a full disk, a folder that cannot be written) leaves the old
/// file as it was and nothing else behind; it gives false and says why in `why`.
bool writeFileWhole(const std::string& path, const std::string& text, std::string* why = nullptr);

/// Why the folder cannot hold the game's data (it is made when missing), empty when it can.
std::string dataFolderProblem(const std::string& path);

} // namespace eng
