#pragma once

namespace eng {
class Engine;
}

/// The shop's screens over their stand-ins: the shop with its pages, the black market and the
/// random pack reveal.
namespace csShopScreenTemplates {

void Register(eng::Engine& engine);

} // namespace csShopScreenTemplates
