#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"

using namespace eng;

namespace {

using Log = std::vector<std::string>;

/// Writes "object:enter:other" and the like for every contact its object hears.
class ContactLog : public Component {
public:
    explicit ContactLog(Log* log) : mLog(log) {}
    void onTriggerEnter2D(Collider2D& other) override { note("enter", other); }
    void onTriggerStay2D(Collider2D& other) override { note("stay", other); }
    void onTriggerExit2D(Collider2D& other) override { note("exit", other); }

private:
    void note(const char* what, Collider2D& other) {
        mLog->push_back(gameObject()->name() + ":" + what + ":" + other.gameObject()->name());
    }
    Log* mLog;
};

/// An engine stepped one fixed step per frame, with helpers to place colliders.
struct World {
    Log log; // outlives the engine
    Engine engine;
    Physics2D& physics = engine.physics();

    World() { engine.time().fixedDeltaTime = 0.02f; }
    void fixedSteps(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.step(0.02f);
    }
    SceneObject* object(const std::string& name, Vec2 at, const std::string& tag = "Untagged") {
        auto* o = engine.createObject(name);
        o->setLocalPosition({at.x, at.y, 0});
        o->setTag(tag);
        o->addComponent<ContactLog>(&log);
        return o;
    }
    BoxCollider2D* box(const std::string& name, Vec2 at, Vec2 size = {1, 1}, bool trigger = true) {
        auto* c = object(name, at)->addComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    CircleCollider2D* circle(const std::string& name, Vec2 at, float radius = 0.5f, bool trigger = true) {
        auto* c = object(name, at)->addComponent<CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
};

} // namespace

TEST(Physics2D, ContactEntersStaysAndExitsOnBothSides) {
    World w;
    auto* hero = w.box("hero", {0, 0});
    auto* enemy = w.circle("enemy", {5, 0});
    w.fixedSteps();
    EXPECT_TRUE(w.take().empty());

    enemy->gameObject()->setLocalPosition({0.9f, 0, 0});
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"hero:enter:enemy", "enemy:enter:hero"}));
    EXPECT_TRUE(w.physics.touching(*hero, *enemy));
    w.fixedSteps(2);
    EXPECT_EQ(w.take(), (Log{"hero:stay:enemy", "enemy:stay:hero", "hero:stay:enemy", "enemy:stay:hero"}));

    enemy->gameObject()->setLocalPosition({1.1f, 0, 0});
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"hero:exit:enemy", "enemy:exit:hero"}));
    EXPECT_FALSE(w.physics.touching(*hero, *enemy));
}

TEST(Physics2D, ExitsComeBeforeEntersBeforeStays) {
    World w;
    w.box("a", {0, 0});
    w.box("b", {0.5f, 0}); // stays with a
    auto* c = w.box("c", {10, 0});
    auto* d = w.box("d", {10.5f, 0}); // leaves c
    w.box("e", {20, 0});
    auto* f = w.box("f", {30, 0}); // arrives at e
    w.fixedSteps();
    w.take();
    d->gameObject()->setLocalPosition({12, 0, 0});
    f->gameObject()->setLocalPosition({20.5f, 0, 0});
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"c:exit:d", "d:exit:c", "e:enter:f", "f:enter:e", "a:stay:b", "b:stay:a"}));
    (void)c;
}

TEST(Physics2D, SwitchedOffAndOnGivesExitThenEnter) {
    struct Case {
        const char* name;
        void (*off)(Collider2D&);
        void (*on)(Collider2D&);
        Log exitHeard; // the switched side hears nothing while its object is off
    };
    const Case cases[] = {
        {"collider disabled",
         [](Collider2D& c) { c.setEnabled(false); },
         [](Collider2D& c) { c.setEnabled(true); },
         {"hero:exit:enemy", "enemy:exit:hero"}},
        {"object deactivated",
         [](Collider2D& c) { c.gameObject()->setActive(false); },
         [](Collider2D& c) { c.gameObject()->setActive(true); },
         {"hero:exit:enemy"}},
    };
    for (const Case& k : cases) {
        World w;
        w.box("hero", {0, 0});
        auto* enemy = w.box("enemy", {0.5f, 0});
        w.fixedSteps();
        ASSERT_EQ(w.take().size(), 2u) << k.name;

        k.off(*enemy);
        EXPECT_TRUE(w.take().empty()) << k.name << ": the exit waits for the fixed step";
        w.fixedSteps();
        EXPECT_EQ(w.take(), k.exitHeard) << k.name;
        w.fixedSteps(2);
        EXPECT_TRUE(w.take().empty()) << k.name;
        k.on(*enemy);
        w.fixedSteps();
        EXPECT_EQ(w.take(), (Log{"hero:enter:enemy", "enemy:enter:hero"})) << k.name;

        // Off and on again between two fixed steps still ends the old contact.
        k.off(*enemy);
        k.on(*enemy);
        w.fixedSteps();
        EXPECT_EQ(w.take(),
                  (Log{"hero:exit:enemy", "enemy:exit:hero", "hero:enter:enemy", "enemy:enter:hero"}))
            << k.name;
    }
}

TEST(Physics2D, DestroyEndsContactsAtOnceForTheSideStillAlive) {
    struct Case {
        const char* name;
        bool wholeObject;
    };
    for (Case k : {Case{"object", true}, Case{"collider only", false}}) {
        World w;
        auto* hero = w.box("hero", {0, 0});
        auto* enemy = w.circle("enemy", {0.5f, 0});
        w.box("other", {-0.8f, 0}); // touches the hero only
        w.fixedSteps();
        w.take();

        if (k.wholeObject)
            w.engine.destroy(enemy->gameObject());
        else
            w.engine.destroy(enemy);
        EXPECT_EQ(w.take(), (Log{"hero:exit:enemy"})) << k.name;
        EXPECT_FALSE(w.physics.touching(*hero, *enemy)) << k.name;
        w.fixedSteps(3);
        EXPECT_EQ(w.take(), (Log{"hero:stay:other", "other:stay:hero", "hero:stay:other", "other:stay:hero",
                                 "hero:stay:other", "other:stay:hero"}))
            << k.name;
    }
}

TEST(Physics2D, HandlerThatDestroysTheOtherSideIsSafe) {
    World w;
    auto* wall = w.box("wall", {0, 0});
    auto* arrow = w.circle("arrow", {5, 0});
    struct Breaker : Component {
        void onTriggerEnter2D(Collider2D& other) override { engine().destroy(other.gameObject()); }
    };
    wall->gameObject()->addComponent<Breaker>();
    arrow->gameObject()->setLocalPosition({0.5f, 0, 0});
    w.fixedSteps();
    // The wall's own log heard the enter before the breaker ran; the arrow went before hearing it.
    EXPECT_EQ(w.take(), (Log{"wall:enter:arrow", "wall:exit:arrow"}));
    w.fixedSteps(2);
    EXPECT_TRUE(w.take().empty());
}

TEST(Physics2D, ColliderDestroyedBeforeItsEnterWentOutGivesNoExit) {
    World w;
    auto* first = w.box("first", {0, 0});
    auto* second = w.box("second", {10, 0});
    auto* visitor = w.box("visitor", {0.5f, 0});
    auto* doomed = w.box("doomed", {10.5f, 0});
    struct Killer : Component {
        Ref<SceneObject> victim;
        void onTriggerEnter2D(Collider2D&) override { engine().destroy(victim.get()); }
    };
    first->gameObject()->addComponent<Killer>()->victim = doomed->gameObject()->ref();
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"first:enter:visitor", "visitor:enter:first"}));
    (void)second;
    (void)visitor;
}

