#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class Engine;
class Collider2D;
class Component;
class SceneObject;
struct WorldShape;

/// One collider found by a ray: where the ray met it and how far along the ray.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

/// A set of layers for queries: bit n lets layer n through.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

/// 2D trigger contacts and point, ray, circle and box queries over the enabled colliders of
/// active objects.
///
/// A small field keeps its pairs between steps and tests again only the pairs with a side that
/// changed; when no pair, switch or contact changed, the step only tells the stays. A bigger one
/// keeps the last step's pairs between the colliders taken then as they are now (shape, layer,
/// trigger) and tests each of the few others against all, telling only the stays when none changed;
/// when many changed, it finds the overlapping pairs again through a uniform grid sized to the
/// colliders, one grid a layer, so that a collider looks only among the layers it meets (the cost grows
/// with the number of colliders and of pairs that can touch, not with the crowd of a layer
/// that does not meet itself), matches them against the last step's in one pass over both
/// sorted lists, and tells the components of both objects: all exits first, then enters, then
/// stays, each in the order the pairs' colliders were created. Enters and exits go to every
/// component, stays only to the components that have their own `onTriggerStay2D`. A collider
/// switched off, or on an object switched off, ends its
/// contacts at the next fixed step; a destroyed one ends them at once for the side still alive.
/// Objects switched off hear nothing. Colliders of one object never touch. Two colliders touch
/// only when the layers of their objects meet (every layer meets every layer unless told).
class Physics2D {
public:
    static constexpr int kLayers = 32;

    explicit Physics2D(Engine& engine);
    ~Physics2D();
    /// One fixed step: contact exits, enters and stays.
    void fixedStep();

    /// Whether contacts happen between objects on layers `a` and `b` (0 to 31); both ways.
    void setLayersMeet(int a, int b, bool meet);
    bool layersMeet(int a, int b) const;

    /// Colliders containing the point, nearest the camera (lowest z) first; `tag` empty: any tag.
    std::vector<Collider2D*> overlapPointAll(Vec2 point, std::string_view tag = {},
                                             LayerMask layers = kAllLayers) const;
    Collider2D* overlapPoint(Vec2 point, std::string_view tag = {}, LayerMask layers = kAllLayers) const;
    /// Colliders touching the circle (edges included), in creation order: range and area skills.
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius, std::string_view tag = {},
                                              LayerMask layers = kAllLayers) const;
    Collider2D* overlapCircle(Vec2 center, float radius, std::string_view tag = {},
                              LayerMask layers = kAllLayers) const;
    /// Colliders touching the axis-aligned box of that centre and full size, in creation order.
    std::vector<Collider2D*> overlapBoxAll(Vec2 center, Vec2 size, std::string_view tag = {},
                                           LayerMask layers = kAllLayers) const;
    Collider2D* overlapBox(Vec2 center, Vec2 size, std::string_view tag = {},
                           LayerMask layers = kAllLayers) const;
    /// The first collider along the ray; a ray starting inside one hits it at distance 0, and a zero
    /// direction finds what contains the origin (a tap).
    RaycastHit2D raycast(Vec2 origin, Vec2 direction,
                         float maxDistance = std::numeric_limits<float>::infinity(),
                         std::string_view tag = {}, LayerMask layers = kAllLayers) const;
    /// Every collider along the ray, nearest first.
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction,
                                         float maxDistance = std::numeric_limits<float>::infinity(),
                                         std::string_view tag = {}, LayerMask layers = kAllLayers) const;
    /// True while the last fixed step left the two in contact.
    bool touching(const Collider2D& a, const Collider2D& b) const;

    // Called by colliders.
    void colliderAdded(Collider2D& collider);
    void colliderGone(Collider2D& collider);
    /// Called by the engine when an object gets its first component with its own stay hook.
    void stayHearerAdded() { mHearingKept = false; }

