/*
 * Two scrolling lists that build objects only for entries in view and reuse them. Each keeps a
 * scroll offset and a map from index to the object showing it. A new count, new data or a new
 * offset ends in the class's own layout, which clamps the offset, releases what left the view and
 * fills the gaps. RecycledListView finds its range by dividing by one row height. DataScroller
 * searches offsets and sizes that reloadData took from its source, so changed data needs
 * reloadData before scrolling.
 */
#include "engine/ListViews.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace eng {

// ---- RecycledListView ----

void RecycledListView::setRowTemplate(const std::string& path) {
    // The path is copied into the factory, which runs in later layouts, when the caller's string
    // may be gone.
    mFactory = [this, path](SceneObject* parent) { return engine().instantiate(path, parent); };
}

SceneObject* RecycledListView::parentObject() const {
    if (SceneObject* c = content.get()) return c;
    return gameObject();
}

void RecycledListView::setRowCount(int count) {
    mCount = std::max(0, count);
    layout(true);
}

void RecycledListView::refresh() {
    layout(true);
}

void RecycledListView::setScrollPosition(float pixels) {
    mScroll = pixels;
    layout(false);
}

void RecycledListView::scrollToIndex(int index) {
    setScrollPosition(index * rowHeight);
}

SceneObject* RecycledListView::rowObject(int index) const {
    auto it = mShown.find(index);
    return it == mShown.end() ? nullptr : it->second.get();
}

std::vector<std::pair<int, SceneObject*>> RecycledListView::visibleRows() const {
    std::vector<std::pair<int, SceneObject*>> out;
    for (auto& [i, r] : mShown)
        if (SceneObject* o = r.get()) out.emplace_back(i, o);
    return out;
}

void RecycledListView::show(SceneObject* row, int index) {
    row->setActive(true);
    Vec3 at = row->localPosition();
    at.y = -index * rowHeight;
    row->setLocalPosition(at);
    for (auto* r : row->getComponents<RecycledListRow>()) {
        r->mIndex = index;
        r->mList = this;
        r->onRowRefresh(index);
    }
    // The row's own onRowRefresh may have destroyed it, so the list's callback is held back then.
    if (mRefresh && !row->destroyed()) mRefresh(row, index);
}

// With rowHeight 100, viewportHeight 250 and a scroll of 150, the first row is floor(1.5) = 1 and
// the end is ceil(4.0) = 4, so rows 1 to 3 show. Rows already showing are redrawn only when
// redrawAll is set; a row that newly enters is drawn either way.
void RecycledListView::layout(bool redrawAll) {
    const float maxScroll = std::max(0.0f, contentHeight() - viewportHeight);
    // NaN would pass through the clamp unchanged and then be cast to int, so it counts as the top.
    mScroll = std::clamp(std::isnan(mScroll) ? 0.0f : mScroll, 0.0f, maxScroll);
    if (rowHeight > 0) {
        mFirst = std::min(mCount, int(std::floor(mScroll / rowHeight)));
        const int end = std::min(mCount, int(std::ceil((mScroll + viewportHeight) / rowHeight)));
        mVisible = std::max(0, end - mFirst);
    } else {
        mFirst = 0;
        mVisible = mCount;
    }
    // The pool holds shown and spare rows alike. Destroyed ones go first, so that the free list
    // below starts with live objects.
    std::erase_if(mPool, [](const Ref<SceneObject>& r) { return !r; });

    // Rows still in view keep their object; the rest go back to the free list.
    std::map<int, Ref<SceneObject>> kept;
    std::set<SceneObject*> used;
    for (auto& [i, r] : mShown)
        if (r && i >= mFirst && i < mFirst + mVisible) {
            kept[i] = r;
            used.insert(r.get());
        }
    std::vector<SceneObject*> free;
    for (auto& r : mPool)
        if (!used.count(r.get())) free.push_back(r.get());
    mShown = kept;

    std::size_t nextFree = 0;
    for (int i = mFirst; i < mFirst + mVisible; ++i) {
        auto it = mShown.find(i);
        if (it != mShown.end()) {
            if (redrawAll) show(it->second.get(), i);
            continue;
        }
        SceneObject* row = nullptr;
        if (nextFree < free.size()) {
            row = free[nextFree++];
        } else if (mFactory) {
            row = mFactory(parentObject());
            if (row) mPool.push_back(row->ref());
        }
        // With no factory, or one that returned null, the index stays out of mShown and the next
        // layout that has it in view tries again.
        if (!row) continue;
        mShown[i] = row->ref();
        show(row, i);
    }
    // Spare rows are hidden last, after reuse has taken what it needs, so a row moved to a new
    // index is not switched off in between.
    for (; nextFree < free.size(); ++nextFree) {
        SceneObject* row = free[nextFree];
        if (row->destroyed()) continue;
        for (auto* r : row->getComponents<RecycledListRow>())
            r->mIndex = -1;
        row->setActive(false);
    }
}

// ---- DataScroller ----

void DataScroller::setDataSource(DataScrollerSource* source) {
    mSource = source;
    // The cross-cast finds out whether the source is also a component. If so, its liveness token
    // is kept for dataSource to check; any other source must be replaced or cleared before it
    // dies.
    auto* c = dynamic_cast<Component*>(source);
    mSourceIsComponent = c != nullptr;
    mSourceToken = c ? c->liveness() : nullptr;
}

