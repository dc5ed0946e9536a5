#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace eng {

/// An axis-aligned box in world units.
struct Bounds2D {
    Vec2 min, max;
    Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// A collider's shape placed in the world, as contacts and queries test it.
struct WorldShape {
    bool circle = false;
    Vec2 center;
    float radius = 0; // circles
    Bounds2D bounds;  // the box itself, or the square around the circle
    /// Touching edges count as overlapping.
    bool overlaps(const WorldShape& other) const;
    bool overlapsCircle(Vec2 center, float radius) const;
    bool overlapsBox(const Bounds2D& box) const;
};

namespace shapes {
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline bool boxCircle(const Bounds2D& box, Vec2 center, float radius) {
    const Vec2 nearest{std::clamp(center.x, box.min.x, box.max.x),
                       std::clamp(center.y, box.min.y, box.max.y)};
    const Vec2 d = center - nearest;
    return dot(d, d) <= radius * radius;
}
} // namespace shapes

// Inline: the broad phase tests every candidate pair with them.
inline bool WorldShape::overlapsCircle(Vec2 c, float r) const {
    if (circle) {
        const Vec2 d = center - c;
        const float sum = radius + r;
        return shapes::dot(d, d) <= sum * sum;
    }
    return shapes::boxCircle(bounds, c, r);
}

inline bool WorldShape::overlapsBox(const Bounds2D& b) const {
    if (circle) return shapes::boxCircle(b, center, radius);
    return bounds.min.x <= b.max.x && b.min.x <= bounds.max.x && bounds.min.y <= b.max.y &&
           b.min.y <= bounds.max.y;
}

inline bool WorldShape::overlaps(const WorldShape& o) const {
    return o.circle ? overlapsCircle(o.center, o.radius) : overlapsBox(o.bounds);
}

/// A 2D shape on a scene object, placed by the object's world position and lossy scale.
/// Contacts count between pairs where at least one side is a trigger and whose objects' layers
/// meet (see Physics2D::setLayersMeet); queries see every collider their layer mask lets through.
/// Shapes stay axis-aligned: a turn of the object moves the offset but does not turn a box.
class Collider2D : public Component {
public:
    enum class Shape { Box, Circle };

    Vec2 offset;
    bool isTrigger = false;

    virtual Shape shape() const = 0;
    /// The tag of the collider's object ("hero", "enemy", "Wall").
    bool compareTag(std::string_view tag) const;
    /// World centre of the shape.
    Vec2 worldCenter() const;
    virtual Bounds2D bounds() const = 0;
    WorldShape worldShape() const;
    virtual bool overlapPoint(Vec2 point) const = 0;
    /// Touching edges count as overlapping.
    bool overlaps(const Collider2D& other) const;
    /// Distance along a unit direction to the shape, 0 when `origin` lies inside; false on a miss.
    virtual bool intersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& distance,
                              Vec2& normal) const = 0;

    void awake() final;
    void onDisable() override;
    void onDestroy() final;

protected:
    explicit Collider2D(bool circle) : mCircle(circle) {}

private:
    friend class Physics2D;
    /// The shape's own measures: a box's size, or a circle's radius and 0.
    Vec2 measures() const;
    void placeShape(const SceneObject::Placement& at, Vec2 measured, WorldShape& into) const;
    /// The world shape as kept, worked out again first when what it came from changed; the
    /// broad phase reads it in place each step.
    const WorldShape& keptShape() const;
    void reshape(const SceneObject::Placement& at, std::uint64_t stamp, Vec2 measured) const;
    // Bit for bit, so that a change between 0 and -0 or to NaN is seen too.
    static bool sameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    unsigned mSwitchOffs = 0;    // counts disables, so a quick off and on still ends the old contacts
    std::uint32_t mContacts = 0; // listed contacts with this collider on either side
    // Index of contacts by collider: the first of this collider's contacts in the list, chained
    // through the contacts, valid for the step of that round.
    std::uint32_t mFirstContact = 0, mContactRound = 0;
    // The world shape last worked out, and what it was worked out from: the object's world stamp,
    // the offset and the measures. The fields are public, so they are compared, not told.
    mutable WorldShape mShape;
    mutable std::uint64_t mShapeStamp = 0; // 0: nothing kept
    mutable Vec2 mShapeOffset, mShapeMeasures;
    // Moves whenever the kept shape is worked out again, so a copy taken with it still holds while
    // it stands.
    mutable std::uint64_t mShapeVersion = 0;
    // What a crowd's step took of it, so that the next step knows whether its pairs can stand: the
    // step, and the shape version, layer and trigger it was taken with.
    std::uint64_t mTakenStep = 0;
    std::uint64_t mTakenVersion = 0;
    int mTakenLayer = 0;
    bool mTakenTrigger = false;
    unsigned mTakenOffs = 0;
    bool mPairsStand = false;      // taken this step as it was taken the step before
    std::uint32_t mProxyIndex = 0; // this step's
    const bool mCircle;
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};

    BoxCollider2D() : Collider2D(false) {}
    Shape shape() const override { return Shape::Box; }
    /// Size after the object's scale.
    Vec2 worldSize() const;
    Bounds2D bounds() const override;
    bool overlapPoint(Vec2 point) const override;
    bool intersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& distance,
                      Vec2& normal) const override;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;

    CircleCollider2D() : Collider2D(true) {}
    Shape shape() const override { return Shape::Circle; }
    /// Radius after the larger of the object's x and y scales.
    float worldRadius() const;
    Bounds2D bounds() const override;
    bool overlapPoint(Vec2 point) const override;
    bool intersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& distance,
                      Vec2& normal) const override;
};

inline Vec2 Collider2D::measures() const {
    if (mCircle) return {static_cast<const CircleCollider2D*>(this)->radius, 0};
    return static_cast<const BoxCollider2D*>(this)->size;
}

// Inline: every step reads every collider's shape, and most have not moved since.
inline const WorldShape& Collider2D::keptShape() const {
    // The placement is copied only when the shape is worked out again: most steps only compare.
    const SceneObject* o = gameObject();
    const std::uint64_t stamp = o->worldStamp();
    const Vec2 measured = measures();
    if (stamp != mShapeStamp || !sameBits(offset, mShapeOffset) || !sameBits(measured, mShapeMeasures))
        reshape(o->placement(), stamp, measured);
    return mShape;
}

} // namespace eng
