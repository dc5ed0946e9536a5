#pragma once

namespace eng {
class Engine;
}

/// The equipment screens' templates under "Prefabs/popup_new/", registered over the stand-ins:
/// the item detail with its enchant panel and book, the level-up result, the inventory, the break
/// screen and the game item development.
namespace csItemScreenTemplates {

void Register(eng::Engine& engine);

} // namespace csItemScreenTemplates
