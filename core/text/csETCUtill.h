#pragma once
#include <string>

#include "core/assets/csSpriteRESManager.h"
#include "engine/Math.h"

/// Grade flags and colours, and the percent bonus of enemy stats. Static only.
class csETCUtill {
public:
    /// The cached sprite "Ui_Flag_" + grade for the five grades C, B, A, S and SS; none otherwise.
    static const csSpriteRESManager::Sprite* GetFlagImage(const std::string& grade);
    /// The grade wrapped in its rich-text colour tag; any other text unchanged.
    static std::string ConverterClass(const std::string& grade);
    /// The grade's colour at half alpha (128/255); opaque white for any other text.
    static eng::Color GetClassColor(const std::string& grade);
    /// value + ceil(value × add), the product in single precision.
    static int MultiplicationInfo(int value, float add);
};