TEST(Physics2D, OnlyPairsWithATriggerTouch) {
    World w;
    w.box("a", {0, 0}, {1, 1}, false);
    w.box("b", {0.5f, 0}, {1, 1}, false);
    w.circle("c", {20, 0}, 0.5f, false);
    w.circle("d", {20.5f, 0}, 0.5f, true);
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"c:enter:d", "d:enter:c"}));
}

TEST(Physics2D, ShapesFollowWorldPositionScaleAndOffset) {
    struct Case {
        const char* name;
        Vec3 scale;
        Vec2 offset;
        float otherX;
        bool touching;
    };
    // A unit box at the origin against a radius 0.5 circle.
    for (Case k :
         {Case{"plain, just apart", {1, 1, 1}, {}, 1.01f, false},
          Case{"edges touching", {1, 1, 1}, {}, 1.0f, true}, Case{"scaled up", {3, 1, 1}, {}, 1.9f, true},
          Case{"mirrored scale", {-3, 1, 1}, {}, -1.9f, true},
          Case{"offset scaled", {2, 2, 1}, {1, 0}, 3.4f, true},
          Case{"offset away", {1, 1, 1}, {-2, 0}, 0.9f, false}}) {
        World w;
        auto* parent = w.engine.createObject("parent");
        parent->setLocalScale(k.scale);
        auto* boxObject = w.engine.createObject("box", parent);
        auto* box = boxObject->addComponent<BoxCollider2D>();
        box->offset = k.offset;
        box->isTrigger = true;
        auto* circle = w.circle("circle", {k.otherX, 0});
        w.fixedSteps();
        EXPECT_EQ(w.physics.touching(*box, *circle), k.touching) << k.name;
    }
    World w;
    auto* grown = w.circle("grown", {0, 0});
    grown->gameObject()->setLocalScale({1, 4, 1}); // the larger of x and y scales the radius
    auto* small = w.circle("small", {0, 2.4f});
    w.fixedSteps();
    EXPECT_TRUE(w.physics.touching(*grown, *small));
}

TEST(Physics2D, PointQueryFindsCollidersUnderThePoint) {
    World w;
    auto* back = w.box("back", {0, 0}, {10, 10});
    back->gameObject()->setLocalPosition({0, 0, 5});
    auto* hero = w.circle("hero", {1, 1});
    hero->gameObject()->setTag("hero");
    auto* off = w.box("off", {1, 1});
    off->setEnabled(false);
    auto* hidden = w.box("hidden", {1, 1});
    hidden->gameObject()->setActive(false);

    EXPECT_EQ(w.physics.overlapPointAll({1.2f, 1.2f}), (std::vector<Collider2D*>{hero, back}));
    EXPECT_EQ(w.physics.overlapPoint({1.2f, 1.2f}, "hero"), hero);
    EXPECT_EQ(w.physics.overlapPoint({4, -4}, "hero"), nullptr);
    EXPECT_EQ(w.physics.overlapPoint({4, -4}), back);
    EXPECT_EQ(w.physics.overlapPoint({6, 0}), nullptr);
}

TEST(Physics2D, RayCastFindsTheFirstHitAndAllHitsInOrder) {
    World w;
    auto* near = w.box("near", {3, 0}, {1, 2});
    auto* far = w.circle("far", {8, 0}, 1.0f);
    auto* aside = w.box("aside", {5, 5});
    far->gameObject()->setTag("enemy");

    EXPECT_TRUE(far->compareTag("enemy"));
    auto hit = w.physics.raycast({0, 0}, {2, 0}); // any length of direction
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    EXPECT_EQ(hit.point, (Vec2{2.5f, 0}));
    EXPECT_EQ(hit.normal, (Vec2{-1, 0}));

    auto all = w.physics.raycastAll({0, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_FLOAT_EQ(all[1].distance, 7.0f);
    EXPECT_EQ(all[1].normal, (Vec2{-1, 0}));

    EXPECT_EQ(w.physics.raycast({0, 0}, {1, 0}, 2.0f).collider, nullptr);
    EXPECT_EQ(w.physics.raycast({0, 0}, {1, 0}, 10.0f, "enemy").collider, far);
    EXPECT_EQ(w.physics.raycast({10, 0}, {1, 0}).collider, nullptr); // pointing away
    EXPECT_EQ(w.physics.raycast({5, 0}, {0, 1}).collider, aside);
    (void)aside;
}

TEST(Physics2D, RayFromInsideOrWithoutDirectionIsATap) {
    World w;
    auto* hero = w.circle("hero", {2, 2}, 0.5f);
    auto inside = w.physics.raycast({2.1f, 2.1f}, {1, 0});
    EXPECT_EQ(inside.collider, hero);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(w.physics.raycast({2.1f, 1.8f}, {}).collider, hero);
    EXPECT_EQ(w.physics.raycast({0, 2}, {}).collider, nullptr);
    hero->setEnabled(false);
    EXPECT_EQ(w.physics.raycast({2.1f, 2.1f}, {}).collider, nullptr);
}

TEST(Physics2D, MovingAParentMovesItsChildrensContacts) {
    World w;
    auto* target = w.circle("target", {10, 0});
    auto* squad = w.engine.createObject("squad");
    auto* unit = w.engine.createObject("unit", w.engine.createObject("row", squad));
    unit->setLocalPosition({1, 0, 0});
    unit->addComponent<ContactLog>(&w.log);
    auto* shape = unit->addComponent<CircleCollider2D>();
    shape->isTrigger = true;
    w.fixedSteps();
    EXPECT_TRUE(w.take().empty());

    squad->setLocalPosition({8.5f, 0, 0}); // the unit now sits at 9.5, touching the target
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"target:enter:unit", "unit:enter:target"}));
    squad->setLocalPosition({0, 0, 0});
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"target:exit:unit", "unit:exit:target"}));

    squad->setLocalPosition({4.5f, 0, 0});
    squad->setLocalScale({2, 2, 1}); // the unit goes to 6.5 with radius 1, the target's edge is at 9.5
    w.fixedSteps();
    EXPECT_TRUE(w.take().empty());
    squad->setLocalScale({5, 5, 1}); // unit at 9.5 with radius 2.5
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"target:enter:unit", "unit:enter:target"}));
    EXPECT_TRUE(w.physics.touching(*shape, *target));
}

TEST(Physics2D, LayersThatDoNotMeetNeverTouch) {
    World w;
    auto* hero = w.circle("hero", {0, 0});
    auto* shot = w.circle("shot", {0.5f, 0});
    auto* wall = w.box("wall", {-0.5f, 0});
    hero->gameObject()->layer = 1;
    shot->gameObject()->layer = 2;
    wall->gameObject()->layer = 3;
    EXPECT_TRUE(w.physics.layersMeet(1, 2));
    w.fixedSteps();
    EXPECT_EQ(w.take().size(), 6u); // every layer meets every layer unless told

    w.physics.setLayersMeet(2, 1, false); // a hero's own shots pass through heroes
    EXPECT_FALSE(w.physics.layersMeet(1, 2));
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"hero:exit:shot", "shot:exit:hero", "hero:stay:wall", "wall:stay:hero",
                             "shot:stay:wall", "wall:stay:shot"}));
    EXPECT_FALSE(w.physics.touching(*hero, *shot));
    EXPECT_TRUE(w.physics.touching(*shot, *wall));

    // Queries filter by a mask of layers of their own.
    EXPECT_EQ(w.physics.overlapPointAll({0, 0}, {}, 1u << 2).size(), 1u);
    EXPECT_EQ(w.physics.overlapPointAll({0, 0}, {}, (1u << 1) | (1u << 3)).size(), 2u);
    EXPECT_EQ(w.physics.overlapPoint({0, 0}, {}, 0), nullptr);
    EXPECT_EQ(w.physics.raycast({-5, 0}, {1, 0}, 100, {}, 1u << 2).collider, shot);
}

