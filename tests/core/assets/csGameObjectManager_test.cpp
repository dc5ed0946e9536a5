/*
 * Checks how a template name and folder become a path, how the object built from that path hangs
 * under its parent, and how an angle becomes a point on an ellipse.
 */
#include <gtest/gtest.h>

#include "core/assets/csGameObjectManager.h"
#include "engine/Engine.h"

TEST(csGameObjectManager, TemplatePathsFromNameAndFolder) {
    eng::Engine e;
    auto* m = csGameObjectManager::GetInstance();
    EXPECT_EQ(m->PrefabPath("Popup_Menu", "popup_new"), "Prefabs/popup_new/Popup_Menu");
    // With an empty folder the name supplies its own "skill/" part, and no second slash appears.
    EXPECT_EQ(m->PrefabPath("skill/Dark_Aura", ""), "Prefabs/skill/Dark_Aura");

    std::vector<std::string> built;
    // The key has to equal the full path PrefabPath gives, or the lookup below would not reach
    // this builder.
    e.registerTemplate("Prefabs/skill/Dark_Aura", [&](eng::Engine& en, eng::SceneObject* parent) {
        built.push_back("Dark_Aura");
        auto* o = en.createObject("Dark_Aura", parent);
        o->setLocalPosition({1, 2, 0});
        return o;
    });
    auto* root = e.createObject("root");
    root->setLocalPosition({10, 0, 0});
    auto* aura = m->GetGameObjectFromPrefabString("skill/Dark_Aura", root, "");
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->parent(), root);
    EXPECT_EQ(aura->localPosition(), (eng::Vec3{1, 2, 0})); // keeps the template's local placement
    // Parent plus local offset: 10 + 1, 0 + 2 and 0 give (11, 2, 0).
    EXPECT_EQ(aura->position(), (eng::Vec3{11, 2, 0}));
    EXPECT_EQ(csGameObjectManager::GetChildObjectFromObjectString(root, "Dark_Aura"), aura);
    EXPECT_EQ(csGameObjectManager::GetChildObjectFromObjectString(root, "none"), nullptr);

    // A missing template still gives the caller an object to work on.
    auto* missing = m->GetGameObjectFromPrefabString("Nothing", "ui");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->name(), "Nothing");
}

TEST(csEtcFuncController, CirclePosition) {
    // At 90 degrees the cosine is about 0 and the sine 1, so x = 10 + 2 * 0 = 10 and y = 20 + 3 *
    // 1 = 23. Rounding calls for the tolerance.
    auto p = csEtcFuncController::GetCirclePos(90, 2, 3, 10, 20);
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 23, 1e-4);
}
