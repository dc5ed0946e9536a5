#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Gui.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// A picture a tile is cut from: its name and size in pixels.
struct TileTexture {
    std::string name;
    int width = 0;
    int height = 0;
};

/// A sprite of a tile: its rectangle inside its texture, in pixels.
struct TileSprite {
    std::string name;
    eng::GuiRect rect;
    std::shared_ptr<TileTexture> texture;
};

/// One placed tile of the painting tool, or one of its reference tiles.
struct Tile {
    enum class TileType { Sprite = 0, ComplexeSprite = 1, PrefabSprite = 2 };
    enum class TileColliderType { Circle = 0, Box = 1, Polygon = 2 };

    std::string name = "Sprite";
    eng::Vec3 position;
    int sortingLayer = 0;
    eng::Vec2 offset;
    eng::Vec2 scale{1, 1};
    float angle = 0;
    bool resize = true;
    bool snap = true;
    TileType tileType = TileType::Sprite;
    bool multiSprite = false;
    std::string GUID;
    int tileRefIndex = 0;
    std::shared_ptr<TileSprite> sprite;
    eng::Ref<eng::SceneObject> obj;
    std::shared_ptr<TileTexture> texture;
    eng::Vec2 realSize;
    int importerSize = 0;
    float pixels2Vexo = 0;
    bool haveCollider = false;
    bool tileEnableMove = true;
    bool tileHaveEvent = false;
    TileColliderType colliderType = TileColliderType::Circle;
    int layer = 0;
    bool isWait2Delete = false;

    /// A field-by-field copy; the sprite, texture and object it refers to are shared.
    Tile Clone() const { return *this; }
    /// The sprite's rectangle as fractions of its texture; all 0 without a sprite.
    eng::GuiRect GetUVRect() const;
    eng::GuiRect GetTextureRect() const;
    std::shared_ptr<TileTexture> GetTexture() const;
    /// The sprite's size, or `realSize` when asked for the real size of a tile that is not cut
    /// from a shared texture; (1, 1) when there is no sprite to read.
    eng::Vec2 GetSize(bool real) const;
    void UpdateRealSize() { realSize = {0, 0}; }
    eng::Vec2 GetOriginalTextureSize(const std::shared_ptr<TileTexture>&) const { return {0, 0}; }
};

/// The lowest or highest drawing order in use on a layer: key "<layer>min" or "<layer>max".
struct LayerOrderFilter {
    std::string key;
    int order = 0;
};

/// A per-layer view filter of the painting tool.
struct SortingLayerFilter {
    int id = 0;
    bool show = true;
    bool allOrder = true;
    int order = 0;
    bool generate = true;
};

/// The stored data of a tile map: its placed and reference tiles, the orders in use per layer and
/// the grid's size and colour.
class TileMap : public eng::Component {
public:
    std::vector<Tile> tiles;
    std::vector<Tile> refTiles;
    std::vector<LayerOrderFilter> layerOrders;
    eng::Color gridColor{39 / 255.0f, 95 / 255.0f, 130 / 255.0f, 1};

    int CellX() const { return cellX; }
    /// Kept within 1 .. 2000.
    void SetCellX(int value);
    int CellY() const { return cellY; }
    void SetCellY(int value);
    int GridSize() const { return gridSize; }
    /// Kept within 16 .. 1024.
    void SetGridSize(int value);

    /// The first tile on the layer at the position (all three axes, within a hair); -1 when none.
    int FindTile(eng::Vec3 position, int layer) const;
    /// Every tile on the layer at exactly that x and y, ascending.
    std::vector<int> FindTileFromLayer(eng::Vec2 position, int layer) const;
    /// Every tile at that x and y (within a hair) on any layer, ascending.
    std::vector<int> FindTileFromPosition(eng::Vec2 position) const;
    /// Widens the layer's lowest and highest order in use to take in this order.
    void SetLayerOrder(const std::string& layer, int order);
    int GetMinLayerOrder(const std::string& layer) const;
    int GetMaxLayerOrder(const std::string& layer) const;
    const LayerOrderFilter* FindLayerOrder(const std::string& key) const;
    LayerOrderFilter* FindLayerOrder(const std::string& key);

private:
    int cellX = 100;
    int cellY = 100;
    int gridSize = 128;
};

/// The pointer of the painting view, fed from the immediate-mode GUI's current event.
class Mouse {
public:
    enum class ButtonState { None = 0, Down = 1, Pressed = 2, Up = 3 };

    eng::Vec2 position;
    eng::Vec2 delta;
    eng::Vec2 tiledPosition; // column and row under the pointer, or (-1, -1)
    ButtonState leftButton = ButtonState::None;
    ButtonState wheelButton = ButtonState::None;
    ButtonState rightButton = ButtonState::None;
    bool scrollWheel = false;
    float wheelDelta = 0;

    /// Outside the view's rectangle, the event's button lets go.
    void UpdateGlobal(eng::Gui& gui, eng::GuiRect rect);
    /// The pointer and the cell under it; presses and releases; with the flag, the wheel.
    void UpdateLocal(eng::Gui& gui, float cellSize, eng::Vec2 scroll, bool updateWheel);

private:
    ButtonState* buttonOf(int button);
};
