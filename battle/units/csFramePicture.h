#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Widgets.h"

/// The frame pictures of the heroes' and the monsters' walk and attack clips: a folder, the clip's
/// stem and the frame number ("images/HeroImage/Enemy/" "monster_move_3_" "07").
namespace csFramePicture {

/// The frame number as the pictures are named: at least two digits ("07", "12", "123", "-1").
std::string Number(int index);

/// One clip's frame pictures as a unit has looked them up, by frame number. A unit names a frame
/// many times a second, and the look-up (a path built, hashed and the sprite copied) costs far
/// more than showing it; what is kept holds while the resources' stamp stands and the stem is
/// the one it was kept for.
class Frames {
public:
    /// The folder is one of the units' constants and outlives every unit.
    explicit Frames(const std::string& folder) : mFolder(&folder) {}
    /// Shows that frame's picture of the stem on the image, or none when there is no such picture.
    void Show(eng::Image& image, const std::string& stem, int index);

private:
    /// Frame numbers kept; a clip's counter that runs on past them is looked up each time.
    static constexpr int kKept = 64;
    struct Kept {
        bool known = false;
        bool found = false;
        std::string name;
    };
    const std::string* mFolder;
    std::string mStem;
    std::uint64_t mStamp = 0;
    std::vector<Kept> mByIndex;
    std::string mPath;
};

/// One picture of a folder (a mine rock's stone), kept the same way.
class Picture {
public:
    /// Both are constants that outlive every unit.
    Picture(const std::string& folder, const char* name) : mFolder(&folder), mFile(name) {}
    void Show(eng::Image& image);

private:
    const std::string* mFolder;
    const char* mFile;
    std::uint64_t mStamp = 0;
    bool mFound = false;
    std::string mName;
};

} // namespace csFramePicture
