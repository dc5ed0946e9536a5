/*
 * Looks up placed tiles, records the drawing orders of layers and turns GUI events into a pointer
 * state. The searches scan the whole `tiles` vector and hand back indices into it, which go stale
 * once a tile is erased. Layer bounds share one list under suffixed keys, and SetLayerOrder only
 * widens them. The mouse works event by event: UpdateGlobal lets go of a button outside the view,
 * then UpdateLocal reads the cell and moves the button states on.
 */
#include "devtools/tiles/TileMap.h"

#include <algorithm>
#include <cmath>

namespace {

// A hair: two positions closer than this are the same place.
constexpr float kSamePlace = 9.9999994e-11f;

// Left squared to spare a square root, so kSamePlace limits the squared distance: about 1e-10
// there means 0.00001 units apart.
float SquaredDistance(eng::Vec3 a, eng::Vec3 b) {
    const eng::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

} // namespace

// The size check keeps the divisions from a zero. A 32 by 32 sprite at (64, 0) in a 128 by 64
// texture gives (0.5, 0, 0.25, 0.5).
eng::GuiRect Tile::GetUVRect() const {
    if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0) return {};
    const float w = static_cast<float>(sprite->texture->width);
    const float h = static_cast<float>(sprite->texture->height);
    return {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h};
}

eng::GuiRect Tile::GetTextureRect() const {
    return sprite ? sprite->rect : eng::GuiRect{};
}

std::shared_ptr<TileTexture> Tile::GetTexture() const {
    return sprite ? sprite->texture : nullptr;
}

eng::Vec2 Tile::GetSize(bool real) const {
    // Tested before the sprite, so a tile without one still reports `realSize` here rather than
    // (1, 1).
    if (real && !multiSprite) return realSize;
    if (!sprite) return {1, 1};
    return {sprite->rect.width, sprite->rect.height};
}

void TileMap::SetCellX(int value) {
    cellX = std::clamp(value, 1, 2000);
}

void TileMap::SetCellY(int value) {
    cellY = std::clamp(value, 1, 2000);
}

void TileMap::SetGridSize(int value) {
    gridSize = std::clamp(value, 16, 1024);
}

int TileMap::FindTile(eng::Vec3 position, int layer) const {
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].sortingLayer == layer && SquaredDistance(tiles[i].position, position) < kSamePlace)
            return static_cast<int>(i);
    return -1;
}

std::vector<int> TileMap::FindTileFromLayer(eng::Vec2 position, int layer) const {
    std::vector<int> out;
    // Compared exactly, without kSamePlace: asked for x 1, this misses a tile at 1.000001 that
    // FindTileFromPosition would find.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].position.x == position.x && tiles[i].position.y == position.y &&
            tiles[i].sortingLayer == layer)
            out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> TileMap::FindTileFromPosition(eng::Vec2 position) const {
    std::vector<int> out;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const eng::Vec2 d = tiles[i].position.xy() - position;
        if (d.x * d.x + d.y * d.y < kSamePlace) out.push_back(static_cast<int>(i));
    }
    return out;
}

// The first order given becomes both bounds; after 2, 0 and 5 they are 0 and 5. The pointers found
// are not used after a push_back, which may move the entries.
void TileMap::SetLayerOrder(const std::string& layer, int order) {
    if (auto* low = FindLayerOrder(layer + "min"))
        low->order = std::min(low->order, order);
    else
        layerOrders.push_back({layer + "min", order});
    if (auto* high = FindLayerOrder(layer + "max"))
        high->order = std::max(high->order, order);
    else
        layerOrders.push_back({layer + "max", order});
}

int TileMap::GetMinLayerOrder(const std::string& layer) const {
    const auto* filter = FindLayerOrder(layer + "min");
    return filter ? filter->order : 0;
}

int TileMap::GetMaxLayerOrder(const std::string& layer) const {
    const auto* filter = FindLayerOrder(layer + "max");
    return filter ? filter->order : 0;
}

const LayerOrderFilter* TileMap::FindLayerOrder(const std::string& key) const {
    for (const auto& filter : layerOrders)
        if (filter.key == key) return &filter;
    return nullptr;
}

LayerOrderFilter* TileMap::FindLayerOrder(const std::string& key) {
    for (auto& filter : layerOrders)
        if (filter.key == key) return &filter;
    return nullptr;
}

Mouse::ButtonState* Mouse::buttonOf(int button) {
    switch (button) {
    case 0:
        return &leftButton;
    case 1:
        return &rightButton;
    case 2:
        return &wheelButton;
    default:
        return nullptr;
    }
}

void Mouse::UpdateGlobal(eng::Gui& gui, eng::GuiRect rect) {
    if (rect.contains(gui.pointer())) return;
    if (ButtonState* state = buttonOf(gui.event().button)) *state = ButtonState::None;
}

void Mouse::UpdateLocal(eng::Gui& gui, float cellSize, eng::Vec2 scroll, bool updateWheel) {
    eng::GuiEvent& event = gui.event();
    position = gui.pointer();
    // The scroll offset only decides whether the pointer is inside the view; the cell is read
    // from the pointer as it is.
    if (position.x - scroll.x > 0 && position.y - scroll.y > 0) {
        // With cells of 32 and a scroll of 96, a pointer at (110, 100) gives (3, 3), not (0, 0):
        // the caller must take off the origin in cells itself.
        tiledPosition = {std::floor(position.x / cellSize), std::floor(position.y / cellSize)};
        delta = event.delta * (1.0f / gui.scale);
    } else {
        tiledPosition = {-1, -1};
        delta = {0, 0};
    }
    if (event.isPointer()) {
        if (ButtonState* state = buttonOf(event.button)) {
            if (event.type == eng::GuiEventType::PointerDown) *state = ButtonState::Down;
            if (event.type == eng::GuiEventType::PointerUp) *state = ButtonState::Up;
        }
    } else {
        // Down and Up last until the next event that is not a pointer event, then settle into
        // Pressed and None. A pointer event leaves the states of the other buttons as they were.
        for (ButtonState* state : {&leftButton, &rightButton, &wheelButton}) {
            if (*state == ButtonState::Down)
                *state = ButtonState::Pressed;
            else if (*state == ButtonState::Up)
                *state = ButtonState::None;
        }
    }
    if (!updateWheel) return;
    if (event.type == eng::GuiEventType::ScrollWheel) {
        scrollWheel = true;
        wheelDelta = event.delta.y;
        gui.use();
    } else {
        // `wheelDelta` keeps its last value, so it counts only while `scrollWheel` is true.
        scrollWheel = false;
    }
}