TEST(Physics2D, CircleAndBoxQueriesIncludeTheirEdges) {
    World w;
    auto* box = w.box("box", {0, 0}, {2, 2}); // x and y from -1 to 1
    auto* circle = w.circle("circle", {0, 5}, 1);
    w.object("plain", {100, 100});
    struct Case {
        const char* name;
        std::vector<Collider2D*> (*query)(Physics2D&);
        std::vector<Collider2D*> expected;
    };
    const std::vector<Case> cases = {
        {"circle touching the box edge",
         [](Physics2D& p) {
             return p.overlapCircleAll({3, 0}, 2);
         },
         {box}},
        {"circle short of the box edge",
         [](Physics2D& p) {
             return p.overlapCircleAll({3, 0}, 1.99f);
         },
         {}},
        {"circle touching the box corner",
         [](Physics2D& p) {
             return p.overlapCircleAll({4, 5}, 5);
         },
         {box, circle}},
        {"circle touching the circle",
         [](Physics2D& p) {
             return p.overlapCircleAll({0, 7}, 1);
         },
         {circle}},
        {"circle short of the circle",
         [](Physics2D& p) {
             return p.overlapCircleAll({0, 7}, 0.99f);
         },
         {}},
        {"circle of no radius inside",
         [](Physics2D& p) {
             return p.overlapCircleAll({0.5f, 0.5f}, 0);
         },
         {box}},
        {"box touching the box edge",
         [](Physics2D& p) {
             return p.overlapBoxAll({2.5f, 0}, {3, 1});
         },
         {box}},
        {"box short of the box edge",
         [](Physics2D& p) {
             return p.overlapBoxAll({2.5f, 0}, {2.75f, 1});
         },
         {}},
        {"box touching the circle",
         [](Physics2D& p) {
             return p.overlapBoxAll({0, 7}, {1, 2});
         },
         {circle}},
        {"box short of the circle",
         [](Physics2D& p) {
             return p.overlapBoxAll({0, 7}, {1, 1.5f});
         },
         {}},
        {"box across both, creation order",
         [](Physics2D& p) {
             return p.overlapBoxAll({0, 2}, {1, 8});
         },
         {box, circle}},
        {"tag filter",
         [](Physics2D& p) {
             return p.overlapBoxAll({0, 2}, {1, 8}, "nothing");
         },
         {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.query(w.physics), k.expected) << k.name;
    EXPECT_EQ(w.physics.overlapCircle({0, 7}, 1), circle);
    EXPECT_EQ(w.physics.overlapBox({0, 2}, {1, 8}), box);
    box->setEnabled(false);
    EXPECT_EQ(w.physics.overlapBox({0, 2}, {1, 8}), circle) << "switched off colliders are not found";
}

// The broad phase must find exactly the pairs that testing every pair finds, for colliders of
// any size (a screen-wide one included), in any hierarchy, as they move, on several layers; on a
// small field, which is tested pair by pair, and on a crowded one, which goes through the grid.
TEST(Physics2D, BroadPhaseFindsExactlyThePairsEveryPairTestFinds) {
    for (const auto& [count, spread] : {std::pair{30, 5.0f}, std::pair{240, 20.0f}}) {
        SCOPED_TRACE(count);
        World w;
        Random random(7);
        std::vector<SceneObject*> groups;
        for (int g = 0; g < 6; ++g)
            groups.push_back(w.engine.createObject("group" + std::to_string(g)));
        std::vector<Collider2D*> all;
        for (int i = 0; i < count; ++i) {
            SceneObject* parent = random.range(0, 3) == 0 ? nullptr : groups[std::size_t(random.range(0, 6))];
            auto* o = w.engine.createObject("c" + std::to_string(i), parent);
            o->setLocalPosition({random.range(-spread, spread), random.range(-spread, spread), 0});
            o->layer = random.range(0, 3);
            const bool trigger = random.range(0, 4) != 0;
            const float size = i == 17 ? 60.0f : random.range(0.0f, 3.0f);
            if (random.range(0, 2) == 0) {
                auto* b = o->addComponent<BoxCollider2D>();
                b->size = {size, random.range(0.0f, 3.0f)};
                b->isTrigger = trigger;
                all.push_back(b);
            } else {
                auto* c = o->addComponent<CircleCollider2D>();
                c->radius = size / 2;
                c->isTrigger = trigger;
                all.push_back(c);
            }
            if (i % 5 == 0) { // a second shape on the same object never touches the first
                auto* c = o->addComponent<CircleCollider2D>();
                c->isTrigger = true;
                all.push_back(c);
            }
        }
        w.physics.setLayersMeet(0, 2, false);
        w.physics.setLayersMeet(1, 1, false);
        for (int round = 0; round < 6; ++round) {
            w.fixedSteps();
            int pairs = 0;
            for (std::size_t i = 0; i < all.size(); ++i)
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    const Collider2D& a = *all[i];
                    const Collider2D& b = *all[j];
                    const bool expected =
                        (a.isTrigger || b.isTrigger) && a.gameObject() != b.gameObject() &&
                        w.physics.layersMeet(a.gameObject()->layer, b.gameObject()->layer) && a.overlaps(b);
                    pairs += expected;
                    ASSERT_EQ(w.physics.touching(a, b), expected)
                        << "round " << round << ": " << a.gameObject()->name() << " and "
                        << b.gameObject()->name();
                }
            EXPECT_GT(pairs, count / 12) << "the field is meant to be crowded";
            for (auto* g : groups)
                g->setLocalPosition({random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f), 0});
            for (int k = 0; k < count / 6; ++k) {
                auto* o = all[std::size_t(random.range(0, int(all.size())))]->gameObject();
                o->setLocalPosition({random.range(-spread, spread), random.range(-spread, spread), 0});
            }
            w.take();
        }
    }
}

TEST(Physics2D, EntersComeInCreationOrderOfThePairs) {
    World w;
    // Created in an order unlike their places along x.
    w.box("c", {2, 0});
    w.box("a", {0, 0});
    w.box("b", {1, 0});
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"c:enter:b", "b:enter:c", "a:enter:b", "b:enter:a"}));
}

namespace {
/// Hears enters and exits only.
class EnterOnly : public Component {
public:
    explicit EnterOnly(Log* log) : mLog(log) {}
    void onTriggerEnter2D(Collider2D&) override { mLog->push_back(gameObject()->name() + ":only-enter"); }
    void onTriggerExit2D(Collider2D&) override { mLog->push_back(gameObject()->name() + ":only-exit"); }

private:
    Log* mLog;
};
/// Takes its stays from its base.
class InheritedLog : public ContactLog {
public:
    using ContactLog::ContactLog;
};
} // namespace

