#pragma once
#include <string>

#include "engine/Widgets.h"

/// The frame pictures of the heroes' and the monsters' walk and attack clips: a folder, the clip's
/// stem and the frame number ("images/HeroImage/Enemy/" "monster_move_3_" "07").
namespace csFramePicture {

/// The frame number as the pictures are named: at least two digits ("07", "12", "123", "-1").
std::string Number(int index);
/// Shows that frame's picture on the image, or none when there is no such picture. The path is
/// built in the unit's own buffer and the name assigned in place, so a frame change allocates
/// nothing once both have grown.
void Show(eng::Image& image, std::string& path, const std::string& folder, const std::string& stem,
          int index);
/// Shows the picture at that path on the image, or none.
void ShowAt(eng::Image& image, const std::string& path);

} // namespace csFramePicture
