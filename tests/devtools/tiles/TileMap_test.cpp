/*
 * Checks the tile map's data rules and the mouse tracker that works on it, with no window. The
 * TileMap and Tile tests call setters and finders directly and compare what is kept. The Mouse
 * tests add a drawer to the shared Gui, queue events and step the engine. Each step hands the
 * queued events to the drawer in order and then a Repaint, so what a test reads after a step has
 * already been through that last pass unless the drawer skips it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devtools/tiles/TileMap.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/SceneObject.h"

TEST(TileMap, CellsAndGridSizeAreKeptInTheirRanges) {
    eng::Engine engine;
    auto* map = engine.createObject("Map")->addComponent<TileMap>();
    EXPECT_EQ(map->CellX(), 100);
    EXPECT_EQ(map->GridSize(), 128);
    // Each pair is a value set and the value kept. Cell counts are held to 1..2000, so 0 becomes 1
    // and 5000 becomes 2000, while 1 and 2 pass through.
    for (auto [set, stored] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 2}, {5000, 2000}}) {
        map->SetCellX(set);
        map->SetCellY(set);
        EXPECT_EQ(map->CellX(), stored) << set;
        EXPECT_EQ(map->CellY(), stored) << set;
    }
    // The grid size is held to 16..1024: 8 rises to 16, 2048 drops to 1024, and 17 is kept, so
    // there is no rounding to a multiple.
    for (auto [set, stored] : std::vector<std::pair<int, int>>{{8, 16}, {16, 16}, {17, 17}, {2048, 1024}}) {
        map->SetGridSize(set);
        EXPECT_EQ(map->GridSize(), stored) << set;
    }
}

TEST(TileMap, LayerOrdersWidenAndTilesAreFoundByPlaceAndLayer) {
    eng::Engine engine;
    auto* map = engine.createObject("Map")->addComponent<TileMap>();
    // The orders come unsorted so that both ends have to move: 5 gives 5..5, 2 widens it to 2..5
    // and 9 to 2..9.
    for (int order : {5, 2, 9})
        map->SetLayerOrder("Ground", order);
    EXPECT_EQ(map->GetMinLayerOrder("Ground"), 2);
    EXPECT_EQ(map->GetMaxLayerOrder("Ground"), 9);
    EXPECT_EQ(map->GetMinLayerOrder("Sky"), 0);
    EXPECT_EQ(map->GetMaxLayerOrder("Sky"), 0);
    // The name given to SetLayerOrder is not itself the stored key: the min and max lookups find
    // "Ground", but FindLayerOrder with the bare name finds nothing.
    EXPECT_EQ(map->FindLayerOrder("Ground"), nullptr) << "keys match exactly";

    Tile a, b, c;
    a.position = {1, 2, 0};
    b.position = {1, 2, 5};
    b.sortingLayer = 3;
    c.position = {4, 4, 0};
    // The tile that matches nothing comes first, so the expected results 1 and 2 are indexes into
    // this vector and not just a count from 0.
    map->tiles = {c, a, b};
    EXPECT_EQ(map->FindTileFromPosition({1, 2}), (std::vector<int>{1, 2}));
    EXPECT_EQ(map->FindTileFromLayer({1, 2}, 3), (std::vector<int>{2}));
    EXPECT_EQ(map->FindTile({1, 2, 5}, 3), 2);
    EXPECT_EQ(map->FindTile({1, 2, 0}, 3), -1) << "depth counts here";
}

TEST(Tile, SizeAndTextureRectComeFromItsSprite) {
    Tile tile;
    EXPECT_EQ(tile.GetSize(false), (eng::Vec2{1, 1}));
    EXPECT_EQ(tile.GetUVRect(), (eng::GuiRect{}));
    auto texture = std::make_shared<TileTexture>(TileTexture{"ground", 256, 128});
    tile.sprite = std::make_shared<TileSprite>(TileSprite{"grass", {64, 32, 32, 64}, texture});
    tile.realSize = {3, 4};
    // The sprite's rectangle is divided by the texture's size: 64/256 and 32/128 give 0.25 each,
    // 32/256 gives 0.125 and 64/128 gives 0.5.
    EXPECT_EQ(tile.GetUVRect(), (eng::GuiRect{0.25f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(tile.GetSize(false), (eng::Vec2{32, 64}));
    EXPECT_EQ(tile.GetSize(true), (eng::Vec2{3, 4}));
    // With multiSprite set, the real size is passed over even when asked for, and the sprite's own
    // 32 by 64 comes back.
    tile.multiSprite = true;
    EXPECT_EQ(tile.GetSize(true), (eng::Vec2{32, 64}));
    EXPECT_EQ(tile.Clone().sprite, tile.sprite) << "a clone shares its sprite";
}

TEST(Mouse, PressAndReleaseTurnIntoHeldAndNoneOnTheNextOtherEvent) {
    eng::Engine engine;
    eng::Gui& gui = eng::Gui::current();
    Mouse mouse;
    std::vector<std::pair<eng::GuiEventType, Mouse::ButtonState>> seen;
    // Starts at a value that is neither a cell nor the -1,-1 of a pointer outside, so a press that
    // never arrives shows up.
    eng::Vec2 cellAtPress{-5, -5};
    const int first = gui.addDrawer([&](eng::Gui& g) {
        mouse.UpdateLocal(g, 32, {0, 0}, true);
        seen.push_back({g.event().type, mouse.leftButton});
        if (g.event().type == eng::GuiEventType::PointerDown) cellAtPress = mouse.tiledPosition;
    });
    seen.clear(); // the pass that runs as the first drawer arrives
    // With cells of 32 pixels, 70 / 32 falls in column 2 and 10 / 32 in row 0.
    gui.queue({eng::GuiEventType::PointerDown, {70, 10}, {}, "", false});
    engine.step(0.016f);
    EXPECT_EQ(cellAtPress, (eng::Vec2{2, 0}));
    EXPECT_EQ(mouse.tiledPosition, (eng::Vec2{-1, -1})) << "the repaint has no pointer inside";
    gui.queue({eng::GuiEventType::PointerUp, {70, 10}, {}, "", false});
    engine.step(0.016f);
    using S = Mouse::ButtonState;
    using T = eng::GuiEventType;
    EXPECT_EQ(seen, (std::vector<std::pair<T, S>>{{T::PointerDown, S::Down},
                                                  {T::Repaint, S::Pressed},
                                                  {T::PointerUp, S::Up},
                                                  {T::Repaint, S::None}}));

    // The right button, a wheel turn, and a pointer left of the scroll offset.
    eng::GuiEvent right{eng::GuiEventType::PointerDown, {70, 10}, {}, "", false};
    right.button = 1;
    gui.queue(right);
    gui.queue({eng::GuiEventType::ScrollWheel, {70, 10}, {0, 3}, "", false});
    engine.step(0.016f);
    // The press made the button Down, the wheel event turned that into Pressed, and the repaint
    // left it so.
    EXPECT_EQ(mouse.rightButton, S::Pressed);
    EXPECT_EQ(mouse.leftButton, S::None);
    EXPECT_FALSE(mouse.scrollWheel) << "the repaint after the turn";
    EXPECT_EQ(mouse.wheelDelta, 3);

    gui.removeDrawer(first);
    gui.addDrawer([&](eng::Gui& g) {
        // Repaints are skipped from here on, so that the position and delta of the last queued
        // event can still be read after the step.
        if (g.event().type == T::Repaint) return;
        mouse.UpdateLocal(g, 32, {80, 0}, false);
    });
    gui.queue({eng::GuiEventType::Drag, {70, 10}, {5, 5}, "", false});
    gui.queue({eng::GuiEventType::Drag, {90, 10}, {5, 5}, "", false});
    engine.step(0.016f);
    // 90 is past the offset of 80 and gives 90 / 32, column 2; with the offset subtracted it would
    // be 10 / 32, column 0.
    EXPECT_EQ(mouse.tiledPosition, (eng::Vec2{2, 0})) << "the offset is tested, not subtracted";
    EXPECT_EQ(mouse.delta, (eng::Vec2{5, 5}));
    gui.queue({eng::GuiEventType::Drag, {70, 10}, {5, 5}, "", false});
    engine.step(0.016f);
    EXPECT_EQ(mouse.tiledPosition, (eng::Vec2{-1, -1}));
    EXPECT_EQ(mouse.delta, (eng::Vec2{0, 0}));
}

TEST(Mouse, OutsideItsRectangleTheEventsButtonLetsGo) {
    eng::Engine engine;
    eng::Gui& gui = eng::Gui::current();
    Mouse mouse;
    mouse.leftButton = Mouse::ButtonState::Pressed;
    mouse.rightButton = Mouse::ButtonState::Pressed;
    const eng::GuiRect view{0, 0, 100, 100};
    gui.addDrawer([&](eng::Gui& g) {
        if (g.event().type != eng::GuiEventType::Repaint) mouse.UpdateGlobal(g, view);
    });
    gui.queue({eng::GuiEventType::Drag, {50, 50}, {}, "", false});
    engine.step(0.016f);
    EXPECT_EQ(mouse.leftButton, Mouse::ButtonState::Pressed);
    eng::GuiEvent outside{eng::GuiEventType::Drag, {150, 50}, {}, "", false};
    // The event lies at x 150, outside the 100 wide view, and carries button 1, so the right
    // button is let go and the left one stays held.
    outside.button = 1;
    gui.queue(outside);
    engine.step(0.016f);
    EXPECT_EQ(mouse.rightButton, Mouse::ButtonState::None);
    EXPECT_EQ(mouse.leftButton, Mouse::ButtonState::Pressed);
}