TEST(Physics2D, StaysReachTheComponentsThatListenForThemThroughABaseToo) {
    World w;
    auto* a = w.engine.createObject("a");
    a->addComponent<EnterOnly>(&w.log);
    a->addComponent<BoxCollider2D>()->isTrigger = true;
    auto* b = w.engine.createObject("b");
    b->addComponent<InheritedLog>(&w.log);
    b->addComponent<BoxCollider2D>()->isTrigger = true;
    w.fixedSteps(2);
    EXPECT_EQ(w.take(), (Log{"a:only-enter", "b:enter:a", "b:stay:a"}));
    b->setLocalPosition({5, 0, 0});
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"a:only-exit", "b:exit:a"}));
}

TEST(Physics2D, ACrowdOnALayerThatDoesNotMeetItselfTouchesOnlyTheOthers) {
    World w;
    constexpr int kCrowd = 40, kEnemies = 8;
    w.physics.setLayersMeet(kEnemies, kEnemies, false);
    for (int i = 0; i < kCrowd; ++i) // all on one spot, and a few shapes of two cells
        w.box("enemy" + std::to_string(i), {0.01f * float(i), 0}, {i % 3 == 0 ? 1.9f : 1.0f, 1})
            ->gameObject()
            ->layer = kEnemies;
    w.circle("hero", {0.2f, 0});
    w.fixedSteps(2);
    const Log log = w.take();
    int heroEnters = 0, heroStays = 0;
    for (const auto& line : log) {
        if (line.rfind("enemy", 0) == 0) {
            EXPECT_TRUE(line.ends_with(":hero")) << line; // never another enemy
        }
        heroEnters += line.rfind("hero:enter:", 0) == 0;
        heroStays += line.rfind("hero:stay:", 0) == 0;
    }
    EXPECT_EQ(heroEnters, kCrowd);
    EXPECT_EQ(heroStays, kCrowd);
    EXPECT_EQ(log.size(), 4u * kCrowd);
}

TEST(Physics2D, DestroyInTheMiddleOfTheListEndsItsContactsOnBothSidesAndKeepsTheRest) {
    World w;
    auto* a = w.box("a", {0, 0});
    auto* b = w.box("b", {0.6f, 0});     // touches a
    auto* mid = w.box("mid", {1.2f, 0}); // touches b (created before it) and c (after it)
    auto* c = w.box("c", {1.8f, 0});     // touches d too
    auto* d = w.box("d", {2.4f, 0.6f});  // touches c only
    auto* far1 = w.box("far1", {10, 0});
    auto* far2 = w.box("far2", {10.5f, 0});
    w.fixedSteps();
    ASSERT_TRUE(w.physics.touching(*b, *mid));
    ASSERT_TRUE(w.physics.touching(*mid, *c));
    ASSERT_FALSE(w.physics.touching(*mid, *d));
    w.take();

    w.engine.destroy(mid);
    EXPECT_EQ(w.take(), (Log{"b:exit:mid", "c:exit:mid"}));
    EXPECT_TRUE(w.physics.touching(*a, *b));
    EXPECT_TRUE(w.physics.touching(*c, *d));
    EXPECT_TRUE(w.physics.touching(*far1, *far2));
    w.fixedSteps();
    const Log log = w.take();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.find("mid") != s.npos; }),
        0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.find(":stay:") != s.npos; }),
              6);
}

namespace {
// The shape worked out afresh from the object's world placement, as a collider is meant to have
// it, without anything kept from an earlier step.
WorldShape freshShape(const Collider2D& c) {
    const SceneObject* o = c.gameObject();
    const Vec3 p = o->position(), s = o->lossyScale();
    const float turn = o->worldAngle();
    Vec2 local{c.offset.x * s.x, c.offset.y * s.y};
    if (c.offset == Vec2{}) local = {};
    if (turn != 0 && c.offset != Vec2{}) {
        const double r = double(turn) * 3.14159265358979323846 / 180.0;
        const float cs = float(std::cos(r)), sn = float(std::sin(r));
        local = {local.x * cs - local.y * sn, local.x * sn + local.y * cs};
    }
    WorldShape w;
    w.center = Vec2{p.x, p.y} + local;
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) {
        w.circle = true;
        w.radius = std::abs(circle->radius) * std::max(std::abs(s.x), std::abs(s.y));
        w.bounds = {{w.center.x - w.radius, w.center.y - w.radius},
                    {w.center.x + w.radius, w.center.y + w.radius}};
    } else {
        const auto& box = static_cast<const BoxCollider2D&>(c);
        const Vec2 half = Vec2{std::abs(box.size.x * s.x), std::abs(box.size.y * s.y)} * 0.5f;
        w.bounds = {w.center - half, w.center + half};
        w.center = w.bounds.center();
    }
    return w;
}
} // namespace

// Shapes are kept between steps while their object stands still; every kind of change made
// between steps through the public fields must still be seen at the next step: a parent moved,
// scaled or turned in place, a collider resized or its offset moved, switched off and on, its
// object deactivated, moved to another parent or destroyed, on a small field and a crowded one.
TEST(Physics2D, KeptShapesSeeEveryChangeMadeBetweenSteps) {
    for (const int count : {24, 160}) {
        SCOPED_TRACE(count);
        World w;
        Random random(11);
        std::vector<SceneObject*> groups;
        for (int g = 0; g < 5; ++g)
            groups.push_back(w.engine.createObject("group" + std::to_string(g)));
        std::vector<Collider2D*> all;
        const float spread = count < 50 ? 3.0f : 9.0f;
        for (int i = 0; i < count; ++i) {
            auto* o = w.engine.createObject("c" + std::to_string(i), groups[std::size_t(i % 5)]);
            o->setLocalPosition({random.range(-spread, spread), random.range(-spread, spread), 0});
            Collider2D* c = nullptr;
            if (i % 2) {
                auto* b = o->addComponent<BoxCollider2D>();
                b->size = {random.range(0.2f, 2.0f), random.range(0.2f, 2.0f)};
                c = b;
            } else {
                auto* r = o->addComponent<CircleCollider2D>();
                r->radius = random.range(0.1f, 1.0f);
                c = r;
            }
            c->isTrigger = true;
            c->offset = i % 3 == 0 ? Vec2{0.3f, -0.2f} : Vec2{};
            all.push_back(c);
        }
        int changes = 0;
        for (int round = 0; round < 12; ++round) {
            w.fixedSteps();
            for (std::size_t i = 0; i < all.size(); ++i)
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    const Collider2D& a = *all[i];
                    const Collider2D& b = *all[j];
                    const bool expected = a.isActiveAndEnabled() && b.isActiveAndEnabled() &&
                                          freshShape(a).overlaps(freshShape(b));
                    ASSERT_EQ(w.physics.touching(a, b), expected)
                        << "round " << round << ": " << a.gameObject()->name() << " and "
                        << b.gameObject()->name();
                }
            // Every change below goes in place, between steps, as the game writes them.
            auto* group = groups[std::size_t(random.range(0, 5))];
            switch (round % 4) {
            case 0:
                group->setLocalPosition(group->localPosition() + Vec3{random.range(-1.0f, 1.0f), 0, 0});
                break;
            case 1:
                group->setLocalScale({random.range(0.5f, 1.5f), random.range(0.5f, 1.5f), 1});
                break;
            case 2:
                group->setLocalEulerAngles({0, 0, random.range(-90.0f, 90.0f)});
                break;
            default:
                group->setLocalPosition({0, 0, 0});
                break;
            }
            for (int k = 0; k < count / 8; ++k, ++changes) {
                const std::size_t at = std::size_t(random.range(0, int(all.size())));
                Collider2D* c = all[at];
                switch (random.range(0, 7)) {
                case 0:
                    if (auto* b = dynamic_cast<BoxCollider2D*>(c))
                        b->size.x *= 1.7f;
                    else
                        static_cast<CircleCollider2D*>(c)->radius *= 1.7f;
                    break;
                case 1:
                    c->offset.y += 0.5f;
                    break;
                case 2:
                    c->setEnabled(!c->enabled());
                    break;
                case 3:
                    c->gameObject()->setActive(!c->gameObject()->activeSelf());
                    break;
                case 4:
                    c->gameObject()->setParent(groups[std::size_t(random.range(0, 5))]);
                    break;
                case 5: {
                    const Vec3 at = c->gameObject()->localPosition();
                    c->gameObject()->setLocalPosition({at.x, -at.y, at.z});
                    break;
                }
                default:
                    if (all.size() > 4) {
                        w.engine.destroy(c->gameObject());
                        all.erase(all.begin() + std::ptrdiff_t(at));
                    }
                    break;
                }
            }
            w.take();
        }
        EXPECT_GT(changes, 20);
    }
}

