/*
 * Builds a small test scene around the tile grid: the tiles, a text row for each grid row, two
 * status labels and three buttons. The buttons call the view, which asks the controller for a
 * path, toggles a wall or moves the walker, and then redraws everything through Show. A search
 * answers later through Found, so the view holds the path and the walker's place between calls.
 * `mWalker` is an index into `mPath`, and -1 whenever the path is empty; Show depends on that.
 */
#include "devtools/tiles/csTileGridScene.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/popups/csTemplateParts.h"
#include "devtools/tiles/csTileController.h"
#include "devtools/tiles/csTileInfo.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 4;
// The wall takes this column in all rows, so columns 0 to 2 lose every link to columns 4 and 5.
constexpr int kWallColumn = 3;

/// The scene's buttons and the text view of the grid.
class csTileGridView : public eng::Component {
public:
    csTileGridView() {
        bind("ButtonAction_FindPath", [this] { FindPath(); });
        bind("ButtonAction_Wall", [this] { ToggleWall(); });
        bind("ButtonAction_Walk", [this] { Walk(); });
    }

    void FindPath() {
        auto* grid = mGrid.get();
        if (!grid || grid->mTileContainer.empty()) return;
        mPath.clear();
        mWalker = -1;
        // Set before the search starts, so that Found is the one to clear it whenever the callback
        // comes.
        mSearching = true;
        Show();
        // The callback may come after the view is gone, so it carries a handle and checks it
        // instead of capturing `this`.
        eng::Ref<csTileGridView> self(this);
        grid->GetFindPath(
            grid->mTileContainer.front().get(), grid->mTileContainer.back().get(),
            [self](std::vector<std::shared_ptr<PathNode>> path) {
                if (auto* view = self.get()) view->Found(path);
            },
            "Walker");
    }
    void Found(const std::vector<std::shared_ptr<PathNode>>& path) {
        mSearching = false;
        mPath.clear();
        // Show compares these numbers with column and row, so `pos` has to count rows downwards
        // from 0, unlike the tiles' local y, which runs from 0 to -3.
        for (const auto& node : path)
            mPath.push_back({static_cast<int>(node->pos.x), static_cast<int>(node->pos.y)});
        mWalker = mPath.empty() ? -1 : 0;
        Show();
    }
    void ToggleWall() {
        auto* grid = mGrid.get();
        if (!grid) return;
        mWalled = !mWalled;
        for (int y = 0; y < kRows; ++y)
            if (auto* tile = grid->GetGameObjectIndex(kWallColumn, y))
                tile->getComponent<csTileInfo>()->mEnableMove = !mWalled;
        // The links in the nodes were made with the old walkability, so the grid is rebuilt before
        // the next search. The path goes as well, since it may cross the new wall.
        grid->TileGenerateDone();
        mPath.clear();
        mWalker = -1;
        Show();
    }
    void Walk() {
        // Stops on the last node: with 9 nodes the index ends at 8. Without a path it stays at -1.
        if (mWalker >= 0 && mWalker + 1 < static_cast<int>(mPath.size())) ++mWalker;
        Show();
    }

    void Show() {
        auto* grid = mGrid.get();
        if (!grid) return;
        for (int y = 0; y < kRows; ++y) {
            std::string text;
            for (int x = 0; x < kColumns; ++x) {
                // Later marks win: the path covers a wall and the walker covers the path. With the
                // path 0,0 1,0 1,1 and the walker at index 1, the first row reads "o@....".
                char cell = '.';
                auto* tile = grid->GetGameObjectIndex(x, y);
                if (tile && !tile->getComponent<csTileInfo>()->mEnableMove) cell = '#';
                for (const auto& step : mPath)
                    if (step.x == x && step.y == y) cell = 'o';
                if (mWalker >= 0 && mPath[static_cast<std::size_t>(mWalker)].x == x &&
                    mPath[static_cast<std::size_t>(mWalker)].y == y)
                    cell = '@';
                text += cell;
            }
            // Indexes `mRows` without a check of its size, so Build has to add all the row labels
            // before it calls Show.
            if (auto* row = mRows[static_cast<std::size_t>(y)].get()) row->text = text;
        }
        if (auto* walker = mWalkerLabel.get(); walker && mWalker < 0) walker->text = "-";
        auto* status = mStatus.get();
        if (!status) return;
        if (mSearching) {
            status->text = "searching";
        } else if (mPath.empty()) {
            status->text = mSearched ? "No path found :(" : "-";
        } else {
            std::string text = std::to_string(mPath.size()) + " nodes:";
            for (const auto& step : mPath)
                text += " " + std::to_string(step.x) + "," + std::to_string(step.y);
            // A path that is not empty comes with a walker index of 0 or more, so `mPath` can be
            // indexed here without a test.
            if (auto* walker = mWalkerLabel.get())
                walker->text = "walker at " + std::to_string(mPath[static_cast<std::size_t>(mWalker)].x) +
                               "," + std::to_string(mPath[static_cast<std::size_t>(mWalker)].y);
            status->text = text;
        }
        mSearched = mSearched || !mSearching;
    }

    struct Cell {
        int x, y;
    };
    eng::Ref<csTileController> mGrid;
    std::vector<eng::Ref<eng::Label>> mRows;
    eng::Ref<eng::Label> mStatus;
    eng::Ref<eng::Label> mWalkerLabel;
    std::vector<Cell> mPath;
    int mWalker = -1;
    bool mWalled = false;
    bool mSearching = false;
    bool mSearched = false;
};

void Build(eng::Engine& engine) {
    auto* field = engine.createObject("TileGrid");
    auto* grid = field->addComponent<csTileController>();
    // The size has to be set first: AddGameObjectInfo and TileGenerateDone both read it.
    grid->mCellX = kColumns;
    grid->mCellY = kRows;
    std::map<std::string, eng::SceneObject*> tiles;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            auto* tile = engine.createObject("Tile", field);
            tile->setLocalPosition({static_cast<float>(x), static_cast<float>(-y), 0});
            tile->addComponent<csTileInfo>();
            // The key has to be column, underscore, row, as the controller builds it; a tile under
            // any other key is not found.
            tiles[std::to_string(x) + "_" + std::to_string(y)] = tile;
        }
    grid->AddGameObjectInfo(tiles);
    // Built here and not left to the controller's start(), because Show below already looks tiles
    // up. A second build from the same list gives the same grid.
    grid->TileGenerateDone();

    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* view = ui->addComponent<csTileGridView>();
    view->mGrid = grid;
    for (int y = 0; y < kRows; ++y)
        view->mRows.push_back(csTemplateParts::Label(engine, ui, "Row_" + std::to_string(y)));
    view->mStatus = csTemplateParts::Label(engine, ui, "Path", "-");
    view->mWalkerLabel = csTemplateParts::Label(engine, ui, "Walker", "-");
    // The method names must match the ones bound in the view's constructor.
    for (auto [name, method, text] : {std::tuple{"Button_FindPath", "ButtonAction_FindPath", "Find path"},
                                      std::tuple{"Button_Wall", "ButtonAction_Wall", "Wall"},
                                      std::tuple{"Button_Walk", "ButtonAction_Walk", "Walk"}}) {
        auto* button = csTemplateParts::Button(engine, ui, name, view, method);
        csTemplateParts::Label(engine, button->gameObject(), "Label", text);
    }
    view->Show();
}

} // namespace

namespace csTileGridScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
}

} // namespace csTileGridScene