private:
    // A destroyed collider marks its contacts gone at once; a gone contact stays listed until the
    // next step and its colliders, which may be freed by then, are never read through it.
    struct Contact {
        Collider2D* a; // created first
        Collider2D* b;
        std::uint64_t serialA, serialB;
        unsigned offsA, offsB;
        bool entered;
        bool gone; // a side was destroyed: it stays listed, read by no one, until the next step
        // The next contact of the same collider on that side, down the list (see Collider2D).
        std::uint32_t nextA = 0, nextB = 0;
        bool before(const Contact& o) const {
            return serialA < o.serialA || (serialA == o.serialA && serialB < o.serialB);
        }
    };
    /// A collider as this fixed step sees it.
    struct Proxy;
    enum class Hook { Enter, Stay, Exit };

    template <class Keep> void forLive(std::string_view tag, LayerMask layers, Keep keep) const;
    void compact() const;
    void takeProxy(Proxy& p, Collider2D* c, SceneObject* o, const WorldShape& shape) const;
    std::uint64_t takeProxies(bool& sameList, bool& sameSwitches, bool& sameLayout);
    void takeCrowd(bool meetsChanged, bool& standing);
    void keepPairs();
    bool pairSmallField(std::uint64_t changed, bool sameList, bool sameLayout);
    void contactsFromRows();
    void findPairs();
    void deliver(Collider2D& self, Collider2D& other, Hook hook);
    static bool mayHearStay(const Contact& c);
    void tellStay(std::uint32_t contact);
    void countContact(const Contact& c, int by);
    void indexContacts();

    Engine& mEngine;
    std::array<std::uint32_t, kLayers> mMeets;
    mutable std::vector<Collider2D*> mColliders; // awake colliders in creation order; null: gone
    mutable std::vector<std::uint64_t> mSerials; // theirs, kept for the holes too
    mutable bool mHoles = false;
    bool mListChanged = true;       // a collider was listed or unlisted since the last step
    bool mMeetsChanged = true;      // likewise, which layers meet
    std::vector<Contact> mContacts; // sorted by the colliders' creation order
    std::uint32_t mIndexRound = 0;  // the step whose contacts the colliders' index chains hold

    // Kept between steps so that a steady field allocates nothing. The proxies are written over the
    // last step's, which are compared first; the first count of them are this step's.
    std::vector<Proxy> mProxies;
    std::uint32_t mProxyCount = 0;
    // A small field's pairs as bits, a row a proxy (every proxy it touches), kept only while the
    // contacts are the ones the rows gave; and the changed proxies' rows before this step.
    std::vector<std::uint64_t> mRows, mPrevRows;
    bool mRowsKept = false;
    bool mSettled = false; // every listed contact has been entered and none is gone
    // The listed contacts that may hear a stay, while the list stands and no object got its first
    // stay hook: a standing field tells its stays through them alone.
    std::vector<std::uint32_t> mHearing;
    bool mHearingKept = false;
    std::vector<Contact> mPrevious, mExits;
    std::vector<std::uint32_t> mEnters, mStays;
    std::vector<Component*> mReceivers; // a stack: contacts told inside contacts push on top
    std::vector<Collider2D*> mOthers;   // likewise, for a destroyed collider's other sides
    struct Cell {
        std::int32_t x, y;
        std::uint32_t layer;
        std::uint32_t round; // the step that filled it: a slot of another step is empty
        std::uint32_t count, start, filled;
    };
    std::size_t findCell(std::int32_t x, std::int32_t y, std::uint32_t layer) const;
    std::vector<Cell> mCells;         // open addressing on the layer and cell, kept between steps
    std::vector<std::uint32_t> mUsed; // this step's filled slots
    std::uint32_t mRound = 0;
    int mCellShift = 0;
    std::vector<std::uint32_t> mStarts;  // a field laid on plain cells: where each cell's members start
    std::vector<std::uint32_t> mFill;    // likewise, while they are laid
    std::vector<std::uint32_t> mCellOf;  // per proxy cover entry: its cell
    std::vector<std::uint32_t> mMembers; // proxies by cell, each cell in creation order
    std::vector<std::uint32_t> mBig;     // proxies too large for the grid
    std::vector<std::uint32_t> mHits;    // for one proxy
    // A crowd whose colliders mostly stand keeps the last step's pairs between those that stood and
    // tests only the others against all. The step counts every fixed step; the crowd's own proxies
    // were taken by it in the last step when `mCrowdKept`.
    std::uint64_t mStep = 0;
    bool mCrowdTaken = false, mCrowdKept = false;
    std::vector<std::uint32_t> mMoved;      // this step's proxies whose pairs do not stand
    std::vector<float> mReach;              // every proxy's x-reach, low and high, side by side
    std::vector<std::uint8_t> mStands;      // whether each proxy stands: its pairs with the others that do
    std::vector<std::uint64_t> mNewPairs;   // the moved ones' pairs, lower proxy in the high half
    std::vector<std::uint64_t> mPairOrder;  // likewise, in creation order
    std::vector<std::uint32_t> mFirstCount; // new pairs by their first proxy
    std::vector<std::uint64_t> mHitBits;    // likewise as bits, all zero between proxies
    // A small field's proxies by layer and its triggers, as bits, with the layers present; kept
    // while no proxy changes its layer or trigger.
    std::array<std::uint64_t, kLayers> mInLayer;
    std::uint64_t mTriggers = 0;
    std::uint32_t mPresent = 0;
};

} // namespace eng
