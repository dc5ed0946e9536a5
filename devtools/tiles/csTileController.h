#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devtools/tiles/AStar.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The grid prototype: lays its tiles out in rows of `mCellX`, links every walkable tile to its
/// walkable neighbours and searches paths between tiles over several frames.
class csTileController : public eng::Component {
public:
    using Tile = eng::Ref<eng::SceneObject>;

    int mCellX = 0;
    int mCellY = 0;
    /// One node a laid-out tile, row-major: column x of row y is at x + mCellX * y.
    std::shared_ptr<std::vector<std::shared_ptr<PathNode>>> mPathContainer =
        std::make_shared<std::vector<std::shared_ptr<PathNode>>>();
    std::vector<Tile> mTileContainer;          // row-major, as named and listed
    std::vector<std::vector<Tile>> mContainer; // the full rows
    std::map<std::string, Tile> mDicContainer; // "x_y" to the tile
    Tile mPlayerObject;
    std::vector<Tile> mTrapContainer;
    std::vector<Tile> mEnableRandomTileContainer;

    void start() override { TileGenerateDone(); }

    /// Builds the grid from `mTileContainer`. A rebuild starts from empty rows.
    void TileGenerateDone();
    /// Names the tiles of every "x_y" key, row by row, and appends them to `mTileContainer`.
    void AddGameObjectInfo(const std::map<std::string, eng::SceneObject*>& tiles);
    /// Positions of the walkable neighbours in `mPathContainer`, up, down, left, right.
    std::vector<int> GetEnableFriendNodes(eng::SceneObject* tile) const;
    std::vector<PathNode*> GetFriendNodes(const std::vector<int>& positions) const;
    void TileFriendNodeSet();
    /// "UP", "DOWN", "LEFT" or "RIGHT" exactly; any other text gives none.
    eng::SceneObject* GetFriendTileDirection(int x, int y, const std::string& direction) const;
    eng::SceneObject* GetGameObjectIndex(int x, int y) const;
    eng::SceneObject* GetGameObjectIndexEnableMove(int x, int y) const;
    /// Starts a search from the start tile to the end tile; the callback gets the path, or an
    /// empty list when there is none. Searches with different tags may run at once.
    void GetFindPath(eng::SceneObject* startTile, eng::SceneObject* endTile, AStar::PathCallback callback,
                     const std::string& tag);

    void CheckTileMapHaveRandomItem() {}
    void MapSettingNotify() {}
    void SettingDoneListener() {}
    void RefreshState() {}
};

/// An empty single instance of the grid prototype, on its own kept object "AStarLogicManager".
class AStarLogicManager : public eng::Component {
public:
    static AStarLogicManager* GetInstance();
    void CustomInit() {}
    std::vector<eng::SceneObject*> GetAStarLogicPositoin(const std::vector<eng::SceneObject*>&) { return {}; }
};
