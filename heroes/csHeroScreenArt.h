#pragma once
#include <string>

/// The sprites the hero screens pick by a hero table row's values.
namespace csHeroScreenArt {

/// The class icon of a "Type" ("Class_1" to "Class_6"); none for another type, which leaves the
/// icon as it was.
inline const char* SynergySprite(const std::string& type) {
    if (type == "Class_1") return "Synergy_Miner";
    if (type == "Class_2") return "Synergy_Devil";
    if (type == "Class_3") return "Synergy_Wizard";
    if (type == "Class_4") return "Synergy_Knight";
    if (type == "Class_5") return "Synergy_Assassin";
    if (type == "Class_6") return "Synergy_Ranger";
    return nullptr;
}

} // namespace csHeroScreenArt