namespace {
/// Destroys a collider's object when it hears its first stay from a given other.
class DestroyOnStay : public Component {
public:
    DestroyOnStay(Log* log, SceneObject* victim, std::string from)
        : mLog(log), mVictim(victim), mFrom(std::move(from)) {}
    void onTriggerStay2D(Collider2D& other) override {
        mLog->push_back(gameObject()->name() + ":stay:" + other.gameObject()->name());
        if (mVictim && other.gameObject()->name() == mFrom) {
            engine().destroy(mVictim);
            mVictim = nullptr;
        }
    }
    void onTriggerExit2D(Collider2D& other) override {
        mLog->push_back(gameObject()->name() + ":exit:" + other.gameObject()->name());
    }

private:
    Log* mLog;
    SceneObject* mVictim;
    std::string mFrom;
};
} // namespace

// A hub touching many colliders made before and after it, among contacts that do not involve it,
// destroyed by a handler in the middle of the stays: every other side hears its exit at once in
// creation order, none hears a stay from it afterwards, and the contacts left go on; the same
// collider destroyed between steps ends its contacts the same way. Crowded enough for the grid.
TEST(Physics2D, ColliderDestroyedAmongManyContactsTellsItsExitsInOrder) {
    for (const bool midStep : {true, false}) {
        SCOPED_TRACE(midStep);
        World w;
        std::vector<SceneObject*> ring;
        for (int i = 0; i < 30; ++i) {
            if (i == 15) continue; // the hub takes the middle of creation order
            ring.push_back(w.circle("r" + std::to_string(i),
                                    {1.5f * std::cos(0.2f * float(i)), 1.5f * std::sin(0.2f * float(i))},
                                    0.6f)
                               ->gameObject());
        }
        auto* hub = w.engine.createObject("hub");
        hub->addComponent<ContactLog>(&w.log);
        hub->addComponent<CircleCollider2D>()->radius = 1.0f;
        hub->getComponent<CircleCollider2D>()->isTrigger = true;
        for (int i = 0; i < 40; ++i) // far pairs that must stay
            w.box("far" + std::to_string(i), {40.0f + 0.6f * float(i / 2), float(i % 2)});
        auto* watcher = w.engine.createObject("watcher");
        watcher->setLocalPosition({1.5f, 0, 0});
        watcher->addComponent<DestroyOnStay>(&w.log, midStep ? hub : nullptr, "r1");
        watcher->addComponent<CircleCollider2D>()->isTrigger = true;
        w.fixedSteps();
        w.take();
        Log expectedExits;
        ring.push_back(watcher);
        for (auto* r : ring)
            if (w.physics.touching(*r->getComponent<Collider2D>(), *hub->getComponent<Collider2D>()))
                expectedExits.push_back(r->name() + ":exit:hub");
        ASSERT_GT(expectedExits.size(), 10u);
        const int farStays = [&] {
            int n = 0;
            for (int i = 0; i + 1 < 40; ++i)
                n += w.physics.touching(
                    *w.engine.find("far" + std::to_string(i))->getComponent<Collider2D>(),
                    *w.engine.find("far" + std::to_string(i + 1))->getComponent<Collider2D>());
            return n;
        }();
        ASSERT_GT(farStays, 10);

        if (!midStep) w.engine.destroy(hub);
        w.fixedSteps();
        Log log = w.take();
        // The exits of the hub, in creation order of the other side, in one run where it went.
        Log exits;
        std::size_t firstExit = log.size();
        for (std::size_t k = 0; k < log.size(); ++k)
            if (log[k].ends_with(":exit:hub")) {
                firstExit = std::min(firstExit, k);
                exits.push_back(log[k]);
            }
        EXPECT_EQ(exits, expectedExits);
        for (std::size_t k = firstExit; k < firstExit + exits.size() && k < log.size(); ++k)
            EXPECT_TRUE(log[k].ends_with(":exit:hub")) << log[k];
        for (std::size_t k = firstExit; k < log.size(); ++k)
            EXPECT_EQ(log[k].find("hub"),
                      log[k].ends_with(":exit:hub") ? log[k].size() - 3 : std::string::npos)
                << log[k];
        w.fixedSteps();
        log = w.take();
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& s) { return s.find("hub") != s.npos; }),
                  0);
        EXPECT_GE(
            std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.starts_with("far"); }),
            2 * farStays);
    }
}

// On a field crowded enough for the grid, a collider made before a crowd it touches is the first
// side of every one of those contacts: they come in creation order of the crowd, and each is
// found again as touching (which looks them up in the sorted list).
TEST(Physics2D, AColliderTouchingACrowdHearsItInCreationOrder) {
    World w;
    constexpr int kCrowd = 70, kEnemies = 8;
    w.physics.setLayersMeet(kEnemies, kEnemies, false);
    auto* hero = w.circle("hero", {0.3f, 0}, 2.0f);
    std::vector<Collider2D*> crowd;
    for (int i = 0; i < kCrowd; ++i) { // placed against creation order, over several cells
        auto* c = w.box("enemy" + std::to_string(i), {1.5f - 0.04f * float(i), 0.02f * float(i % 5)});
        c->gameObject()->layer = kEnemies;
        crowd.push_back(c);
    }
    w.fixedSteps();
    Log heroHeard;
    for (const auto& line : w.take())
        if (line.starts_with("hero:")) heroHeard.push_back(line);
    Log expected;
    for (int i = 0; i < kCrowd; ++i)
        expected.push_back("hero:enter:enemy" + std::to_string(i));
    EXPECT_EQ(heroHeard, expected);
    for (auto* c : crowd)
        EXPECT_TRUE(w.physics.touching(*hero, *c)) << c->gameObject()->name();
}

