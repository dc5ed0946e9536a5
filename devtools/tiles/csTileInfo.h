#pragma once
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// One tile of the grid prototype: whether it can be walked on, its place once the grid is
/// built, and its four neighbours.
class csTileInfo : public eng::Component {
public:
    bool mEnableMove = true;
    bool mHaveEvent = false;
    int mTileIndexX = 0;
    int mTileIndexY = 0;
    std::string mTileType = "Default";
    eng::Ref<eng::SceneObject> mHaveMoveItem;
    /// "UP", "DOWN", "LEFT", "RIGHT" to the neighbouring tile; an empty handle at the grid's edge.
    std::map<std::string, eng::Ref<eng::SceneObject>> mFriendTiles;
};

/// A node record of the prototype that nothing uses.
class csTileNode {
public:
    csTileNode(int x, int y) : mIndexX(x), mIndexY(y) {}
    int mIndexX;
    int mIndexY;
    csTileNode* mParent = nullptr;
    bool mIsClosed = false;
    std::vector<csTileNode*> mChildContainer;
};
