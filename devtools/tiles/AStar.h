#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

/// A node of the tile grid: the tile, its walkable neighbours and, per search tag, its parent.
class PathNode : public std::enable_shared_from_this<PathNode> {
public:
    /// Takes the tile's column and row and its world position; `cost` starts at 1.
    static std::shared_ptr<PathNode> Make(eng::SceneObject* tile);

    eng::Vec2 pos;          // column, row
    std::vector<int> links; // positions of the walkable neighbours in the grid's node list
    std::vector<PathNode*> nodeLinks;
    float cost = 1.0f;
    float estimatedCost = 0;
    std::shared_ptr<PathNode> parent; // only copied by Clone
    eng::Ref<eng::SceneObject> mGameObject;
    /// Search tag to that search's parent; a parent that has gone reads as none.
    std::map<std::string, std::weak_ptr<PathNode>> mParentContainer;
    eng::Vec2 mWorldPos;

    /// -1, 0 or 1 by `estimatedCost`.
    int CompareTo(const PathNode& other) const;
    void InitStartNode(const std::string& tag);
    void SetParentContainer(const std::string& tag, PathNode& node);
    std::shared_ptr<PathNode> GetParentNodeForKey(const std::string& tag) const;
    /// The tag's parent, removing the entry; none when there is none.
    std::shared_ptr<PathNode> RemoveParentForKey(const std::string& tag);
    std::shared_ptr<PathNode> Clone() const;

protected:
    PathNode() = default;
};

/// The A* search over the grid's nodes, run as a routine that spreads its work over frames.
class AStar {
public:
    static inline float heuristicWeight = 1.0f;
    static inline float yieldInterval = 0.1f; // seconds of frame time before the search pauses

    /// A node's cost from the start and its estimate to the end, in one search.
    struct Costs {
        float cost = 1.0f;
        float estimatedCost = 0;
    };
    using CostTable = std::unordered_map<const PathNode*, Costs>;

    /// The open and closed lists, sorted by estimated cost, lowest first. With a cost table the
    /// estimates are that search's own, else the nodes' own fields.
    class PriorityQueue {
    public:
        explicit PriorityQueue(const CostTable* costs = nullptr) : mCosts(costs) {}
        std::vector<PathNode*> nodes;
        int Push(PathNode* node);
        PathNode* Front() const { return nodes.empty() ? nullptr : nodes.front(); }
        bool Contains(const PathNode* node) const;
        void Remove(const PathNode* node);
        int Count() const { return static_cast<int>(nodes.size()); }
        int Compare(const PathNode* a, const PathNode* b) const;

    private:
        float estimate(const PathNode* node) const;
        void sort();
        const CostTable* mCosts;
    };

    using PathCallback = std::function<void(std::vector<std::shared_ptr<PathNode>>)>;

    /// The search routine. It keeps the start, the end and the grid's nodes alive while it runs;
    /// the path list argument is not used.
    static eng::Routine CalculatePath(std::shared_ptr<PathNode> start, std::shared_ptr<PathNode> end,
                                      std::vector<std::shared_ptr<PathNode>> path, PathCallback callback,
                                      std::string tag,
                                      std::shared_ptr<const std::vector<std::shared_ptr<PathNode>>> grid);
    /// Weight times the straight-line distance between the two nodes' cells.
    static float HeuristicEstimate(const PathNode& node, const PathNode& end, float weight);
    /// The straight-line distance between the two tiles' world positions.
    static float GetCost(const PathNode& a, const PathNode& b);
};
