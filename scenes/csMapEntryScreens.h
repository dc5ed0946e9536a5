#pragma once

namespace eng {
class Engine;
}

/// The world map's entry and result screens (the gold mine, the tower, the act clear and map
/// info, the lucky box), registered over their stand-ins.
namespace csMapEntryScreens {
void Register(eng::Engine& engine);
}
