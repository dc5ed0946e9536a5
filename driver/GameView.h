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

} // namespace drv