DataScrollerSource* DataScroller::dataSource() const {
    if (mSourceIsComponent && !mSourceToken->alive) return nullptr;
    return mSource;
}

SceneObject* DataScroller::parentObject() const {
    if (SceneObject* c = content.get()) return c;
    return gameObject();
}

DataScrollerCell* DataScroller::getCellView(const std::string& identifier, const ViewFactory& factory) {
    auto& pool = mPool[identifier];
    while (!pool.empty()) {
        Ref<DataScrollerCell> r = pool.back();
        pool.pop_back();
        if (DataScrollerCell* cell = r.get()) {
            cell->gameObject()->setActive(true);
            return cell;
        }
    }
    SceneObject* o = factory ? factory(parentObject()) : nullptr;
    if (!o) return nullptr;
    auto* cell = o->getComponent<DataScrollerCell>();
    if (!cell) cell = o->addComponent<DataScrollerCell>();
    cell->cellIdentifier = identifier;
    o->setActive(true);
    return cell;
}

DataScrollerCell* DataScroller::getCellView(const std::string& templatePath) {
    return getCellView(templatePath, [this, &templatePath](SceneObject* parent) {
        return engine().instantiate(templatePath, parent);
    });
}

void DataScroller::recycle(DataScrollerCell* cell) {
    cell->dataIndex = -1;
    cell->gameObject()->setActive(false);
    mPool[cell->cellIdentifier].push_back(Ref<DataScrollerCell>(cell));
}

// The last offset plus the last size leaves out any trailing spacing. Sizes 100 and 200 with
// spacing 10 give offsets 0 and 110, a total of 310, and so 60 to scroll in a viewport of 250.
float DataScroller::scrollSize() const {
    if (mSizes.empty()) return 0;
    const float total = mOffsets.back() + mSizes.back();
    return std::max(0.0f, total - viewportSize);
}

float DataScroller::normalizedScrollPosition() const {
    const float size = scrollSize();
    return size > 0 ? mScroll / size : 0;
}

float DataScroller::cellOffset(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= int(mOffsets.size())) return 0;
    return mOffsets[dataIndex];
}

float DataScroller::cellSize(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= int(mSizes.size())) return 0;
    return mSizes[dataIndex];
}

void DataScroller::reloadData(float normalizedPosition) {
    for (auto& [i, r] : mActive)
        if (DataScrollerCell* cell = r.get()) recycle(cell);
    mActive.clear();
    mSizes.clear();
    mOffsets.clear();
    if (DataScrollerSource* src = dataSource()) {
        const int n = std::max(0, src->numberOfCells(*this));
        float at = 0;
        for (int i = 0; i < n; ++i) {
            const float size = std::max(0.0f, src->cellViewSize(*this, i));
            mOffsets.push_back(at);
            mSizes.push_back(size);
            at += size + spacing;
        }
    }
    mScroll = std::clamp(normalizedPosition, 0.0f, 1.0f) * scrollSize();
    layout();
}

void DataScroller::setScrollPosition(float pixels) {
    mScroll = pixels;
    layout();
}

void DataScroller::jumpToDataIndex(int dataIndex) {
    setScrollPosition(cellOffset(dataIndex));
}

void DataScroller::refreshActiveCellViews() {
    for (auto* cell : activeCells())
        cell->refreshCellView();
}

std::vector<DataScrollerCell*> DataScroller::activeCells() const {
    std::vector<DataScrollerCell*> out;
    for (auto& [i, r] : mActive)
        if (DataScrollerCell* cell = r.get()) out.push_back(cell);
    return out;
}

DataScrollerCell* DataScroller::activeCell(int dataIndex) const {
    auto it = mActive.find(dataIndex);
    return it == mActive.end() ? nullptr : it->second.get();
}

void DataScroller::layout() {
    mScroll = std::clamp(std::isnan(mScroll) ? 0.0f : mScroll, 0.0f, scrollSize());
    const float end = mScroll + viewportSize;
    auto inView = [&](int i) {
        // A cell is out once it ends at or before the scroll position, except that one of size 0
        // lying exactly there still counts. One that starts at the end of the view is out.
        return mOffsets[i] < end && (mOffsets[i] + mSizes[i] > mScroll || mOffsets[i] >= mScroll);
    };
    for (auto it = mActive.begin(); it != mActive.end();) {
        DataScrollerCell* cell = it->second.get();
        if (cell && inView(it->first)) {
            ++it;
            continue;
        }
        // Recycled before the source is asked below, so one pass can move a cell from one end of
        // the view to the other.
        if (cell) recycle(cell);
        it = mActive.erase(it);
    }
    DataScrollerSource* src = dataSource();
    if (!src) return;
    for (int i = 0; i < numberOfCells(); ++i) {
        // Stopping here relies on offsets that never fall, which sizes of at least 0 and a spacing
        // of 0 or more give.
        if (mOffsets[i] >= end) break;
        if (!inView(i) || mActive.count(i)) continue;
        DataScrollerCell* cell = src->cellView(*this, i);
        if (!cell || cell->destroyed()) continue;
        cell->dataIndex = i;
        SceneObject* o = cell->gameObject();
        o->setActive(true);
        Vec3 at = o->localPosition();
        if (vertical)
            at.y = -mOffsets[i];
        else
            at.x = mOffsets[i];
        o->setLocalPosition(at);
        mActive[i] = Ref<DataScrollerCell>(cell);
    }
}

} // namespace eng
