#include "scenes/csIntroLanguage.h"

#include "engine/Device.h"
#include "engine/Engine.h"

void csIntroLanguage::start() {
    auto& device = engine().device();
    // Landscape both ways; the engine knows no per-orientation permissions, only auto rotation.
    device.orientation = eng::ScreenOrientation::AutoRotation;
    device.sleepTimeout = eng::Device::kNeverSleep;
    device.targetFrameRate = 60;
    engine().load("SceneIntro");
}
