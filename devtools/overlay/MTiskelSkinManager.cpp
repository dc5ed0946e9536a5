#include "devtools/overlay/MTiskelSkinManager.h"

#include <cmath>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

void MTiskelSkinManager::SetDPI(eng::Gui& gui) {
    const eng::Device& device = eng::Engine::current().device();
    const float width = static_cast<float>(device.screenWidth);
    const float height = static_cast<float>(device.screenHeight);
    if (device.dpi > 0) {
        const float scale = device.dpi / targetDPI;
        ModifyedSceneWidth = std::floor(width / scale);
        ModifyedSceneHeight = std::floor(height / scale);
        gui.scale = scale;
    } else {
        ModifyedSceneWidth = width;
        ModifyedSceneHeight = height;
    }
}

int MTiskelSkinManager::NextWindowId() {
    // Above the badge, the panel and the error windows.
    static int next = 3000;
    return next++;
}
