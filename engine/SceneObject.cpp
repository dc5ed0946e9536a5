/*
 * Keeps one node of the scene tree in step with its parents, its children and the engine. Each
 * object owns its children and components, while the parent link is a plain pointer. A change of
 * structure first edits the lists, then marks tree stamps up to the root, and last lets the engine
 * react to the new active state. World placement goes the other way: a write only marks the
 * subtree stale, and the next read works it out from the parent down.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Engine.h"

namespace eng {

namespace {
// Tree stamps take the current epoch. Reading a stamp that holds the current epoch moves the epoch
// on, so every change after a reading gives a new value.
std::atomic<std::uint64_t> gTreeEpoch{1};
} // namespace

SceneObject::SceneObject(Engine& engine, std::string name)
    : mEngine(&engine), mName(std::move(name)), mTreeStamp(gTreeEpoch.load(std::memory_order_relaxed)) {}

// The exchange moves the epoch only when this stamp still holds it. With stamp 5 and epoch 5 the
// epoch becomes 6, so the next change writes 6. With stamp 5 and epoch 9 it fails and nothing
// moves, as the next change differs from 5 anyway.
std::uint64_t SceneObject::treeStamp() const {
    std::uint64_t stamp = mTreeStamp;
    std::uint64_t epoch = stamp;
    gTreeEpoch.compare_exchange_strong(epoch, stamp + 1, std::memory_order_relaxed);
    return stamp;
}

void SceneObject::noteTreeChange() {
    // An object that holds the current epoch has parents that all hold it (each change marks the
    // whole way up, and a move marks the new parents), so the walk stops at the first one.
    const std::uint64_t epoch = gTreeEpoch.load(std::memory_order_relaxed);
    mTreeStamp = epoch;
    for (SceneObject* o = mParent; o && o->mTreeStamp != epoch; o = o->mParent)
        o->mTreeStamp = epoch;
}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (destroyed() || mActiveSelf == active) return;
    mActiveSelf = active;
    // Marked here as well as in refreshHierarchyActive, which marks nothing when the object sits
    // under an inactive parent and its effective state stays the same.
    noteTreeChange();
    refreshHierarchyActive();
    mEngine->refreshLifecycle(this);
}

void SceneObject::refreshHierarchyActive() {
    const bool was = mActiveInHierarchy;
    // Reads the parent's effective flag, so a parent must be settled before its children; the
    // recursion below keeps that order.
    mActiveInHierarchy = mActiveSelf && (!mParent || mParent->mActiveInHierarchy);
    if (was != mActiveInHierarchy) {
        noteTreeChange();
        mEngine->activeChanged(*this);
    }
    for (auto& c : mChildren)
        c->refreshHierarchyActive();
}

void SceneObject::keepAcrossLoads() {
    // Made a root first, since the mark counts for roots. Only the world position is kept: local
    // scale and turn stay as they are and no longer combine with the old parent's.
    if (mParent) setParent(nullptr, true);
    mKeep = true;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPosition) {
    if (destroyed() || parent == mParent) return;
    // A destroyed parent would free this object with it, hooks unheard, while it is still listed.
    if (parent && parent->destroyed()) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (SceneObject* p = parent; p; p = p->mParent)
        if (p == this) return; // no cycles
    // Read while the old parent is still linked; after the move the same locals would give another
    // place.
    const Vec3 world = position();
    // The old parents lose a descendant, so they are marked before the link to them goes. The call
    // after the relinking marks the new ones.
    if (mParent) mParent->noteTreeChange();
    auto owned = mEngine->detach(this);
    mParent = parent;
    noteTreeChange();
    // No object is its own parent, so worldHolds fails and the next read must give a new stamp.
    mWorld.fromParent = this; // worked out again under the new parent
    markWorldStale();
    if (parent)
        parent->mChildren.push_back(std::move(owned));
    else
        mEngine->mRoots.push_back(std::move(owned));
    if (keepWorldPosition) setPosition(world);
    refreshHierarchyActive();
    mEngine->refreshLifecycle(this);
}

// Counts only children that are not destroyed: with A, a destroyed B and C, index 1 gives C. A
// negative or too large index gives nullptr.
SceneObject* SceneObject::child(int index) const {
    int i = 0;
    for (auto& c : mChildren) {
        if (c->destroyed()) continue;
        if (i++ == index) return c.get();
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    for (auto& c : mChildren)
        if (!c->destroyed()) out.push_back(c.get());
    return out;
}

int SceneObject::siblingIndex() const {
    const auto& list = mParent ? mParent->mChildren : mEngine->mRoots;
    int i = 0;
    for (auto& c : list) {
        if (c.get() == this) return i;
        if (!c->destroyed()) ++i;
    }
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = mParent ? mParent->mChildren : mEngine->mRoots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
    if (it == list.end()) return;
    auto owned = std::move(*it);
    list.erase(it);
    // Clamped after the removal, so the index is the place in the list without this object. In A,
    // B, C, moving A to 1 gives B, A, C, and moving it to 10 gives B, C, A.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, std::move(owned));
    noteTreeChange();
}

void SceneObject::setAsLastSibling() {
    auto& list = mParent ? mParent->mChildren : mEngine->mRoots;
    setSiblingIndex(int(list.size()));
}

void SceneObject::setAsFirstSibling() {
    setSiblingIndex(0);
}

// Each part of the path is matched among direct children only, and the first child of that name is
// taken without trying a later namesake. An empty path gives nullptr.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : at->mChildren)
            if (!c->destroyed() && c->mName == part) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

std::string SceneObject::path() const {
    std::string p = mName;
    for (auto* o = mParent; o; o = o->mParent)
        p = o->mName + "/" + p;
    return p;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->mObject = this;
    // Most objects carry a few: room for them at once spares the list's growing steps.
    if (mComponents.capacity() == 0) mComponents.reserve(kFirstRoom);
    mComponents.push_back(std::move(component));
    noteTreeChange();
    // The owner is set and the component is listed before the engine hears of it, so engine code
    // called from here finds both in place.
    mEngine->registerComponent(raw);
    mEngine->refreshLifecycle(this);
}

void SceneObject::sendMessage(const std::string& method) {
    auto ref = this->ref();
    // Goes by index and reads the size each round, since a called method may add a component and
    // so move the list's storage.
    for (std::size_t i = 0; i < mComponents.size() && ref; ++i) {
        auto* c = mComponents[i].get();
        if (!c->destroyed()) c->callMethod(method);
    }
}

namespace {
// Turns x and y and leaves z alone: (1, 0) by 90 degrees gives (0, 1).
[[gnu::noinline]] Vec3 turnZ(Vec3 v, float degrees) {
    const double r = double(degrees) * 3.14159265358979323846 / 180.0;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Most objects are not turned: that case stays inline, without a call.
inline Vec3 rotateZ(Vec3 v, float degrees) {
    return degrees == 0 ? v : turnZ(v, degrees);
}

} // namespace

void SceneObject::markWorldStale() {
    mWorldStale = true;
    for (auto& c : mChildren)
        if (!c->mWorldStale) c->markWorldStale();
}

const SceneObject::WorldCache& SceneObject::rework() const {
    // Brings the parent up to date first, climbing as far as the nearest fresh ancestor.
    // worldHolds compares with the parent's stamp, which is only current after this.
    const WorldCache* up = mParent ? &mParent->world() : nullptr;
    mWorldStale = destroyed();
    WorldCache& w = mWorld;
    if (worldHolds()) return w;
    w.fromPosition = mLocalPosition;
    w.fromScale = mLocalScale;
    w.fromAngle = mLocalEulerAngles.z;
    w.fromParent = mParent;
    w.fromParentStamp = up ? up->stamp : 0;
    ++w.stamp;
    const Vec3 p = mLocalPosition, s = mLocalScale;
    if (!up) {
        w.position = p;
        w.scale = s;
        w.angle = mLocalEulerAngles.z;
        return w;
    }
    const Vec3 ps = up->scale;
    const Vec3 scaled{p.x * ps.x, p.y * ps.y, p.z * ps.z};
    // Scale, then turn, then shift. Under a parent at (10, 0) with scale 2 and angle 90, local (1,
    // 0) becomes (2, 0), then (0, 2), then (10, 2).
    w.position = up->position + rotateZ(scaled, up->angle);
    w.scale = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    w.angle = mLocalEulerAngles.z + up->angle;
    return w;
}

void SceneObject::setPosition(Vec3 world) {
    if (!mParent) {
        setLocalPosition(world);
        return;
    }
    const WorldCache& up = mParent->world();
    // Undoes rework in reverse order. For the same parent, world (10, 2) gives (0, 2), turned back
    // to (2, 0), divided to local (1, 0). An axis with parent scale 0 cannot be undone and gets 0.
    const Vec3 d = rotateZ(world - up.position, -up.angle);
    const Vec3 ps = up.scale;
    setLocalPosition({ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0, ps.z != 0 ? d.z / ps.z : 0});
}

} // namespace eng
