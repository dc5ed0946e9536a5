#pragma once

namespace eng {
class Engine;
}

/// The launch's way to the nickname screen (`csPopup_NickNameSet`): it registers the screen's
/// template and offers it as the launch's nickname service. The launch hears true once the server
/// took a name (the screen then closes), false when the player closed the screen without one.
namespace csLaunchNickName {
void Register(eng::Engine& engine);
}
