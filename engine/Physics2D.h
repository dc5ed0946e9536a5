#pragma once
#include <limits>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class Engine;
class Collider2D;

/// One collider found by a ray: where the ray met it and how far along the ray.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

/// 2D trigger contacts and point/ray queries over the enabled colliders of active objects.
/// Every fixed step compares the overlapping pairs with the last step's and tells every component
/// of both objects: all exits first, then enters, then stays. A collider switched off, or on an
/// object switched off, ends its contacts at the next fixed step; a destroyed one ends them at once
/// for the side still alive. Objects switched off hear nothing. Colliders of one object never touch.
class Physics2D {
public:
    explicit Physics2D(Engine& engine) : mEngine(engine) {}
    /// One fixed step: contact exits, enters and stays.
    void fixedStep();

    /// Colliders containing the point, nearest the camera (lowest z) first; `tag` empty: any tag.
    std::vector<Collider2D*> overlapPointAll(Vec2 point, std::string_view tag = {}) const;
    Collider2D* overlapPoint(Vec2 point, std::string_view tag = {}) const;
    /// The first collider along the ray; a ray starting inside one hits it at distance 0, and a zero
    /// direction finds what contains the origin (a tap).
    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                         std::string_view tag = {}) const;
    /// Every collider along the ray, nearest first.
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction,
                                         float maxDistance = std::numeric_limits<float>::infinity(),
                                         std::string_view tag = {}) const;
    /// True while the last fixed step left the two in contact.
    bool touching(const Collider2D& a, const Collider2D& b) const;

    // Called by colliders.
    void colliderAdded() { mDirty = true; }
    void colliderGone(Collider2D& collider);

private:
    struct Contact {
        Ref<Collider2D> a, b; // a was created first
        unsigned offsA = 0, offsB = 0;
        bool entered = false;
        bool same(const Contact& o) const;
    };
    enum class Hook { Enter, Stay, Exit };

    const std::vector<Ref<Collider2D>>& colliders() const;
    std::vector<Collider2D*> live(std::string_view tag) const;
    void deliver(Collider2D& self, Collider2D& other, Hook hook);
    Contact* findContact(const Contact& c);

    Engine& mEngine;
    mutable std::vector<Ref<Collider2D>> mColliders; // creation order
    mutable bool mDirty = false;
    std::vector<Contact> mContacts;
};

} // namespace eng
