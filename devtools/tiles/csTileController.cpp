/*
 * Turns a flat list of tiles into a grid with walkable links and starts path searches on it.
 * AddGameObjectInfo fills the list in row order; TileGenerateDone cuts it into rows and derives
 * the nodes, the key lookup and the neighbour tables from them. GetFindPath then searches the
 * nodes built last. Walkability is copied into the links of those nodes, so a change to
 * `mEnableMove` reaches them only through another TileGenerateDone.
 */
#include "devtools/tiles/csTileController.h"

#include "core/events/csSingleton.h"
#include "devtools/tiles/csTileInfo.h"

namespace {

std::string Key(int x, int y) {
    return std::to_string(x) + "_" + std::to_string(y);
}

csTileInfo* InfoOf(eng::SceneObject* tile) {
    return tile ? tile->getComponent<csTileInfo>() : nullptr;
}

} // namespace

void csTileController::AddGameObjectInfo(const std::map<std::string, eng::SceneObject*>& tiles) {
    for (int y = 0; y < mCellY; ++y)
        for (int x = 0; x < mCellX; ++x) {
            // A missing or null tile is skipped without leaving a gap, so the tiles after it move
            // up one place in the list.
            const auto it = tiles.find(Key(x, y));
            eng::SceneObject* tile = it == tiles.end() ? nullptr : it->second;
            if (!tile) continue;
            if (auto* info = InfoOf(tile)) {
                // The name puts the row first, unlike the key: a walkable tile with an event under
                // "2_1" becomes "MOVE_EVENT_object_name_1_2".
                std::string name = std::string(info->mHaveEvent ? "EVENT_" : "") + "object_name_" +
                                   std::to_string(y) + "_" + std::to_string(x);
                if (info->mEnableMove) name = "MOVE_" + name;
                tile->setName(std::move(name));
            }
            mTileContainer.push_back(tile);
        }
}

void csTileController::TileGenerateDone() {
    // A rebuild lays the rows out afresh; keeping the old ones would grow the grid each time.
    mContainer.clear();
    std::vector<Tile> row;
    for (const Tile& tile : mTileContainer) {
        if (auto* info = InfoOf(tile.get())) {
            info->mTileIndexX = static_cast<int>(row.size());
            info->mTileIndexY = static_cast<int>(mContainer.size());
        }
        row.push_back(tile);
        // Only full rows are kept: 14 tiles with `mCellX` 6 give two rows, and the last two tiles
        // get indices but no node.
        if (static_cast<int>(row.size()) == mCellX) {
            mContainer.push_back(std::move(row));
            row.clear();
        }
    }

    // Searches under way keep the nodes they started with.
    mPathContainer = std::make_shared<std::vector<std::shared_ptr<PathNode>>>();
    mDicContainer.clear();
    for (std::size_t y = 0; y < mContainer.size(); ++y)
        for (std::size_t x = 0; x < mContainer[y].size(); ++x) {
            eng::SceneObject* tile = mContainer[y][x].get();
            auto node = PathNode::Make(tile);
            // Neighbours are stored as positions first, because the nodes to the right and below
            // do not exist yet. They are looked up in `mContainer`, which is complete by now, and
            // not in `mDicContainer`, which this loop is still filling.
            if (auto* info = InfoOf(tile); info && info->mEnableMove)
                node->links = GetEnableFriendNodes(tile);
            mPathContainer->push_back(node);
            mDicContainer[Key(static_cast<int>(x), static_cast<int>(y))] = tile;
        }
    // Positions can become pointers only now that every node is in the container.
    for (auto& node : *mPathContainer)
        node->nodeLinks = GetFriendNodes(node->links);
    TileFriendNodeSet();
}

