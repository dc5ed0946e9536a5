#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {

class SceneObject;
class RecycledListView;
class DataScroller;

/// Builds one row or cell object under the parent (a template builder, a test's own maker).
using ViewFactory = std::function<SceneObject*(SceneObject* parent)>;

/// A row of a RecycledListView; derive from it to draw the row it is given.
class RecycledListRow : public Component {
public:
    int rowIndex() const { return mIndex; }
    RecycledListView* listView() const { return mList; }
    /// The row now shows `index` (called again on every refresh of the list).
    virtual void onRowRefresh(int index) { (void)index; }

private:
    friend class RecycledListView;
    int mIndex = -1;
    RecycledListView* mList = nullptr;
};

/// A list of fixed-height rows that keeps only the rows in view, reusing them as it scrolls.
/// Row i sits at local y = -i * rowHeight under the content object (this object when unset).
class RecycledListView : public Component {
public:
    using RowRefresh = std::function<void(SceneObject* row, int index)>;

    float rowHeight = 100;
    float viewportHeight = 1000;
    Ref<SceneObject> content;

    void setRowFactory(ViewFactory factory) { mFactory = std::move(factory); }
    /// Rows built from an object template path.
    void setRowTemplate(const std::string& path);
    /// Called for each row shown or redrawn, after the row's own onRowRefresh.
    void setRowRefresh(RowRefresh refresh) { mRefresh = std::move(refresh); }

    /// A new row count; every row in view is redrawn. The scroll position is clamped.
    void setRowCount(int count);
    int rowCount() const { return mCount; }
    /// Redraws every row in view.
    void refresh();

    /// Pixels scrolled from the top, clamped to 0..contentHeight - viewportHeight.
    float scrollPosition() const { return mScroll; }
    void setScrollPosition(float pixels);
    /// Puts row `index` at the top of the view (as far as the list allows).
    void scrollToIndex(int index);
    float contentHeight() const { return mCount * rowHeight; }

    /// First row in view and the number of rows in view.
    int firstVisible() const { return mFirst; }
    int visibleCount() const { return mVisible; }
    /// The object showing row `index`, or nullptr when it is out of view.
    SceneObject* rowObject(int index) const;
    /// Rows in view in index order.
    std::vector<std::pair<int, SceneObject*>> visibleRows() const;
    /// Row objects built so far (the pool), shown or not.
    int pooledRowCount() const { return int(mPool.size()); }

private:
    void layout(bool redrawAll);
    void show(SceneObject* row, int index);
    SceneObject* parentObject() const;

    ViewFactory mFactory;
    RowRefresh mRefresh;
    int mCount = 0;
    float mScroll = 0;
    int mFirst = 0, mVisible = 0;
    std::vector<Ref<SceneObject>> mPool;
    std::map<int, Ref<SceneObject>> mShown;
};

/// A cell view of a DataScroller; derive from it to draw the data it is given.
class DataScrollerCell : public Component {
public:
    int dataIndex = -1;
    /// The pool a recycled cell goes back to (the factory key it was made with).
    std::string cellIdentifier;
    /// Redraws from the current data (DataScroller::refreshActiveCellViews).
    virtual void refreshCellView() {}
};

/// The data source of a DataScroller.
class DataScrollerSource {
public:
    virtual ~DataScrollerSource() = default;
    virtual int numberOfCells(DataScroller& scroller) = 0;
    /// Height (or width when horizontal) of a cell in pixels.
    virtual float cellViewSize(DataScroller& scroller, int dataIndex) = 0;
    /// A filled cell view for the index, normally from DataScroller::getCellView.
    virtual DataScrollerCell* cellView(DataScroller& scroller, int dataIndex) = 0;
};

/// A scroller that asks its data source for the cell count, each cell's size and the view of each
/// cell in sight. Cells that scroll away go back to a pool by identifier and are handed out again.
class DataScroller : public Component {
public:
    float viewportSize = 1000;
    float spacing = 0;
    bool vertical = true;
    Ref<SceneObject> content;

    /// The source; one that is a component is dropped once it is destroyed.
    void setDataSource(DataScrollerSource* source);
    DataScrollerSource* dataSource() const;

    /// A pooled cell of that identifier, or a new one from the factory; nullptr if it made no cell.
    DataScrollerCell* getCellView(const std::string& identifier, const ViewFactory& factory);
    /// A pooled or new cell built from an object template path.
    DataScrollerCell* getCellView(const std::string& templatePath);

    /// Asks the source again for everything and redraws; position 0 is the start, 1 the end.
    void reloadData(float normalizedPosition = 0);
    /// Calls refreshCellView on every cell in view.
    void refreshActiveCellViews();

    int numberOfCells() const { return int(mSizes.size()); }
    float scrollPosition() const { return mScroll; }
    /// Pixels from the start, clamped to 0..scrollSize(); cells entering view are asked for.
    void setScrollPosition(float pixels);
    float scrollSize() const;
    float normalizedScrollPosition() const;
    /// Scrolls so that the cell starts at the top of the view (as far as the list allows).
    void jumpToDataIndex(int dataIndex);
    /// Offset of a cell from the start of the content.
    float cellOffset(int dataIndex) const;
    /// Height (or width) of a cell as its source gave it; 0 for no such cell.
    float cellSize(int dataIndex) const;

    /// Cells in view in data order.
    std::vector<DataScrollerCell*> activeCells() const;
    DataScrollerCell* activeCell(int dataIndex) const;

private:
    void layout();
    void recycle(DataScrollerCell* cell);
    SceneObject* parentObject() const;

    DataScrollerSource* mSource = nullptr;
    LivenessPtr mSourceToken; // set when the source is a component
    bool mSourceIsComponent = false;
    std::vector<float> mSizes;
    std::vector<float> mOffsets;
    float mScroll = 0;
    std::map<int, Ref<DataScrollerCell>> mActive;
    std::map<std::string, std::vector<Ref<DataScrollerCell>>> mPool;
};

} // namespace eng
