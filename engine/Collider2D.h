#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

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

private:
    friend class Physics2D;
    unsigned mSwitchOffs = 0;    // counts disables, so a quick off and on still ends the old contacts
    std::uint32_t mContacts = 0; // listed contacts with this collider on either side
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};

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

    Shape shape() const override { return Shape::Circle; }
    /// Radius after the larger of the object's x and y scales.
    float worldRadius() const;
    Bounds2D bounds() const override;
    bool overlapPoint(Vec2 point) const override;
    bool intersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& distance,
                      Vec2& normal) const override;
};

} // namespace eng
