/*
 * Runs path searches over small tile grids and checks the nodes they return. Grid creates the
 * tiles, hands them to the controller and steps once so that it builds its nodes; find then starts
 * a search and keeps stepping the engine until the callback delivers a path, because the work is
 * spread over frames. An empty path is a valid answer meaning no route. The other tests look at
 * the parts below that: the grid build, the neighbour lookup, the priority queue and the parents
 * that nodes store under a search's tag.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/tiles/AStar.h"
#include "devtools/tiles/csTileController.h"
#include "devtools/tiles/csTileInfo.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using Path = std::vector<std::shared_ptr<PathNode>>;

/// A grid of walkable tiles one world unit apart; the walls given as "x_y" keys.
struct Grid {
    eng::Engine engine;
    csTileController* controller = nullptr;
    std::map<std::string, eng::SceneObject*> tiles;

    // The tiles have to be complete and handed over before the step, since that is when the
    // controller turns them into nodes. Cell counts must be set by then too, as they decide where
    // a row ends.
    Grid(int columns, int rows, const std::vector<std::string>& walls = {}) {
        auto* field = engine.createObject("Grid");
        controller = field->addComponent<csTileController>();
        controller->mCellX = columns;
        controller->mCellY = rows;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const std::string key = std::to_string(x) + "_" + std::to_string(y);
                auto* tile = engine.createObject("Tile", field);
                tile->setLocalPosition({float(x), float(y), 0});
                // A tile is walkable unless its key is among the walls. Walls are still tiles with
                // nodes and neighbours; only their flag differs.
                tile->addComponent<csTileInfo>()->mEnableMove =
                    std::find(walls.begin(), walls.end(), key) == walls.end();
                tiles[key] = tile;
            }
        controller->AddGameObjectInfo(tiles);
        engine.step(0.016f); // the controller builds its grid when it starts
    }
    eng::SceneObject* at(int x, int y) { return tiles.at(std::to_string(x) + "_" + std::to_string(y)); }
    /// Runs a search to its end; the frames it took come back through `frames`.
    std::optional<Path> find(eng::SceneObject* from, eng::SceneObject* to, const std::string& tag = "t",
                             int* frames = nullptr) {
        // Separates two outcomes an empty vector could not: no value means the callback has not
        // fired, an empty path means the search ended without a route.
        std::optional<Path> result;
        controller->GetFindPath(
            from, to, [&](Path path) { result = std::move(path); }, tag);
        int n = 0;
        // The limit stops a search that never answers from hanging the test; the caller then gets
        // no value. The count is the number of steps after the request, so an answer given at once
        // would report 0.
        for (; !result && n < 10000; ++n)
            engine.step(0.016f);
        if (frames) *frames = n;
        return result;
    }
    int logLines(const std::string& text) {
        int n = 0;
        for (const auto& line : engine.console().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

std::vector<std::pair<int, int>> cells(const Path& path) {
    std::vector<std::pair<int, int>> out;
    // Tiles sit on whole coordinates, so the conversion to int loses nothing here.
    for (const auto& node : path)
        out.push_back({int(node->pos.x), int(node->pos.y)});
    return out;
}

} // namespace

TEST(csTileController, AThreeByThreeGridGivesAPathOfFiveNodesFromTheFreshStartToTheGridsCorner) {
    Grid grid(3, 3);
    const auto path = grid.find(grid.at(0, 0), grid.at(2, 2));
    ASSERT_TRUE(path);
    // From (0,0) to (2,2) takes two steps across and two down; four steps join five nodes.
    ASSERT_EQ(path->size(), 5u);
    const auto& nodes = *grid.controller->mPathContainer;
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), path->front()), nodes.end()) << "the search's own start";
    // Nodes are stored row by row, at x + columns * y, so (2,2) is number 8. The end is the grid's
    // own node, whereas the start is a separate node at the same place, and comparing pointers
    // with the grid would miss it.
    EXPECT_EQ(path->back(), nodes[2 + 3 * 2]);
    EXPECT_EQ(cells(*path).front(), (std::pair{0, 0}));
    // Across and down together must come to exactly 1, which rules out diagonal steps as well as
    // jumps and repeated cells.
    for (std::size_t i = 1; i < path->size(); ++i) {
        const auto step = (*path)[i]->pos - (*path)[i - 1]->pos;
        EXPECT_EQ(std::abs(step.x) + std::abs(step.y), 1.0f) << "one cell a step";
    }
    EXPECT_EQ(grid.logLines("No path found :("), 0);
}

TEST(csTileController, AWallThatCutsTheGridGivesNoPathAndAnEmptyList) {
    Grid grid(3, 3, {"1_0", "1_1", "1_2"});
    const auto path = grid.find(grid.at(0, 0), grid.at(2, 2));
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->empty());
    EXPECT_EQ(grid.logLines("No path found :("), 1);
    // Here the target itself is a wall. The search still has to call back with an empty list, or
    // find would run to its limit and return no value.
    const auto blocked = grid.find(grid.at(0, 0), grid.at(1, 1));
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(blocked->empty()) << "an end that cannot be walked on is never reached";
}

TEST(csTileController, StartAndEndOnOneTileGiveOnlyTheStartNode) {
    Grid grid(3, 3);
    const auto path = grid.find(grid.at(1, 1), grid.at(1, 1));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->size(), 1u);
    EXPECT_EQ(cells(*path).front(), (std::pair{1, 1}));
}

TEST(csTileController, APartialLastRowGetsIndicesButNoNodesAndARebuildDoesNotGrow) {
    eng::Engine engine;
    auto* controller = engine.createObject("Grid")->addComponent<csTileController>();
    // Ten tiles in rows of four make two full rows and two left over. Only full rows enter
    // mContainer, giving 2 rows and 8 nodes even though mCellY says 3.
    controller->mCellX = 4;
    controller->mCellY = 3;
    for (int i = 0; i < 10; ++i) {
        auto* tile = engine.createObject("Tile");
        tile->addComponent<csTileInfo>();
        controller->mTileContainer.push_back(tile);
    }
    controller->TileGenerateDone();
    // Called twice on purpose: the sizes below would double if a rebuild added to the old grid
    // instead of replacing it.
    controller->TileGenerateDone();
    EXPECT_EQ(controller->mContainer.size(), 2u);
    EXPECT_EQ(controller->mPathContainer->size(), 8u);
    const auto* ninth = controller->mTileContainer[8]->getComponent<csTileInfo>();
    const auto* tenth = controller->mTileContainer[9]->getComponent<csTileInfo>();
    // Tile number 8 starts the third row: 8 % 4 is 0. Number 9 follows with x 1 and y 9 / 4 = 2,
    // so leftover tiles do get positions.
    EXPECT_EQ(ninth->mTileIndexX, 0);
    EXPECT_EQ(tenth->mTileIndexX, 1);
    EXPECT_EQ(tenth->mTileIndexY, 2);
}

TEST(csTileController, NamesNeighboursAndDirectionsExactly) {
    Grid grid(3, 2, {"1_1"});
    EXPECT_EQ(grid.at(0, 0)->name(), "MOVE_object_name_0_0");
    EXPECT_EQ(grid.at(1, 1)->name(), "object_name_1_1");
    // UP leads to the smaller y: above (0,1) lies (0,0). A missing neighbour keeps its key with an
    // empty value, which is why at("LEFT") can be called at the edge without throwing.
    auto& friends = grid.at(0, 1)->getComponent<csTileInfo>()->mFriendTiles;
    EXPECT_FALSE(friends.at("LEFT")) << "the left edge";
    EXPECT_EQ(friends.at("UP").get(), grid.at(0, 0));
    EXPECT_EQ(friends.at("RIGHT").get(), grid.at(1, 1)) << "neighbours whether or not walkable";
    // Direction names are matched with their case, so "up" finds nothing although the tile does
    // have an upper neighbour.
    EXPECT_EQ(grid.controller->GetFriendTileDirection(0, 1, "up"), nullptr);
    // Walkable neighbours only, up, down, left, right.
    EXPECT_EQ(grid.controller->GetEnableFriendNodes(grid.at(1, 0)), (std::vector<int>{0, 2}));
}

TEST(csTileController, SearchesAtTheSameTimeKeepTheirOwnCostsAndEachFindsAShortestPath) {
    // The wall blocks the middle column except in rows 0 and 4, so a route must pass at one end.
    // That costs no detour: eight steps remain the minimum, hence nine nodes each way.
    Grid grid(5, 5, {"2_1", "2_2", "2_3"});
    std::optional<Path> there, back;
    // Both searches are requested before the engine is stepped, so they overlap on the same grid
    // nodes. Their different tags keep costs and parents apart; under one shared tag they could
    // overwrite each other's.
    grid.controller->GetFindPath(
        grid.at(0, 0), grid.at(4, 4), [&](Path p) { there = std::move(p); }, "there");
    grid.controller->GetFindPath(
        grid.at(4, 4), grid.at(0, 0), [&](Path p) { back = std::move(p); }, "back");
    for (int n = 0; n < 10000 && !(there && back); ++n)
        grid.engine.step(0.016f);
    ASSERT_TRUE(there && back);
    EXPECT_EQ(there->size(), 9u);
    EXPECT_EQ(back->size(), 9u);
    EXPECT_EQ(cells(*there).back(), (std::pair{4, 4}));
    EXPECT_EQ(cells(*back).back(), (std::pair{0, 0}));
}

TEST(csTileController, EachSearchStartsItsTimeSliceAfresh) {
    Grid grid(8, 8);
    int first = 0, second = 0;
    ASSERT_TRUE(grid.find(grid.at(0, 0), grid.at(7, 7), "a", &first));
    // The same route under a new tag is the same amount of work, so it must take equally many
    // frames. Time carried over from the first search would change where the second one pauses.
    ASSERT_TRUE(grid.find(grid.at(0, 0), grid.at(7, 7), "b", &second));
    EXPECT_GT(first, 1) << "the work spreads over frames";
    EXPECT_EQ(second, first);
}

TEST(AStar, TheQueueKeepsTheLowestEstimateInFront) {
    Grid grid(3, 1);
    // The queue is given raw pointers, so these shared pointers have to keep the nodes alive while
    // it is in use.
    auto a = PathNode::Make(grid.at(0, 0)), b = PathNode::Make(grid.at(1, 0)),
         c = PathNode::Make(grid.at(2, 0));
    a->estimatedCost = 3;
    b->estimatedCost = 1;
    c->estimatedCost = 2;
    AStar::PriorityQueue queue;
    queue.Push(a.get());
    queue.Push(b.get());
    // Push returns the new length, 3. The order follows the estimates 3, 1 and 2 and not the order
    // of insertion: b is in front, and c takes over once b is removed.
    EXPECT_EQ(queue.Push(c.get()), 3);
    EXPECT_EQ(queue.Front(), b.get());
    queue.Remove(b.get());
    EXPECT_EQ(queue.Front(), c.get());
    EXPECT_FALSE(queue.Contains(b.get()));
    EXPECT_EQ(queue.Compare(a.get(), c.get()), 1);
    // The tiles are two units apart, so the weight 1.5 makes the estimate 3, while the real cost
    // stays at 2.
    EXPECT_EQ(AStar::HeuristicEstimate(*a, *c, 1.5f), 3.0f);
    EXPECT_EQ(AStar::GetCost(*a, *c), 2.0f);

    b->SetParentContainer("t", *a);
    auto copy = b->Clone();
    // The clone takes along the parent entries, and its entry points to the very same node a.
    // Removing an entry hands back the parent once; a second removal finds nothing and gives null.
    EXPECT_EQ(copy->GetParentNodeForKey("t"), a) << "parents are shared, not copied";
    EXPECT_EQ(b->RemoveParentForKey("t"), a);
    EXPECT_EQ(b->RemoveParentForKey("t"), nullptr);
}
