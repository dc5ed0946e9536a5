#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/units/csFramePicture.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace {

const std::string kFolder = "images/HeroImage/Enemy/";
const std::string kAtlas = "images/HeroImage/Enemy";

/// What a look-up straight from the current resources shows for that path.
std::string Fresh(const std::string& path) {
    auto sprite = eng::Engine::current().resources().spriteAt(path);
    return sprite ? sprite->name : "";
}

void AddFrames(eng::Engine& engine, const std::string& atlas, const std::string& stem,
               std::initializer_list<int> numbers) {
    for (int n : numbers)
        engine.resources().addSprite(atlas, stem + csFramePicture::Number(n), 10, 10);
}

} // namespace

// One rule for the heroes' and the monsters' frame numbers: two digits at least, a sign kept.
TEST(csFramePicture, FrameNumbersHaveAtLeastTwoDigits) {
    const std::pair<int, const char*> cases[] = {{0, "00"},  {1, "01"},    {9, "09"},  {10, "10"},
                                                 {99, "99"}, {100, "100"}, {-1, "-1"}, {-12, "-12"}};
    for (const auto& [index, text] : cases)
        EXPECT_EQ(csFramePicture::Number(index), text) << index;
}

// A unit keeps the pictures it looked up; whatever changes between frames, each frame shows what
// looking it up afresh would show.
TEST(csFramePicture, KeptPicturesAreWhatALookUpShowsEveryFrame) {
    auto engine = std::make_unique<eng::Engine>();
    AddFrames(*engine, kAtlas, "kept_walk_", {1, 2, 4, 5, 70});
    AddFrames(*engine, kAtlas, "kept_run_", {1, 2, 3});
    csFramePicture::Frames frames(kFolder);
    csFramePicture::Picture stone(kFolder, "kept_stone");
    eng::Image image; // a picture of no object: it outlives the engines below
    std::string stem = "kept_walk_";

    const auto check = [&](const char* step) {
        // Twice over, so the second round reads what the first kept.
        for (int round = 0; round < 2; ++round) {
            for (int index : {-1, 0, 1, 2, 3, 4, 5, 6, 63, 64, 70}) {
                image.sprite = "left by someone else";
                frames.Show(image, stem, index);
                EXPECT_EQ(image.sprite, Fresh(kFolder + stem + csFramePicture::Number(index)))
                    << step << ", frame " << index << ", round " << round;
            }
            image.sprite = "left by someone else";
            stone.Show(image);
            EXPECT_EQ(image.sprite, Fresh(kFolder + "kept_stone")) << step << ", the stone";
        }
    };

    check("first look");
    AddFrames(*engine, kAtlas, "kept_walk_", {3, 6});
    engine->resources().addSprite(kAtlas, "kept_stone", 10, 10);
    check("missing frames and the stone added");
    // An atlas at a frame's own path shows its first sprite instead.
    engine->resources().addSprite(kFolder + "kept_walk_04", "kept_replaced", 10, 10);
    engine->resources().addSprite(kFolder + "kept_stone", "kept_stone_atlas", 10, 10);
    check("a frame and the stone replaced by atlases");
    stem.assign("kept_run_"); // the same text changed in place
    check("another stem");
    {
        eng::Engine nested; // the current engine until it goes
        AddFrames(nested, kAtlas, "kept_run_", {2});
        nested.resources().addSprite(kFolder + "kept_run_01", "kept_nested", 10, 10);
        check("a nested engine's resources");
    }
    check("back to the first engine");
    engine.reset();
    engine = std::make_unique<eng::Engine>(); // likely where the first one was
    AddFrames(*engine, kAtlas, "kept_run_", {3});
    check("a new engine in the old one's place");
}
