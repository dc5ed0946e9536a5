/*
 * Checks how the two singleton bases find or make their component in the running engine.
 * SingletonLocal makes an object when the scene has none, while Singleton just looks for one. Each
 * test starts with its own engine, and the instance belongs to a scene, so a scene load ends it
 * and the next request makes another.
 */
#include "devtools/SingletonLocal.h"

#include <gtest/gtest.h>

#include "core/logging/Debug.h"
#include "engine/Engine.h"

namespace {

class Counter : public SingletonLocal<Counter> {};
class Finder : public Singleton<Finder> {};

} // namespace

TEST(SingletonLocal, OneInstanceASceneAndANewObjectAfterALoad) {
    eng::Engine engine;
    engine.registerScene("Next", [](eng::Engine&) {});
    // A Ref reads as null once its object is destroyed, so it can be tested after the load where a
    // raw pointer would dangle.
    eng::Ref<Counter> first(Counter::Instance());
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(Counter::Instance(), first.get());
    EXPECT_EQ(first->gameObject()->name(), Counter::TypeName());
    engine.load("Next");
    engine.step(0.01f);
    EXPECT_EQ(first.get(), nullptr);
    Counter* second = Counter::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine.find(Counter::TypeName()), second->gameObject());
}

TEST(SingletonLocal, FindsOneAlreadyInTheSceneAndSetsItsParentByName) {
    eng::Engine engine;
    auto* placed = engine.createObject("Placed")->addComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), placed);
    placed->SetParent("Holder");
    ASSERT_NE(engine.find("Holder"), nullptr);
    EXPECT_EQ(placed->gameObject()->parent(), engine.find("Holder"));
    // An empty name leaves the parent as it was; it does not detach the object.
    placed->SetParent("");
    EXPECT_EQ(placed->gameObject()->parent(), engine.find("Holder"));
}

TEST(SingletonLocal, MakesNothingOnceTheGameIsQuitting) {
    eng::Engine engine;
    ASSERT_NE(Counter::Instance(), nullptr);
    engine.quit();
    EXPECT_EQ(Counter::Instance(), nullptr);
    engine.step(0.01f);
    EXPECT_EQ(Counter::Instance(), nullptr);
}

TEST(Singleton, OnlyFindsAndSaysNothingWhenThereIsNone) {
    eng::Engine engine;
    // Logging may create an object, so it is done before the roots are counted.
    Debug::Log("the logger's own object is made first");
    const auto before = engine.roots().size();
    EXPECT_EQ(Finder::GetInstance(), nullptr);
    EXPECT_EQ(engine.roots().size(), before) << "a find makes no object";
    auto* placed = engine.createObject("Somewhere")->addComponent<Finder>();
    EXPECT_EQ(Finder::GetInstance(), placed);
}
