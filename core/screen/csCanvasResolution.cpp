#include "core/screen/csCanvasResolution.h"

#include "core/settings/csStaticGameSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"

void csCanvasResolution::start() {
    auto* scaler = mCanvasScaler.get();
    if (!scaler) return;
    const auto& device = engine().device();
    if (device.screenWidth <= 0) return;
    const float ratio = static_cast<float>(device.screenHeight) / static_cast<float>(device.screenWidth);
    scaler->matchWidthOrHeight = ratio > 0.5625f ? 0.0f : 1.0f;
}

float csCanvasResolution::CalcBattleFieldLength(float length) {
    // The field bounds below this layer use the same rule; one place keeps them equal.
    return csStaticGameSetting::CalcBattleFieldLength(length);
}