// A small field that stands still keeps its pairs from step to step; every change between steps
// that moves no shape of a step's own reading must still end or start the contacts it touches,
// and undoing it must bring them back.
TEST(Physics2D, AStandingSmallFieldSeesChangesThatMoveNoShape) {
    struct Field {
        Collider2D *a, *b;
    };
    struct Case {
        const char* name;
        void (*change)(World&, Field&);
        void (*undo)(World&, Field&);
        Log changed, undone;
    };
    const Log stays{"c:stay:d", "d:stay:c"};
    const Log exitAB{"a:exit:b", "b:exit:a", "c:stay:d", "d:stay:c"};
    const Log enterAB{"a:enter:b", "b:enter:a", "c:stay:d", "d:stay:c"};
    const Case cases[] = {
        {"layers stop meeting", [](World& w, Field&) { w.physics.setLayersMeet(1, 2, false); },
         [](World& w, Field&) { w.physics.setLayersMeet(1, 2, true); }, exitAB, enterAB},
        {"layer changed", [](World&, Field& f) { f.b->gameObject()->layer = 3; },
         [](World&, Field& f) { f.b->gameObject()->layer = 2; }, exitAB, enterAB},
        {"no trigger left",
         [](World&, Field& f) {
             f.a->isTrigger = false;
             f.b->isTrigger = false;
         },
         [](World&, Field& f) { f.b->isTrigger = true; }, exitAB, enterAB},
        // The query works the moved shape out before the step does.
        {"moved and read by a query first",
         [](World& w, Field& f) {
             f.b->gameObject()->setLocalPosition({5, 0, 0});
             EXPECT_EQ(w.physics.overlapCircle({5, 0}, 0.1f), f.b);
         },
         [](World& w, Field& f) {
             f.b->gameObject()->setLocalPosition({0.5f, 0, 0});
             EXPECT_EQ(w.physics.overlapCircle({0.5f, 0}, 0.1f), f.a);
         },
         exitAB, enterAB},
        {"switched off and on",
         [](World&, Field& f) {
             f.b->setEnabled(false);
             f.b->setEnabled(true);
         },
         [](World&, Field&) {},
         {"a:exit:b", "b:exit:a", "a:enter:b", "b:enter:a", "c:stay:d", "d:stay:c"},
         {"a:stay:b", "b:stay:a", "c:stay:d", "d:stay:c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        w.physics.setLayersMeet(1, 3, false);
        Field f{w.box("a", {0, 0}), w.circle("b", {0.5f, 0})};
        f.a->gameObject()->layer = 1;
        f.b->gameObject()->layer = 2;
        w.box("c", {10, 0});
        w.box("d", {10.4f, 0});
        w.fixedSteps(3);
        w.take();
        k.change(w, f);
        w.fixedSteps();
        EXPECT_EQ(w.take(), k.changed);
        w.fixedSteps();
        EXPECT_EQ(w.take(),
                  k.changed == exitAB ? stays : (Log{"a:stay:b", "b:stay:a", "c:stay:d", "d:stay:c"}));
        k.undo(w, f);
        w.fixedSteps();
        EXPECT_EQ(w.take(), k.undone);
        EXPECT_TRUE(w.physics.touching(*f.a, *f.b));
    }

    // Destroyed by a stay handler while the field stands: the other side hears its exit at once,
    // and the next step stays only with what is left.
    World w;
    w.box("a", {0, 0});
    auto* b = w.box("b", {0.5f, 0});
    auto* c = w.box("c", {10, 0});
    w.box("d", {10.4f, 0});
    w.fixedSteps(3);
    w.take();
    b->gameObject()->addComponent<DestroyOnStay>(&w.log, c->gameObject(), "a");
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"a:stay:b", "b:stay:a", "b:stay:a", "d:exit:c"}));
    w.fixedSteps();
    EXPECT_EQ(w.take(), (Log{"a:stay:b", "b:stay:a", "b:stay:a"}));
}

// A small field where only a few colliders move, change layer or trigger, or whose layers stop
// and start meeting, step after step: every pair is as testing it afresh says.
TEST(Physics2D, ASmallFieldWhereFewChangeKeepsEveryPairRight) {
    World w;
    Random random(5);
    std::vector<Collider2D*> all;
    for (int i = 0; i < 40; ++i) {
        auto* o = w.engine.createObject("c" + std::to_string(i));
        const float x = random.range(-4.0f, 4.0f);
        o->setLocalPosition({x, random.range(-4.0f, 4.0f), 0});
        o->layer = random.range(0, 3);
        auto* c = o->addComponent<CircleCollider2D>();
        c->radius = random.range(0.2f, 1.2f);
        c->isTrigger = random.range(0, 4) != 0;
        all.push_back(c);
    }
    int touched = 0;
    for (int step = 0; step < 300; ++step) {
        w.fixedSteps();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Collider2D& a = *all[i];
                const Collider2D& b = *all[j];
                const bool expected = (a.isTrigger || b.isTrigger) &&
                                      w.physics.layersMeet(a.gameObject()->layer, b.gameObject()->layer) &&
                                      freshShape(a).overlaps(freshShape(b));
                touched += expected;
                ASSERT_EQ(w.physics.touching(a, b), expected) << "step " << step << ": " << i << " and " << j;
            }
        for (int k = random.range(0, 4); k > 0; --k) {
            Collider2D* c = all[std::size_t(random.range(0, int(all.size())))];
            Vec3 at = c->gameObject()->localPosition();
            at.x += random.range(-0.5f, 0.5f);
            c->gameObject()->setLocalPosition(at);
        }
        switch (random.range(0, 12)) {
        case 0:
            all[std::size_t(random.range(0, int(all.size())))]->gameObject()->layer = random.range(0, 3);
            break;
        case 1: {
            Collider2D* c = all[std::size_t(random.range(0, int(all.size())))];
            c->isTrigger = !c->isTrigger;
            break;
        }
        case 2: {
            const int a = random.range(0, 3), b = random.range(0, 3);
            w.physics.setLayersMeet(a, b, !w.physics.layersMeet(a, b));
            break;
        }
        default:
            break;
        }
        w.take();
    }
    EXPECT_GT(touched, 300 * 10);
}

// On a field past the pair-by-pair size every contact must still come out as testing every pair
// would give it, in the same order: exits, then enters, then stays, each in creation order of the
// pairs. Fields of like sizes in a lane, of many wide shapes, and scattered far apart are laid out
// differently by the broad phase; each collider is created away from its place along the lane.
TEST(Physics2D, ABigFieldTellsEveryContactInTheOrderEveryPairTestGives) {
    enum class Kind { Lane, Wide, Scattered };
    for (const Kind kind : {Kind::Lane, Kind::Wide, Kind::Scattered}) {
        SCOPED_TRACE(int(kind));
        World w;
        Random random(11);
        std::vector<Collider2D*> all;
        auto place = [&](std::size_t i) {
            const float x = random.range(0.0f, 30.0f);
            const float y = random.range(0.0f, 6.0f);
            const bool far = kind == Kind::Scattered && i % 10 == 0;
            all[i]->gameObject()->setLocalPosition({far ? x * 1e6f : x, y, 0});
        };
        for (int i = 0; i < 120; ++i) {
            const std::string name = "u" + std::to_string(i);
            if (kind == Kind::Wide && i % 8 == 0)
                all.push_back(w.box(name, {}, {random.range(4.0f, 9.0f), 1}));
            else
                all.push_back(w.circle(name, {}, random.range(0.4f, 0.6f)));
            place(all.size() - 1);
        }
        std::vector<std::pair<std::size_t, std::size_t>> before;
        for (int round = 0; round < 5; ++round) {
            w.fixedSteps();
            std::vector<std::pair<std::size_t, std::size_t>> now;
            for (std::size_t i = 0; i < all.size(); ++i)
                for (std::size_t j = i + 1; j < all.size(); ++j)
                    if (all[i]->overlaps(*all[j])) now.emplace_back(i, j);
            Log expected;
            auto tell = [&](const std::pair<std::size_t, std::size_t>& p, const char* what) {
                const std::string a = all[p.first]->gameObject()->name(),
                                  b = all[p.second]->gameObject()->name();
                expected.push_back(a + ":" + what + ":" + b);
                expected.push_back(b + ":" + what + ":" + a);
            };
            auto has = [](const auto& list, const auto& p) {
                return std::binary_search(list.begin(), list.end(), p);
            };
            for (const auto& p : before)
                if (!has(now, p)) tell(p, "exit");
            for (const auto& p : now)
                if (!has(before, p)) tell(p, "enter");
            for (const auto& p : now)
                if (has(before, p)) tell(p, "stay");
            EXPECT_GT(now.size(), all.size() / 4) << "the field is meant to be crowded";
            ASSERT_EQ(w.take(), expected) << "round " << round;
            before = now;
            for (std::size_t k = 0; k < all.size(); k += 3)
                place(k);
        }
    }
}

