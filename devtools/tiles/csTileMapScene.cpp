/*
 * Sets up a small painting view over a tile map, where a left press on a cell lays a tile or lifts
 * the one there. A drawer registered with the GUI runs OnGUI for its events: the mouse state is
 * updated first, then a press goes to Paint, and then the cells are drawn from the map. The map
 * holds the tiles and the layer's orders, while the painter keeps only the mouse and its handles.
 */
#include "devtools/tiles/csTileMapScene.h"

#include <string>

#include "core/popups/csTemplateParts.h"
#include "devtools/tiles/TileMap.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 3;
// Has to lie within 16 .. 1024, or SetGridSize would clamp it and the mouse would count cells of
// another size than those drawn.
constexpr int kCell = 32;
// The painting view sits three cells in from the corner, clear of the debug overlay's badge.
constexpr float kOrigin = 3 * kCell;
constexpr int kWindowId = 3000;
constexpr const char* kLayer = "Ground";

const char* StateName(Mouse::ButtonState state) {
    switch (state) {
    case Mouse::ButtonState::Down:
        return "Down";
    case Mouse::ButtonState::Pressed:
        return "Pressed";
    case Mouse::ButtonState::Up:
        return "Up";
    // Ends the switch without a default, so the return below also serves values outside the
    // enumeration.
    case Mouse::ButtonState::None:
        break;
    }
    return "None";
}

/// The painting view: feeds the pointer from every GUI event and lays or lifts a tile on a press.
class csTileMapPainter : public eng::Component {
public:
    void awake() override {
        mDrawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
    }
    // The drawer captures `this`, so it must not stay registered after the painter is gone.
    void onDestroy() override { eng::Gui::current().removeDrawer(mDrawer); }

    void OnGUI(eng::Gui& gui) {
        auto* map = mMap.get();
        if (!map) return;
        gui.depth = 0;
        // UpdateLocal divides the pointer's movement by this scale.
        gui.scale = 1;
        const eng::GuiRect view{kOrigin, kOrigin, float(kColumns * kCell), float(kRows * kCell)};
        mMouse.UpdateGlobal(gui, view);
        mMouse.UpdateLocal(gui, float(map->GridSize()), {kOrigin, kOrigin}, true);
        // Once UpdateLocal has turned Down into Pressed, a held button paints no more. Painting
        // comes before the window, so the captions already show the change.
        if (mMouse.leftButton == Mouse::ButtonState::Down && !gui.event().used) {
            // The mouse counts cells from the screen's corner and the view starts 3 cells in: a
            // pointer at (170, 140) is in cell (5, 4), which is map cell (2, 1).
            const int x = int(mMouse.tiledPosition.x) - int(kOrigin) / kCell;
            const int y = int(mMouse.tiledPosition.y) - int(kOrigin) / kCell;
            // Outside the top or left edge both coordinates are -1, so testing x covers y as well.
            // The right and bottom edges need their own limits.
            if (mMouse.tiledPosition.x >= 0 && x < kColumns && y < kRows) Paint(*map, x, y);
        }
        gui.window(kWindowId, view, "", [&] {
            for (int y = 0; y < kRows; ++y) {
                gui.beginHorizontal();
                for (int x = 0; x < kColumns; ++x) {
                    const bool laid = !map->FindTileFromPosition({float(x), float(y)}).empty();
                    gui.button("[" + std::to_string(x) + "," + std::to_string(y) + "]" + (laid ? "#" : ""),
                               float(kCell), float(kCell));
                }
                gui.endHorizontal();
            }
        });
        // The last press or release stays on show; the repaint after it would read as no button.
        if (auto* label = mPointer.get(); label && gui.event().isPointer())
            label->text = "pointer at cell " + std::to_string(int(mMouse.tiledPosition.x)) + "," +
                          std::to_string(int(mMouse.tiledPosition.y)) + " left " +
                          StateName(mMouse.leftButton);
    }

    void Paint(TileMap& map, int x, int y) {
        const std::vector<int> found = map.FindTileFromPosition({float(x), float(y)});
        if (!found.empty()) {
            // Only the first tile found is lifted. The layer's orders stay as wide as they were:
            // with tiles in rows 0 and 2, lifting the one in row 2 still shows 0..2.
            map.tiles.erase(map.tiles.begin() + found.front());
        } else {
            Tile tile;
            tile.name = "Tile_" + std::to_string(x) + "_" + std::to_string(y);
            tile.position = {float(x), float(y), 0};
            map.tiles.push_back(tile);
            map.SetLayerOrder(kLayer, y);
        }
        if (auto* label = mTiles.get())
            label->text = "tiles: " + std::to_string(map.tiles.size()) + ", " + kLayer + " orders " +
                          std::to_string(map.GetMinLayerOrder(kLayer)) + ".." +
                          std::to_string(map.GetMaxLayerOrder(kLayer));
    }

    eng::Ref<TileMap> mMap;
    eng::Ref<eng::Label> mPointer;
    eng::Ref<eng::Label> mTiles;

private:
    Mouse mMouse;
    int mDrawer = 0;
};

void Build(eng::Engine& engine) {
    auto* map = engine.createObject("TileMap")->addComponent<TileMap>();
    map->SetCellX(kColumns);
    map->SetCellY(kRows);
    map->SetGridSize(kCell);
    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* painter = ui->addComponent<csTileMapPainter>();
    // Until this is set, OnGUI returns at once.
    painter->mMap = map;
    painter->mPointer = csTemplateParts::Label(engine, ui, "Pointer", "-");
    painter->mTiles = csTemplateParts::Label(engine, ui, "Tiles", "tiles: 0");
}

} // namespace

namespace csTileMapScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
}

} // namespace csTileMapScene
