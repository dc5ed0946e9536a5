#include "engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider2D.h"
#include "engine/Engine.h"

namespace eng {

bool Physics2D::Contact::same(const Contact& o) const {
    return a.get() == o.a.get() && b.get() == o.b.get() && offsA == o.offsA && offsB == o.offsB;
}

const std::vector<Ref<Collider2D>>& Physics2D::colliders() const {
    if (mDirty) {
        mDirty = false;
        mColliders.clear();
        for (auto* c : mEngine.findAll<Collider2D>(true)) mColliders.emplace_back(c);
    } else {
        std::erase_if(mColliders, [](const Ref<Collider2D>& r) { return !r; });
    }
    return mColliders;
}

std::vector<Collider2D*> Physics2D::live(std::string_view tag) const {
    std::vector<Collider2D*> out;
    for (auto& r : colliders())
        if (r->isActiveAndEnabled() && (tag.empty() || r->gameObject()->compareTag(tag))) out.push_back(r.get());
    return out;
}

Physics2D::Contact* Physics2D::findContact(const Contact& c) {
    for (auto& k : mContacts)
        if (k.same(c)) return &k;
    return nullptr;
}

void Physics2D::deliver(Collider2D& self, Collider2D& other, Hook hook) {
    SceneObject* o = self.gameObject();
    if (!o || o->destroyed() || !o->activeInHierarchy()) return;
    const Ref<Collider2D> otherRef(&other);
    // Disabled components hear contacts too, so that a contact can switch them back on.
    std::vector<Ref<Component>> receivers;
    for (auto& c : o->components())
        if (!c->destroyed()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        if (!r || !otherRef) continue;
        switch (hook) {
        case Hook::Enter: r->onTriggerEnter2D(other); break;
        case Hook::Stay: r->onTriggerStay2D(other); break;
        case Hook::Exit: r->onTriggerExit2D(other); break;
        }
    }
}

void Physics2D::fixedStep() {
    const std::vector<Collider2D*> on = live({});
    std::vector<Contact> now;
    for (std::size_t i = 0; i < on.size(); ++i)
        for (std::size_t j = i + 1; j < on.size(); ++j) {
            Collider2D* a = on[i];
            Collider2D* b = on[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->gameObject() == b->gameObject() || !a->overlaps(*b)) continue;
            now.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), a->mSwitchOffs, b->mSwitchOffs, false});
        }

    std::vector<Contact> exits, enters, stays;
    for (auto& was : mContacts) {
        auto it = std::find_if(now.begin(), now.end(), [&](const Contact& c) { return c.same(was); });
        if (it == now.end()) {
            if (was.entered) exits.push_back(was);
        } else if (was.entered) {
            it->entered = true;
            stays.push_back(*it);
        }
    }
    for (auto& c : now)
        if (!c.entered) enters.push_back(c);
    mContacts = std::move(now);

    // A handler may destroy either side; a destroyed collider has already told the other side.
    for (auto& c : exits)
        if (c.a && c.b) {
            deliver(*c.a, *c.b, Hook::Exit);
            if (c.a && c.b) deliver(*c.b, *c.a, Hook::Exit);
        }
    for (auto& c : enters) {
        Contact* k = findContact(c);
        if (!k || !c.a || !c.b) continue;
        k->entered = true;
        deliver(*c.a, *c.b, Hook::Enter);
        if (c.a && c.b) deliver(*c.b, *c.a, Hook::Enter);
    }
    for (auto& c : stays) {
        if (!findContact(c) || !c.a || !c.b) continue;
        deliver(*c.a, *c.b, Hook::Stay);
        if (c.a && c.b) deliver(*c.b, *c.a, Hook::Stay);
    }
}

void Physics2D::colliderGone(Collider2D& collider) {
    std::vector<Ref<Collider2D>> others;
    std::erase_if(mContacts, [&](const Contact& c) {
        const bool a = c.a.rawUnchecked() == &collider, b = c.b.rawUnchecked() == &collider;
        if (!a && !b) return false;
        if (c.entered) others.push_back(a ? c.b : c.a);
        return true;
    });
    if (mEngine.shuttingDown()) return;
    for (auto& o : others)
        if (o) deliver(*o, collider, Hook::Exit);
}

bool Physics2D::touching(const Collider2D& a, const Collider2D& b) const {
    for (auto& c : mContacts)
        if (c.entered && ((c.a.get() == &a && c.b.get() == &b) || (c.a.get() == &b && c.b.get() == &a))) return true;
    return false;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 point, std::string_view tag) const {
    std::vector<Collider2D*> out;
    for (auto* c : live(tag))
        if (c->overlapPoint(point)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
        return a->gameObject()->position().z < b->gameObject()->position().z;
    });
    return out;
}

Collider2D* Physics2D::overlapPoint(Vec2 point, std::string_view tag) const {
    auto all = overlapPointAll(point, tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float maxDistance,
                                                std::string_view tag) const {
    const float length = direction.length();
    const Vec2 unit = length > 0 ? direction * (1.0f / length) : Vec2{};
    std::vector<RaycastHit2D> out;
    for (auto* c : live(tag)) {
        float distance = 0;
        Vec2 normal;
        if (!c->intersectRay(origin, unit, std::max(0.0f, maxDistance), distance, normal)) continue;
        out.push_back({c, origin + unit * distance, normal, distance});
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->gameObject()->position().z < b.collider->gameObject()->position().z;
    });
    return out;
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float maxDistance, std::string_view tag) const {
    auto all = raycastAll(origin, direction, maxDistance, tag);
    return all.empty() ? RaycastHit2D{} : all.front();
}

} // namespace eng