namespace {
/// Destroys its object in its update once armed: after the step's contacts, so that the object is
/// freed at the end of that frame and a collider made before the next step may take its address.
class GoInUpdate : public Component {
public:
    bool armed = false;
    void update() override {
        if (armed) engine().destroy(gameObject());
    }
};
} // namespace

// A small field whose list of colliders changes between steps: switched off and on, objects put
// away and back, destroyed and made anew in the last one's place (the new one may take the freed
// one's address), layers out of range (read as layer 0), layers that stop and start meeting in
// one gap. Every pair is as testing it afresh says.
TEST(Physics2D, ASmallFieldWhoseListChangesKeepsEveryPairRight) {
    World w;
    Random random(17);
    std::vector<Collider2D*> all;
    int made = 0;
    auto make = [&] {
        auto* o = w.engine.createObject("c" + std::to_string(made++));
        o->setLocalPosition({random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f), 0});
        o->layer = random.range(0, 2);
        o->addComponent<GoInUpdate>();
        Collider2D* c = nullptr;
        if (random.range(0, 2) == 0) {
            auto* circle = o->addComponent<CircleCollider2D>();
            circle->radius = random.range(0.2f, 1.0f);
            c = circle;
        } else {
            auto* box = o->addComponent<BoxCollider2D>();
            box->size = {random.range(0.3f, 1.5f), random.range(0.3f, 1.5f)};
            c = box;
        }
        c->isTrigger = random.range(0, 3) != 0;
        return c;
    };
    for (int i = 0; i < 30; ++i)
        all.push_back(make());
    auto layerOf = [](const Collider2D& c) {
        const int l = c.gameObject()->layer;
        return unsigned(l) < 32u ? l : 0;
    };
    int touched = 0, reused = 0;
    const Collider2D* going = nullptr; // armed: gone, and freed, in the next step's frame
    for (int step = 0; step < 300; ++step) {
        w.fixedSteps();
        if (going) all.pop_back(); // freed by now: compared by address only
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Collider2D& a = *all[i];
                const Collider2D& b = *all[j];
                const bool expected =
                    a.isActiveAndEnabled() && b.isActiveAndEnabled() && (a.isTrigger || b.isTrigger) &&
                    w.physics.layersMeet(layerOf(a), layerOf(b)) && freshShape(a).overlaps(freshShape(b));
                touched += expected;
                ASSERT_EQ(w.physics.touching(a, b), expected) << "step " << step << ": " << i << " and " << j;
            }
        if (going) {
            all.push_back(make());
            reused += all.back() == going;
            going = nullptr;
        }
        Collider2D* c = all[std::size_t(random.range(0, int(all.size())))];
        SceneObject* o = c->gameObject();
        switch (random.range(0, 8)) {
        case 0:
            c->setEnabled(!c->enabled());
            break;
        case 1:
            o->setActive(!o->activeSelf());
            break;
        case 2:
            // The last one goes after the next step's contacts and a new one comes before the one
            // after, so the list keeps its length.
            all.back()->gameObject()->getComponent<GoInUpdate>()->armed = true;
            going = all.back();
            break;
        case 3:
            o->layer = std::array{0, 1, 2, 40}[std::size_t(random.range(0, 4))];
            break;
        case 4:
            w.physics.setLayersMeet(0, 1, false);
            w.physics.setLayersMeet(0, 1, true);
            if (random.range(0, 2)) w.physics.setLayersMeet(1, 2, !w.physics.layersMeet(1, 2));
            break;
        case 5:
            c->isTrigger = !c->isTrigger;
            break;
        default: {
            Vec3 at = o->localPosition();
            at.x += random.range(-0.6f, 0.6f);
            o->setLocalPosition(at);
            break;
        }
        }
        w.take();
    }
    EXPECT_GT(touched, 300 * 8);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer holds freed memory back, so there no collider can take a freed address.
    EXPECT_GT(reused, 0) << "no new collider took a freed one's address";
#endif
}

namespace {
/// Hears enters and exits only: its object hears no stays until it gets a component that does.
class EnterLog : public Component {
public:
    explicit EnterLog(Log* log) : mLog(log) {}
    void onTriggerEnter2D(Collider2D& other) override {
        mLog->push_back(gameObject()->name() + ":enter:" + other.gameObject()->name());
    }

private:
    Log* mLog;
};

/// At its first stay, gives another object a component that hears stays.
class GiveStayHook : public Component {
public:
    GiveStayHook(Log* log, SceneObject* to) : mLog(log), mTo(to) {}
    void onTriggerStay2D(Collider2D&) override {
        if (mTo) mTo->addComponent<ContactLog>(mLog);
        mTo = nullptr;
    }

private:
    Log* mLog;
    SceneObject* mTo;
};
} // namespace

// A standing field tells its stays only to the contacts that may hear them; an object that gets
// its first stay hook, between steps or from a stay told earlier in the same step, hears its
// stays from then on as if every contact were looked at.
TEST(Physics2D, AStandingFieldTellsStaysToAnObjectThatJustGotAStayHook) {
    for (const bool fromAHandler : {false, true}) {
        SCOPED_TRACE(fromAHandler ? "from a stay handler" : "between steps");
        Log log;
        Engine engine;
        engine.time().fixedDeltaTime = 0.02f;
        auto make = [&](const std::string& name, float x) {
            auto* o = engine.createObject(name);
            o->setLocalPosition({x, 0, 0});
            o->addComponent<EnterLog>(&log);
            o->addComponent<BoxCollider2D>()->isTrigger = true;
            return o;
        };
        SceneObject* a = make("a", 0);
        make("b", 0.5f);
        make("c", 10);
        SceneObject* d = make("d", 10.5f);
        auto step = [&] {
            engine.step(0.02f);
            Log out;
            out.swap(log);
            return out;
        };
        EXPECT_EQ(step(), (Log{"a:enter:b", "b:enter:a", "c:enter:d", "d:enter:c"}));
        EXPECT_EQ(step(), Log{});
        if (fromAHandler)
            a->addComponent<GiveStayHook>(&log, d);
        else
            d->addComponent<ContactLog>(&log);
        EXPECT_EQ(step(), Log{"d:stay:c"});
        EXPECT_EQ(step(), Log{"d:stay:c"});
    }
}

