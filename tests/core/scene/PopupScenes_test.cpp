/*
 * Checks the links through which popups find their scene: one gives the popup manager of the
 * current root, the other says whether the house or battle root is there. Without a root, the
 * first gives null and the hero recruit popup does not open. The root, its popup layer and the two
 * fields are then changed step by step, with the answers checked in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/popups/PopupScenes.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;
using Strings = std::vector<std::string>;

namespace {

struct Roots : links::SceneRoots {
    csGameController* house = nullptr;
    csGameController* battle = nullptr;
    csGameController* House() override { return house; }
    csGameController* Battle() override { return battle; }
};

} // namespace

TEST(PopupScenes, ThePopupsReachTheCurrentRootsManagerAndWhetherTheTownOrTheBattleIsCurrent) {
    PopupScene s("SceneBattle");
    Roots roots;
    // Hands out the address of the local object, so later changes to its fields show without
    // providing it again.
    links::ServiceLink<links::SceneRoots>::Provide([&roots] { return &roots; });
    EXPECT_EQ(links::PopupScenes::Get(), nullptr);
    EXPECT_EQ(s.manager->ShowPopup_HeroRecruit(), nullptr);

    // The first popup layer of the scene is not the root's: the root's own is the one reached.
    csPopupController* own = csPopupTemplates::CreatePopupLayer(s.engine);
    ASSERT_NE(own, s.manager);
    auto* root = s.engine.createObject("GameController")->addComponent<csGameController>();
    root->mPopupController = own;
    auto* scenes = links::PopupScenes::Get();
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes->CurrentPopups(), own);
    own->ShowPopup<csPopupBase>("Popup_A");
    EXPECT_EQ(csPopupController::CurrentStackNames(), Strings{"Popup_A"});

    EXPECT_FALSE(scenes->TownOrBattle());
    roots.battle = root;
    EXPECT_TRUE(scenes->TownOrBattle());
    EXPECT_NE(own->ShowPopup_HeroRecruit(), nullptr);
    // Cleared before the house is set, so the next true can come from the house alone.
    roots.battle = nullptr;
    roots.house = root;
    EXPECT_TRUE(scenes->TownOrBattle());

    s.engine.destroy(root->gameObject());
    s.Step();
    // The link object fetched earlier is still in use here and answers null now that the root is
    // gone.
    EXPECT_EQ(scenes->CurrentPopups(), nullptr);
}
