/*
 * Opens each developer scene on its own engine and plays it with a short driver script, the way a
 * person would press, type and drag. DevScene registers the scene, loads it and runs one frame;
 * script() then feeds the text to the driver and gives back its exit code. A code of 0 means that
 * each expectation held, and on any other the captured output is printed with the failure.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "devtools/demo/csDemoShooterScene.h"
#include "devtools/sprites/csSpriteCheckerScene.h"
#include "devtools/testcomponents/csTestComponentsScene.h"
#include "devtools/tiles/csTileGridScene.h"
#include "devtools/tiles/csTileMapScene.h"
#include "driver/Driver.h"
#include "engine/Engine.h"

namespace {

/// A developer scene opened as `game --scene NAME` opens it, played through the driver.
struct DevScene {
    eng::Engine engine;
    std::ostringstream out;
    // Built from the engine and the stream, so it has to stay declared after both: members are
    // constructed in the order they are declared.
    drv::Driver driver{engine, out};
    explicit DevScene(const char* scene, void (*registerScene)(eng::Engine&)) {
        // Registration has to come before load, which finds the scene by its name.
        registerScene(engine);
        engine.load(scene);
        driver.stepFrames(1);
    }
    int script(const std::string& text) {
        std::istringstream in(text);
        // The name given here stands before the line number in the driver's error messages.
        return driver.runScript(in, "dev.script");
    }
};

} // namespace

TEST(DevScenes, TheTileGridFindsAPathWalksItAndAWallCutsIt) {
    DevScene s(csTileGridScene::kScene, csTileGridScene::Register);
    // The 200 frames after each Button_FindPath give the search time to end before its result is
    // read. The first search finds 9 nodes from 0,0; the wall then shows as # in a row of the
    // grid, and the same search reports no path.
    EXPECT_EQ(s.script("expect-scene DevTileGrid\n"
                       "press Button_FindPath\n"
                       "step 200\n"
                       "expect 9 nodes: 0,0 \n"
                       "expect walker at 0,0\n"
                       "press Button_Walk\n"
                       "expect-not walker at 0,0\n"
                       "press Button_Wall\n"
                       "expect [label \"...#..\"]\n"
                       "press Button_FindPath\n"
                       "step 200\n"
                       "expect No path found :(\n"),
              0)
        << s.out.str();
}

TEST(DevScenes, TheTileMapLaysATileWhereThePointerPressesAndLiftsItOnASecondPress) {
    DevScene s(csTileMapScene::kScene, csTileMapScene::Register);
    // Button [1,2] lands on cell 4,5 and [3,0] on cell 6,3, so both numbers are shifted by 3. The
    // first tile gives Ground the orders 2..2 and the second widens them to 0..2. Lifting the
    // first tile brings the count back to 1 but does not narrow the orders. The last press names
    // the button with a # after it, as it reads once it holds a tile.
    EXPECT_EQ(s.script("step 2\n"
                       "overlay press [1,2]\n"
                       "expect pointer at cell 4,5 left Up\n"
                       "expect tiles: 1, Ground orders 2..2\n"
                       "overlay press [3,0]\n"
                       "expect tiles: 2, Ground orders 0..2\n"
                       "expect pointer at cell 6,3 left Up\n"
                       "overlay press [1,2]#\n"
                       "expect tiles: 1, Ground orders 0..2\n"),
              0)
        << s.out.str();
}

TEST(DevScenes, TheTestComponentsEscapeATextAndLoadAnXmlFile) {
    DevScene s(csTestComponentsScene::kScene, csTestComponentsScene::Register);
    EXPECT_EQ(s.script("type TextInput a\xEA\xB0\x80"
                       "b\n"
                       "press Button_Escape\n"
                       "expect escaped: a\\uac00b\n"
                       "expect decoded: a\xEA\xB0\x80"
                       "b\n"
                       "type TextInput DevSample.xml\n"
                       "press Button_LoadXml\n"
                       "expect xml root: DevSample\n"
                       "type TextInput Nothing.xml\n"
                       "press Button_LoadXml\n"
                       "expect xml: nothing at XML/Nothing.xml\n"),
              0)
        << s.out.str();
}

TEST(DevScenes, TheSpriteCheckerReportsMissingAndBlankPictures) {
    DevScene s(csSpriteCheckerScene::kScene, csSpriteCheckerScene::Register);
    // countTest goes up by one with the check and by one more with the search for blank pictures,
    // so 1 and 2 also show that each press ran once.
    EXPECT_EQ(s.script("press Button_Check\n"
                       "expect missing (2): Ghost_Sprite, Not_A_Sprite\n"
                       "expect differing (0):\n"
                       "expect countTest: 1\n"
                       "press Button_FindMissing\n"
                       "expect blank images: CheckRoot=Blank\n"
                       "expect countTest: 2\n"
                       "press Button_Popups\n"
                       "expect missing (2)\n"),
              0)
        << s.out.str();
}

TEST(DevScenes, TheDemoShooterPlaysItsSlimesAndFireBallsAndItsLogPanelWrites) {
    DevScene s(csDemoShooterScene::kScene, csDemoShooterScene::Register);
    // The closing quote in the second player expectation pins the end of the label, so that 0 does
    // not also match a value such as 0.5. The drag goes left, from 1320 to 1100 over 30 frames,
    // and so the player's x turns negative.
    EXPECT_EQ(s.script("expect [label \"x 3\"]\n"
                       "run 12s\n"
                       "expect distance: 300\n"
                       "expect-not killed: 0\n"
                       "overlay press Add 10 logs\n"
                       "expect player x: 0\"\n"
                       "drag 1320 135 1100 135 30\n"
                       "expect player x: -\n"),
              0)
        << s.out.str();
    // Counted in the engine's console, since the panel's button writes there and not to the
    // driver's output.
    int logged = 0;
    for (const auto& line : s.engine.console().lines())
        logged += line.text.find("AddInfo10() : ") != std::string::npos;
    EXPECT_EQ(logged, 10);
}