// Relies on the indices written by TileGenerateDone. In a grid 6 wide, tile (2, 1) is at 8, and
// its neighbours are at 2, 14, 7 and 9. The tile's own walkability is not tested here;
// TileGenerateDone does that before it calls.
std::vector<int> csTileController::GetEnableFriendNodes(eng::SceneObject* tile) const {
    std::vector<int> out;
    const csTileInfo* info = InfoOf(tile);
    if (!info) return out;
    const int x = info->mTileIndexX, y = info->mTileIndexY;
    const int p = x + mCellX * y;
    if (GetGameObjectIndexEnableMove(x, y - 1)) out.push_back(p - mCellX);
    if (GetGameObjectIndexEnableMove(x, y + 1)) out.push_back(p + mCellX);
    if (GetGameObjectIndexEnableMove(x - 1, y)) out.push_back(p - 1);
    if (GetGameObjectIndexEnableMove(x + 1, y)) out.push_back(p + 1);
    return out;
}

// The pointers do not own their nodes: they hold only as long as the container they were taken
// from. Positions out of range are dropped.
std::vector<PathNode*> csTileController::GetFriendNodes(const std::vector<int>& positions) const {
    std::vector<PathNode*> out;
    for (int p : positions)
        if (p >= 0 && p < static_cast<int>(mPathContainer->size()))
            out.push_back((*mPathContainer)[static_cast<std::size_t>(p)].get());
    return out;
}

void csTileController::TileFriendNodeSet() {
    for (std::size_t y = 0; y < mContainer.size(); ++y)
        for (std::size_t x = 0; x < mContainer[y].size(); ++x) {
            const int cx = static_cast<int>(x), cy = static_cast<int>(y);
            const auto it = mDicContainer.find(Key(cx, cy));
            csTileInfo* info = it == mDicContainer.end() ? nullptr : InfoOf(it->second.get());
            if (!info) continue;
            info->mFriendTiles.clear();
            // Neighbours that cannot be walked on are listed here too, unlike in the node links.
            for (const char* direction : {"UP", "DOWN", "LEFT", "RIGHT"})
                info->mFriendTiles[direction] = GetFriendTileDirection(cx, cy, direction);
        }
}

eng::SceneObject* csTileController::GetFriendTileDirection(int x, int y, const std::string& direction) const {
    if (direction == "UP") return GetGameObjectIndex(x, y - 1);
    if (direction == "DOWN") return GetGameObjectIndex(x, y + 1);
    if (direction == "LEFT") return GetGameObjectIndex(x - 1, y);
    if (direction == "RIGHT") return GetGameObjectIndex(x + 1, y);
    return nullptr;
}

eng::SceneObject* csTileController::GetGameObjectIndex(int x, int y) const {
    if (x < 0 || x >= mCellX || y < 0 || y >= mCellY) return nullptr;
    const auto it = mDicContainer.find(Key(x, y));
    return it == mDicContainer.end() ? nullptr : it->second.get();
}

eng::SceneObject* csTileController::GetGameObjectIndexEnableMove(int x, int y) const {
    // The row limit is the number of rows really built, which may be less than `mCellY`.
    if (x < 0 || y < 0 || x >= mCellX || y >= static_cast<int>(mContainer.size())) return nullptr;
    const auto& row = mContainer[static_cast<std::size_t>(y)];
    if (x >= static_cast<int>(row.size())) return nullptr;
    eng::SceneObject* tile = row[static_cast<std::size_t>(x)].get();
    const csTileInfo* info = InfoOf(tile);
    return info && info->mEnableMove ? tile : nullptr;
}

void csTileController::GetFindPath(eng::SceneObject* startTile, eng::SceneObject* endTile,
                                   AStar::PathCallback callback, const std::string& tag) {
    // The two ends are fresh nodes outside `mPathContainer`, linked into the grid by their
    // neighbours' positions. Those links read `mEnableMove` as it is now, not as it was at the
    // last build.
    auto start = PathNode::Make(startTile);
    start->links = GetEnableFriendNodes(startTile);
    start->nodeLinks = GetFriendNodes(start->links);
    auto end = PathNode::Make(endTile);
    end->links = GetEnableFriendNodes(endTile);
    end->nodeLinks = GetFriendNodes(end->links);
    // The container goes along because `nodeLinks` holds plain pointers into it, and a rebuild
    // replaces the member with a new one.
    startRoutine(AStar::CalculatePath(start, end, {}, std::move(callback), tag, mPathContainer));
}

AStarLogicManager* AStarLogicManager::GetInstance() {
    return csSingletonInstance<AStarLogicManager>("AStarLogicManager");
}
