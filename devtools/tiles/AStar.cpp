/*
 * Searches a graph of tile nodes for a path, over several frames if need be, and hands the result
 * to a callback. CalculatePath keeps the costs in a table of its own, by which both of its queues
 * sort, but writes the parent links into the nodes under the search's tag, so searches that
 * overlap in time need different tags. Once the end tile is reached, it follows those links back
 * to the start and removes them on the way. Steps are measured between world positions, the
 * estimate between cells.
 */
#include "devtools/tiles/AStar.h"

#include <algorithm>
#include <cmath>

#include "core/logging/Debug.h"
#include "devtools/tiles/csTileInfo.h"
#include "engine/Engine.h"

namespace {

float Distance(eng::Vec2 a, eng::Vec2 b) {
    return (a - b).length();
}

/// The time slice wraps as the frame time gathers: the remainder after whole lengths, in 0 .. length.
float Repeat(float t, float length) {
    // With length 1.1, a t of 1.3 gives 0.2. The clamp catches rounding that lands just outside
    // the range; length must not be 0.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Compares column and row, not pointers, so two nodes made for one tile count as the same. Without
// tile information on either side nothing matches, and a search towards such an end runs until no
// open node is left.
bool SameTile(const PathNode* node, const csTileInfo* end) {
    if (!node || !end) return false;
    eng::SceneObject* tile = node->mGameObject.get();
    const csTileInfo* info = tile ? tile->getComponent<csTileInfo>() : nullptr;
    return info && info->mTileIndexX == end->mTileIndexX && info->mTileIndexY == end->mTileIndexY;
}

} // namespace

std::shared_ptr<PathNode> PathNode::Make(eng::SceneObject* tile) {
    // The constructor is protected, which make_shared cannot reach, so the node is created with
    // new.
    std::shared_ptr<PathNode> node(new PathNode());
    node->mGameObject = tile;
    if (tile) {
        if (auto* info = tile->getComponent<csTileInfo>())
            node->pos = {static_cast<float>(info->mTileIndexX), static_cast<float>(info->mTileIndexY)};
        node->mWorldPos = tile->position().xy();
    }
    return node;
}

int PathNode::CompareTo(const PathNode& other) const {
    if (estimatedCost < other.estimatedCost) return -1;
    if (estimatedCost > other.estimatedCost) return 1;
    return 0;
}

void PathNode::InitStartNode(const std::string& tag) {
    // An entry left by an earlier search with this tag would lead the walk back past the start.
    mParentContainer.erase(tag);
}

void PathNode::SetParentContainer(const std::string& tag, PathNode& node) {
    // A weak link keeps nodes from owning each other in a ring. It needs a node already held by a
    // shared_ptr, as Make returns.
    mParentContainer[tag] = node.weak_from_this();
}

std::shared_ptr<PathNode> PathNode::GetParentNodeForKey(const std::string& tag) const {
    const auto it = mParentContainer.find(tag);
    return it == mParentContainer.end() ? nullptr : it->second.lock();
}

std::shared_ptr<PathNode> PathNode::RemoveParentForKey(const std::string& tag) {
    const auto it = mParentContainer.find(tag);
    if (it == mParentContainer.end()) return nullptr;
    std::shared_ptr<PathNode> found = it->second.lock();
    mParentContainer.erase(it);
    return found;
}

std::shared_ptr<PathNode> PathNode::Clone() const {
    std::shared_ptr<PathNode> copy = Make(mGameObject.get());
    copy->cost = cost;
    copy->estimatedCost = estimatedCost;
    // The parent chain is cloned all the way up, so it must end; nodeLinks and the tagged parents
    // still point at the original nodes.
    if (parent) copy->parent = parent->Clone();
    copy->links = links;
    copy->nodeLinks = nodeLinks;
    copy->mParentContainer = mParentContainer;
    return copy;
}

float AStar::PriorityQueue::estimate(const PathNode* node) const {
    if (mCosts)
        if (const auto it = mCosts->find(node); it != mCosts->end()) return it->second.estimatedCost;
    return node->estimatedCost;
}

int AStar::PriorityQueue::Compare(const PathNode* a, const PathNode* b) const {
    const float ea = estimate(a), eb = estimate(b);
    if (ea < eb) return -1;
    if (ea > eb) return 1;
    return 0;
}

void AStar::PriorityQueue::sort() {
    // A stable sort leaves nodes with equal estimates in their present order, so the one pushed
    // earlier comes out first.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [this](const PathNode* a, const PathNode* b) { return Compare(a, b) < 0; });
}

int AStar::PriorityQueue::Push(PathNode* node) {
    nodes.push_back(node);
    sort();
    return Count();
}

bool AStar::PriorityQueue::Contains(const PathNode* node) const {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

void AStar::PriorityQueue::Remove(const PathNode* node) {
    const auto it = std::find(nodes.begin(), nodes.end(), node);
    if (it == nodes.end()) return;
    nodes.erase(it);
    sort();
}

float AStar::HeuristicEstimate(const PathNode& node, const PathNode& end, float weight) {
    return weight * Distance(node.pos, end.pos);
}

float AStar::GetCost(const PathNode& a, const PathNode& b) {
    return Distance(a.mWorldPos, b.mWorldPos);
}

// The arguments are taken by value because the routine outlives the call, and references could
// dangle after the first pause. start and end must not be null.
eng::Routine AStar::CalculatePath(std::shared_ptr<PathNode> start, std::shared_ptr<PathNode> end,
                                  std::vector<std::shared_ptr<PathNode>> /*path*/, PathCallback callback,
                                  std::string tag,
                                  std::shared_ptr<const std::vector<std::shared_ptr<PathNode>>> /*grid*/) {
    // Each search keeps its own time slice and its own costs, so searches that run at the same
    // time neither share a slice nor overwrite each other's costs.
    float timer = 0;
    CostTable costs;
    PriorityQueue open(&costs);
    PriorityQueue closed(&costs);
    auto costOf = [&costs](const PathNode* node) {
        const auto it = costs.find(node);
        return it == costs.end() ? node->cost : it->second.cost;
    };
    start->InitStartNode(tag);
    costs[start.get()] = {0, HeuristicEstimate(*start, *end, heuristicWeight)};
    open.Push(start.get());
    eng::SceneObject* endTile = end->mGameObject.get();
    const eng::Ref<csTileInfo> endInfo(endTile ? endTile->getComponent<csTileInfo>() : nullptr);

    PathNode* current = nullptr;
    while (open.Count() > 0) {
        current = open.Front();
        if (SameTile(current, endInfo.get())) break;
        for (PathNode* n : current->nodeLinks) {
            // With a cost of 2 so far and a step of 1, c is 3. A closed neighbour recorded at 4 is
            // taken out and opened again with the new cost and parent; one recorded at 3 is left
            // alone.
            const float c = costOf(current) + GetCost(*current, *n);
            if (closed.Contains(n)) {
                if (c >= costOf(n)) continue;
                closed.Remove(n);
            } else if (open.Contains(n) && c >= costOf(n)) {
                continue;
            }
            costs[n] = {c, c + HeuristicEstimate(*n, *end, heuristicWeight)};
            n->SetParentContainer(tag, *current);
            // A node that is already open only gets its new table entry here. The sort inside
            // open.Remove below moves it to its place before the next Front.
            if (!open.Contains(n)) open.Push(n);
        }
        closed.Push(current);
        open.Remove(current);

        // At a steady frame time of 0.03 and an interval of 0.1, three passes run on and the
        // fourth, at 0.12, waits for the next frame. The timer is not reset by the wait, so each
        // later pass also waits until the sum reaches 1.1 and wraps.
        timer = Repeat(timer + eng::Engine::current().time().deltaTime, yieldInterval + 1);
        if (timer >= yieldInterval) co_await eng::nextFrame();
    }

    // The loop also ends when the open list runs empty, with current at the last node tried, so
    // the test has to be repeated.
    if (SameTile(current, endInfo.get())) {
        std::vector<std::shared_ptr<PathNode>> found;
        // The start has no entry for the tag, which ends the walk. The nodes come out from end to
        // start, hence the reverse; when start and end are the same tile, the path is that one
        // node.
        for (std::shared_ptr<PathNode> node = current->shared_from_this(); node;
             node = node->RemoveParentForKey(tag))
            found.push_back(node);
        std::reverse(found.begin(), found.end());
        if (callback) callback(std::move(found));
        co_return;
    }
    Debug::Log("No path found :(");
    // An empty list tells the caller there is no path, since a found path holds at least one node.
    if (callback) callback({});
}
