#include <gtest/gtest.h>

#include <string>

#include "battle/units/csUnitTemplates.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

int Shown(eng::Engine& engine, const std::string& name) {
    int n = 0;
    for (auto* object : engine.roots())
        if (object->name() == name && !object->destroyed() && object->activeInHierarchy()) ++n;
    return n;
}

} // namespace

// A hit effect goes when its time is up, as it always did, and the next hit's effect is the
// same object handed out again: shown, placed afresh, and gone again after its own time.
TEST(csPooledEffects, AHitEffectIsHandedOutAgainPlacedAfreshAndGoesAfterItsOwnTime) {
    battletest::Field f;
    auto* manager = csGameObjectManager::GetInstance();
    const std::string path = manager->PrefabPath("Hit_Particle_1", "skill");
    auto* first = manager->GetGameObjectFromPrefabString("Hit_Particle_1", "skill");
    ASSERT_NE(first, nullptr);
    first->setPosition({0.5f, -0.2f, 0});
    first->setLocalScale({-1, 1, 1});
    f.Frames(2);
    EXPECT_EQ(Shown(f.engine, "Hit_Particle_1"), 1);
    f.Seconds(csUnitTemplates::kHitEffectSeconds);
    EXPECT_EQ(Shown(f.engine, "Hit_Particle_1"), 0) << "gone when its time is up";
    EXPECT_EQ(manager->IdleCount(path), 1u);

    auto* parent = f.engine.createObject("Anchor");
    parent->setPosition({2, 0, 0});
    auto* second = manager->GetGameObjectFromPrefabString("Hit_Particle_1", parent, "skill");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->activeInHierarchy());
    EXPECT_EQ(second->parent(), parent);
    EXPECT_EQ(second->localPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(second->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(manager->IdleCount(path), 0u);
    // Two at once: the second is built anew.
    auto* third = manager->GetGameObjectFromPrefabString("Hit_Particle_1", "skill");
    EXPECT_NE(third, second);
    f.Frames(2);
    EXPECT_EQ(second->activeInHierarchy() + third->activeInHierarchy(), 2);
    f.Seconds(csUnitTemplates::kHitEffectSeconds);
    EXPECT_FALSE(second->activeInHierarchy()) << "its time counted again from when it was handed out";
    EXPECT_FALSE(third->activeInHierarchy());
    EXPECT_EQ(manager->IdleCount(path), 2u);

    // One freed while it waits (its parent went) is never handed out.
    f.engine.destroy(parent);
    f.Frames(1);
    EXPECT_EQ(manager->IdleCount(path), 1u);
    auto* fourth = manager->GetGameObjectFromPrefabString("Hit_Particle_1", "skill");
    EXPECT_EQ(fourth, third);
    EXPECT_EQ(manager->IdleCount(path), 0u);
}

// Effects that carry state of their own are still freed when they end.
TEST(csPooledEffects, AnUnmarkedTimedEffectIsStillFreed) {
    battletest::Field f;
    auto* manager = csGameObjectManager::GetInstance();
    auto* thunder = manager->GetGameObjectFromPrefabString("Skill_DarkThunder", "skill");
    ASSERT_NE(thunder, nullptr);
    eng::Ref<eng::SceneObject> kept(thunder);
    f.Seconds(csUnitTemplates::kHitEffectSeconds + 0.1f);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(manager->IdleCount(manager->PrefabPath("Skill_DarkThunder", "skill")), 0u);
}