// Shapes stepped across the point where they start to touch, a float at a time, near the origin
// and far from it: a small field's contacts are exactly what the exact test gives, whatever it
// turns away first.
TEST(Physics2D, ShapesSteppedAcrossTheirTouchingPointTouchAsTheExactTestSays) {
    enum class Pair { CircleBox, BoxCircle, CircleCircle, BoxBox };
    for (const Pair pair : {Pair::CircleBox, Pair::BoxCircle, Pair::CircleCircle, Pair::BoxBox})
        for (const float base : {0.3f, 1000.3f, -7777.7f, 3.0e6f}) {
            SCOPED_TRACE(std::to_string(int(pair)) + " at " + std::to_string(base));
            World w;
            auto make = [&](const char* name, bool circle, float x, float y) -> Collider2D* {
                if (circle) return w.circle(name, {x, y}, 0.7f);
                return w.box(name, {x, y}, {1.3f, 0.9f});
            };
            const bool aCircle = pair == Pair::CircleBox || pair == Pair::CircleCircle;
            const bool bCircle = pair == Pair::BoxCircle || pair == Pair::CircleCircle;
            // Off the line in y, so that a box's corner and the round parts are crossed.
            const float y = pair == Pair::BoxBox ? 0.3f : pair == Pair::CircleCircle ? 0.21f : 0.6f;
            Collider2D* a = make("a", aCircle, base, 0);
            const float reach = pair == Pair::BoxBox         ? 1.3f
                                : pair == Pair::CircleCircle ? std::sqrt(1.4f * 1.4f - y * y)
                                                             : 0.65f + std::sqrt(0.49f - 0.15f * 0.15f);
            float x = base + reach;
            Collider2D* b = make("b", bCircle, x, y);
            // Back from just outside, where even a small margin of the test would not reach.
            for (int k = 0; k < 60; ++k)
                x = std::nextafter(x, 1e30f);
            int touching = 0, apart = 0;
            for (int k = 0; k < 400; ++k) {
                b->gameObject()->setLocalPosition({x, y, 0});
                w.fixedSteps();
                const bool expected = freshShape(*a).overlaps(freshShape(*b));
                ASSERT_EQ(w.physics.touching(*a, *b), expected) << "at " << k;
                (expected ? touching : apart) += 1;
                x = std::nextafter(x, -1e30f);
            }
            EXPECT_GT(touching, 0);
            EXPECT_GT(apart, 0);
        }
}

// A crowd keeps the pairs of the colliders that stood still since the last step and tests only the
// others, so every kind of change between two steps must still come out as testing every pair gives
// it, in order: nothing at all, a few moved, one crossing the crowd, switched off and on, a layer or a
// trigger changed, a collider made, most of the crowd moved, one destroyed.
TEST(Physics2D, ACrowdThatMostlyStandsTellsEveryContactAsEveryPairTestGivesIt) {
    constexpr int kEnemies = 8;
    World w;
    Random random(5);
    w.physics.setLayersMeet(kEnemies, kEnemies, false);
    w.physics.setLayersMeet(3, 0, false);
    w.physics.setLayersMeet(3, kEnemies, false);
    std::vector<Collider2D*> all;
    auto enemy = [&] {
        auto* c = w.box("e" + std::to_string(all.size()),
                        {random.range(0.0f, 12.0f), random.range(0.0f, 3.0f)}, {0.8f, 0.8f});
        c->gameObject()->layer = kEnemies;
        all.push_back(c);
    };
    auto hero = [&] {
        all.push_back(w.circle("h" + std::to_string(all.size()), {random.range(0.0f, 12.0f), 1.5f}, 0.7f));
    };
    for (int i = 0; i < 3; ++i)
        hero();
    for (int i = 0; i < 90; ++i)
        enemy();
    for (int i = 0; i < 3; ++i)
        hero();
    auto moveTo = [&](Collider2D* c, float x, float y) { c->gameObject()->setLocalPosition({x, y, 0}); };
    auto some = [&] { return all[std::size_t(random.range(0, int(all.size())))]; };
    enum class Change {
        None,
        FewMove,
        Crossing,
        SwitchedOffAndOn,
        Layer,
        Trigger,
        Made,
        MostMove,
        Destroyed
    };
    const Change changes[] = {
        Change::None,    Change::FewMove,   Change::None, Change::Crossing, Change::SwitchedOffAndOn,
        Change::Layer,   Change::Trigger,   Change::Made, Change::None,     Change::MostMove,
        Change::FewMove, Change::Destroyed, Change::None, Change::Crossing};
    std::vector<std::pair<std::size_t, std::size_t>> before;
    std::vector<bool> gone;
    for (std::size_t round = 0; round < std::size(changes); ++round) {
        std::vector<bool> switched(all.size() + 1, false);
        switch (changes[round]) {
        case Change::None:
            break;
        case Change::FewMove:
            for (int k = 0; k < 3; ++k)
                moveTo(some(), random.range(0.0f, 12.0f), random.range(0.0f, 3.0f));
            break;
        case Change::Crossing:
            moveTo(all[1], random.range(0.0f, 12.0f), 1.5f);
            break;
        case Change::SwitchedOffAndOn:
            for (const std::size_t k : {std::size_t(4), std::size_t(50), std::size_t(94)}) {
                all[k]->setEnabled(false);
                all[k]->setEnabled(true);
                switched[k] = true;
            }
            break;
        case Change::Layer: // an enemy that now meets the others, and one that meets nothing
            all[10]->gameObject()->layer = 0;
            all[20]->gameObject()->layer = 3;
            break;
        case Change::Trigger: // a hero and an enemy it touches, both no longer triggers
            ASSERT_FALSE(before.empty());
            all[before.front().first]->isTrigger = false;
            all[before.front().second]->isTrigger = false;
            break;
        case Change::Made:
            hero();
            enemy();
            break;
        case Change::MostMove:
            for (std::size_t k = 3; k < all.size(); k += 2)
                moveTo(all[k], random.range(0.0f, 12.0f), random.range(0.0f, 3.0f));
            break;
        case Change::Destroyed:
            w.engine.destroy(all[40]->gameObject());
            break;
        }
        gone.resize(all.size(), false);
        if (changes[round] == Change::Destroyed) gone[40] = true;
        w.fixedSteps();
        std::vector<std::pair<std::size_t, std::size_t>> now;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                if (gone[i] || gone[j]) continue;
                const Collider2D& a = *all[i];
                const Collider2D& b = *all[j];
                if ((a.isTrigger || b.isTrigger) &&
                    w.physics.layersMeet(a.gameObject()->layer, b.gameObject()->layer) && a.overlaps(b))
                    now.emplace_back(i, j);
            }
        Log expected;
        auto tell = [&](const std::pair<std::size_t, std::size_t>& p, const char* what) {
            const std::string an = all[p.first]->gameObject()->name(),
                              bn = all[p.second]->gameObject()->name();
            expected.push_back(an + ":" + what + ":" + bn);
            expected.push_back(bn + ":" + what + ":" + an);
        };
        auto has = [](const auto& list, const auto& p) {
            return std::binary_search(list.begin(), list.end(), p);
        };
        auto again = [&](const auto& p) { return switched[p.first] || switched[p.second]; };
        if (changes[round] != Change::Destroyed) {
            for (const auto& p : before)
                if (!has(now, p) || again(p)) tell(p, "exit");
            for (const auto& p : now)
                if (!has(before, p) || again(p)) tell(p, "enter");
        }
        for (const auto& p : now)
            if (has(before, p) && !again(p)) tell(p, "stay");
        EXPECT_GT(now.size(), all.size() / 4) << "the crowd is meant to touch the heroes";
        Log log = w.take();
        if (changes[round] == Change::Destroyed) // its exits were told when it went: only the stays here
            log.erase(
                std::remove_if(log.begin(), log.end(),
                               [](const std::string& l) { return l.find(":stay:") == std::string::npos; }),
                log.end());
        ASSERT_EQ(log, expected) << "round " << round;
        before = now;
    }
}
