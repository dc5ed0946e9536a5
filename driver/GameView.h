#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace drv {

class Driver;

/// Connects the driver to the game: the popups, toast and busy indicator of the current scene's
/// popup manager, the texts of keyed labels in the player's language, failed requests, and why the
/// game ended when the player did not choose to quit.
void attachGame(eng::Engine& engine, Driver& driver);

/// Lists the in-app store's products with their price texts from the product table (a resource),
/// as the store's own catalogue would; a product without a price is not sold in the store.
void listStoreProducts(eng::Engine& engine, const std::string& path);

/// The device id of the game's data folder, as an installation keeps one: read from the folder's
/// "device_id", else made once and written there. A fresh folder is a new device (so a new guest
/// account); a folder that already holds a game from before the file existed keeps `fallback`.
std::string folderDeviceId(const std::string& folder, const std::string& fallback);

} // namespace drv
