/*
 * Places box and circle colliders in the world and answers overlap, point and ray tests on them. A
 * collider adds itself to physics on awake and is taken out on destroy. overlaps() and
 * worldShape() read a kept shape, worked out again when the object's placement, the offset or the
 * measures change; bounds, point and ray tests compute from the object's transform at each call.
 * Both paths follow the same scale rules, so a change to one must be matched in the other.
 */
#include "engine/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Physics2D.h"

namespace eng {

using shapes::dot;

void Collider2D::awake() {
    engine().physics().colliderAdded(*this);
}

void Collider2D::onDisable() {
    ++mSwitchOffs;
}

bool Collider2D::compareTag(std::string_view tag) const {
    return gameObject()->compareTag(tag);
}

void Collider2D::onDestroy() {
    engine().physics().colliderGone(*this);
}

namespace {
// Scales the offset, then turns it, then adds the position; another order would give a different
// centre under uneven scale. Offset (1, 0) with scale (2, 1) and angle 90 becomes (2, 0), then (0,
// 2). A zero offset skips the trigonometry.
inline Vec2 centerAt(const SceneObject::Placement& at, Vec2 offset) {
    if (offset == Vec2{}) return at.position.xy();
    Vec2 local{offset.x * at.scale.x, offset.y * at.scale.y};
    if (at.angle != 0) {
        const double r = double(at.angle) * 3.14159265358979323846 / 180.0;
        const float c = float(std::cos(r)), s = float(std::sin(r));
        local = {local.x * c - local.y * s, local.x * s + local.y * c};
    }
    return at.position.xy() + local;
}
} // namespace

Vec2 Collider2D::worldCenter() const {
    return centerAt(gameObject()->placement(), offset);
}

WorldShape Collider2D::worldShape() const {
    return keptShape();
}

// The stamp, offset and measures saved here are what keptShape() compares next time, so they must
// be the very values the shape was built from.
void Collider2D::reshape(const SceneObject::Placement& at, std::uint64_t stamp, Vec2 measured) const {
    placeShape(at, measured, mShape);
    mShapeStamp = stamp;
    mShapeOffset = offset;
    mShapeMeasures = measured;
    ++mShapeVersion;
}

// Written in place: every step works out again the shapes of the colliders that moved.
void Collider2D::placeShape(const SceneObject::Placement& at, Vec2 measured, WorldShape& w) const {
    const Vec3 s = at.scale;
    w.circle = mCircle;
    const Vec2 center = centerAt(at, offset);
    if (mCircle) {
        // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 with
        // scale (2, -3) gives 1.5. The absolute values keep a mirrored object's radius from going
        // negative.
        const float r = std::abs(measured.x) * std::max(std::abs(s.x), std::abs(s.y));
        w.center = center;
        w.radius = r;
        w.bounds = {{center.x - r, center.y - r}, {center.x + r, center.y + r}};
    } else {
        const Vec2 half = Vec2{std::abs(measured.x * s.x), std::abs(measured.y * s.y)} * 0.5f;
        w.radius = 0;
        w.bounds = {center - half, center + half};
        w.center = w.bounds.center();
    }
}

// Compares the two shapes alone: layers, triggers and the enabled state play no part.
bool Collider2D::overlaps(const Collider2D& other) const {
    return worldShape().overlaps(other.worldShape());
}

// ---- box ----

Vec2 BoxCollider2D::worldSize() const {
    const Vec3 s = gameObject()->lossyScale();
    return {std::abs(size.x * s.x), std::abs(size.y * s.y)};
}

Bounds2D BoxCollider2D::bounds() const {
    const Vec2 c = worldCenter();
    const Vec2 half = worldSize() * 0.5f;
    return {c - half, c + half};
}

bool BoxCollider2D::overlapPoint(Vec2 point) const {
    return bounds().contains(point);
}

// Clips the ray against the box's x and y extents in turn, keeping the span [enter, leave] that
// lies within both. For a box from (0, 0) to (2, 2), origin (-3, 1) and direction (1, 0), x gives
// 3 to 5 and y sets no limit, so the distance is 3 and the normal (-1, 0). The outputs are written
// only on a hit.
bool BoxCollider2D::intersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& distance,
                                 Vec2& normal) const {
    const Bounds2D b = bounds();
    if (b.contains(origin)) {
        distance = 0;
        normal = direction * -1.0f;
        return true;
    }
    float enter = 0, leave = maxDistance;
    Vec2 n;
    const float o[2] = {origin.x, origin.y}, d[2] = {direction.x, direction.y};
    const float lo[2] = {b.min.x, b.min.y}, hi[2] = {b.max.x, b.max.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this axis's edges never crosses them, and dividing by zero must be
        // avoided: it misses unless it already runs between them.
        if (d[axis] == 0) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        // The normal belongs to the edge entered last. On an exact corner hit the strict
        // comparison keeps the x edge.
        if (t1 > enter) {
            enter = t1;
            n = axis == 0 ? Vec2{d[0] > 0 ? -1.0f : 1.0f, 0} : Vec2{0, d[1] > 0 ? -1.0f : 1.0f};
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (n == Vec2{}) return false; // the zero direction from outside
    distance = enter;
    normal = n;
    return true;
}

// ---- circle ----

float CircleCollider2D::worldRadius() const {
    const Vec3 s = gameObject()->lossyScale();
    return std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y));
}

Bounds2D CircleCollider2D::bounds() const {
    const Vec2 c = worldCenter();
    const float r = worldRadius();
    return {{c.x - r, c.y - r}, {c.x + r, c.y + r}};
}

bool CircleCollider2D::overlapPoint(Vec2 point) const {
    const Vec2 d = point - worldCenter();
    const float r = worldRadius();
    return dot(d, d) <= r * r;
}

// Solves t * t + 2 * b * t + inside = 0 for the nearer root, which holds only for a unit
// direction. From (0, 0) along (1, 0) to a circle at (5, 0) of radius 1, inside is 24, b is -5 and
// disc is 1, so t is 4.
bool CircleCollider2D::intersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& distance,
                                    Vec2& normal) const {
    const Vec2 c = worldCenter();
    const float r = worldRadius();
    const Vec2 m = origin - c;
    const float inside = dot(m, m) - r * r;
    if (inside <= 0) {
        distance = 0;
        normal = direction * -1.0f;
        return true;
    }
    const float b = dot(m, direction);
    if (b >= 0) return false; // outside and pointing away (or no direction)
    const float disc = b * b - inside;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = t;
    const Vec2 p = origin + direction * t;
    // A circle of radius 0 can still be hit dead on; it has no outward direction, so the reversed
    // ray stands in and the division by zero is avoided.
    normal = r > 0 ? (p - c) * (1.0f / r) : direction * -1.0f;
    return true;
}

} // namespace eng
