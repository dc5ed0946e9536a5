#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class Engine;

/// The component as a T, as dynamic_cast gives it, or nullptr. The answer depends only on the
/// component's own class (a component holds one Component part), so it is kept for each class
/// asked: a cast walks the class tree every time, and the same few classes are asked again and
/// again. Kept for each thread, as the engines of tests may run on several.
template <class T> T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        struct Kept {
            const std::type_info* type;
            std::ptrdiff_t offset; // from the Component part to the T part; kNot: not a T
        };
        static constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
        static thread_local Kept kept[8] = {};
        const std::type_info* type = &typeid(*c);
        const auto bits = reinterpret_cast<std::uintptr_t>(type);
        Kept& k = kept[(bits * 0x9E3779B97F4A7C15u) >> 61];
        if (k.type != type) {
            T* t = dynamic_cast<T*>(c);
            k.type = type;
            k.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNot;
            return t;
        }
        return k.offset == kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset);
    }
}

/// A node of the scene tree: name, tag, active flag, transform, ordered children and components.
class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *mEngine; }
    const std::string& name() const { return mName; }
    void setName(std::string name) {
        mName = std::move(name);
        noteTreeChange();
    }
    const std::string& tag() const { return mTag; }
    void setTag(std::string tag) { mTag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return mTag == tag; }
    int layer = 0;

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void setActive(bool active);
    bool destroyed() const { return !mLiveness->alive; }
    const LivenessPtr& liveness() const { return mLiveness; }
    Ref<SceneObject> ref() { return Ref<SceneObject>(this, mLiveness); }
    /// Root objects marked so survive scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return mKeep; }

    // Hierarchy
    SceneObject* parent() const { return mParent; }
    /// Moves this object under a new parent (nullptr: a root). World position is kept when asked.
    void setParent(SceneObject* parent, bool keepWorldPosition = false);
    int childCount() const { return int(mChildren.size()); }
    SceneObject* child(int index) const;
    std::vector<SceneObject*> children() const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    /// Finds a descendant by name or by path "a/b"; inactive objects are included.
    SceneObject* find(std::string_view path) const;
    /// "a/b" path from the root, for display.
    std::string path() const;

    /// Moves whenever this object's subtree (the object included) changes what is in it: an
    /// object made, destroyed, moved in, out or among its siblings, switched on or off (itself or
    /// through a parent) or renamed, a component added, removed, enabled or disabled. A reader may
    /// keep what it read of the subtree while the stamp it took before reading stands. Writes to
    /// fields (a label's text, an image's sprite, a position) do not move it. Never 0.
    std::uint64_t treeStamp() const;
    /// Moves the tree stamp of this object and of each parent.
    void noteTreeChange();

    // Components
    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T> T* getComponent() const {
        for (auto& c : mComponents)
            if (!c->destroyed())
                if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (!c->destroyed())
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth first, this object first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : mChildren)
            if (auto* t = ch->template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->mParent)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
    /// Calls the method of that name on every component that binds it.
    void sendMessage(const std::string& method);

    // Transform. World values are cached and worked out again only after this object or a
    // parent changed its local values or its parent, so reading them is cheap in the steady state.
    const Vec3& localPosition() const { return mLocalPosition; }
    void setLocalPosition(Vec3 v) { assign(mLocalPosition, v); }
    const Vec3& localScale() const { return mLocalScale; }
    void setLocalScale(Vec3 v) { assign(mLocalScale, v); }
    const Vec3& localEulerAngles() const { return mLocalEulerAngles; } // degrees
    void setLocalEulerAngles(Vec3 v) { assign(mLocalEulerAngles, v); }
    Vec3 position() const { return world().position; }
    void setPosition(Vec3 world);
    Vec3 lossyScale() const { return world().scale; }
    /// The turn about z of this object and every parent, in degrees.
    float worldAngle() const { return world().angle; }
    /// World position, scale and turn at once, for code that needs all three.
    struct Placement {
        Vec3 position, scale;
        float angle;
    };
    Placement placement() const {
        const WorldCache& w = world();
        return {w.position, w.scale, w.angle};
    }
    /// Changes whenever the world placement is worked out again and differs in what it came from
    /// (this object or a parent moved, turned, was scaled or changed parent), so a value derived
    /// from the placement and kept with its stamp still holds while the stamp is the same. Never 0.
    std::uint64_t worldStamp() const { return world().stamp; }
    /// The placement and its stamp at once.
    Placement placement(std::uint64_t& stamp) const {
        const WorldCache& w = world();
        stamp = w.stamp;
        return {w.position, w.scale, w.angle};
    }

private:
    friend class Engine;
    friend class Physics2D;
    /// World placement and the local values and parent stamp it was worked out from.
    struct WorldCache {
        Vec3 position, scale;
        float angle = 0;
        Vec3 fromPosition, fromScale;
        float fromAngle = 0;
        // The parent it was worked out under; the object itself while nothing is worked out.
        const SceneObject* fromParent = nullptr;
        std::uint64_t fromParentStamp = 0;
        std::uint64_t stamp = 0; // bumps whenever the world placement is worked out again
    };
    /// A fresh cache is returned as it is: every write that could move it marked it stale, and
    /// with it every descendant. A stale one is worked out again from its parent.
    const WorldCache& world() const { return mWorldStale ? rework() : mWorld; }
    // Bit for bit, so that a change between 0 and -0 or to NaN is seen too.
    static bool same(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static bool same(const float& a, const float& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    void assign(Vec3& local, const Vec3& v) {
        if (same(local, v)) return;
        local = v;
        if (!mWorldStale) markWorldStale();
    }
    /// Marks this object and its descendants stale. A stale object's descendants are all stale
    /// already, so the walk stops at one.
    void markWorldStale();
    /// Whether the cache still came from these locals under the parent's current placement, so
    /// that a value written and put back before the next read leaves the stamp where it is.
    bool worldHolds() const {
        const WorldCache& w = mWorld;
        return w.fromParent == mParent && w.fromParentStamp == (mParent ? mParent->mWorld.stamp : 0) &&
               same(w.fromPosition, mLocalPosition) && same(w.fromScale, mLocalScale) &&
               same(w.fromAngle, mLocalEulerAngles.z);
    }
    const WorldCache& rework() const;
    // Room made at once in a new object's component list and in a new parent's child list.
    static constexpr std::size_t kFirstRoom = 4;
    void attach(std::unique_ptr<Component> component);
    void refreshHierarchyActive();
    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (auto* t : getComponents<T>())
            out.push_back(t);
        for (auto& ch : mChildren)
            ch->template collect<T>(out, includeInactive);
    }

    Engine* mEngine;
    std::string mName;
    std::string mTag = "Untagged";
    LivenessPtr mLiveness = std::make_shared<Liveness>();
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mKeep = false;
    // Starts at the current epoch; see noteTreeChange for why a walk up may stop early.
    std::uint64_t mTreeStamp;
    bool mMayHearStays = false; // a component of a class with its own stay hook was ever added
    // Stale from the start: nothing is worked out yet. A destroyed object stays stale, since it is
    // no longer listed under its parent and so is not told when the parent moves.
    mutable bool mWorldStale = true;
    SceneObject* mParent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    Vec3 mLocalPosition;
    Vec3 mLocalScale{1, 1, 1};
    Vec3 mLocalEulerAngles;
    mutable WorldCache mWorld{{}, {}, 0, {}, {}, 0, this, 0, 0};
};

inline bool Component::isActiveAndEnabled() const {
    return !destroyed() && mEnabled && mObject && mObject->activeInHierarchy();
}

} // namespace eng
