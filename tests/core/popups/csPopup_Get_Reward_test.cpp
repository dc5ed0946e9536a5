/*
 * Opens reward popups of several types and checks which of the Hero, Item and Chest groups is
 * active and what its images and labels show. The sprites must be registered and loaded before a
 * popup that names them opens, which LoadSprites does. The first test leaves its popups open on
 * top of one another, so each check reads from the object of its own popup.
 */
#include <gtest/gtest.h>

#include "core/assets/csSpriteRESManager.h"
#include "core/popups/csPopup_Get_Reward.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;

namespace {

std::string Sprite(eng::SceneObject* root, const char* path) {
    return root->find(path)->getComponent<eng::Image>()->sprite;
}

bool Shown(eng::SceneObject* root, const char* path) {
    return root->find(path)->activeSelf();
}

/// The sprites the rewards below name, in an atlas the sprite cache loads.
void LoadSprites(PopupScene& s) {
    for (const char* name : {"box_S_1", "box_S_2", "Item_Sword", "Ui_Flag_A", "Hero_12"})
        s.engine.resources().addSprite("images/ImagesPacks/Atlas_Reward", name, 64, 64);
    // Comes after the sprites are registered, so the load can find them; the three frames that
    // follow let it finish.
    csSpriteRESManager::GetInstance()->LoadDefaultResource({});
    s.Step(3);
}

} // namespace

TEST(csPopup_Get_Reward, EachTypeShowsItsOwnGroup) {
    PopupScene s;
    LoadSprites(s);
    // The fourth argument picks the pair of box sprites: "S" gives box_S_2 for the top and box_S_1
    // for the bottom. The third has no effect on a chest.
    auto* chest = s.manager->ShowPopup_Get_Reward("Chest", "Hero chest", "unused", "S", "")->gameObject();
    EXPECT_TRUE(Shown(chest, "Chest"));
    EXPECT_FALSE(Shown(chest, "Hero"));
    EXPECT_FALSE(Shown(chest, "Item"));
    EXPECT_EQ(Sprite(chest, "Chest/Top"), "box_S_2");
    EXPECT_EQ(Sprite(chest, "Chest/Bottom"), "box_S_1");
    EXPECT_EQ(Label(chest, "NameLabel"), "You got Hero chest!");

    // Here the third and fourth arguments are both sprite names, and the last one is the text of
    // the value label.
    auto* item =
        s.manager->ShowPopup_Get_Reward("Item", "Sword", "Item_Sword", "Ui_Flag_A", "x3")->gameObject();
    EXPECT_TRUE(Shown(item, "Item"));
    EXPECT_FALSE(Shown(item, "Chest"));
    EXPECT_EQ(Sprite(item, "Item/ItemSprite"), "Item_Sword");
    EXPECT_EQ(Sprite(item, "Item/TypeSprite"), "Ui_Flag_A");
    EXPECT_EQ(Label(item, "Item/ValueLabel"), "x3");

    // For a hero the fourth argument is plain text for the class label, not a sprite name.
    auto* hero = s.manager->ShowPopup_Get_Reward("Hero", "Knight", "Hero_12", "SS", "")->gameObject();
    EXPECT_TRUE(Shown(hero, "Hero"));
    EXPECT_EQ(Sprite(hero, "Hero/HeroSprite"), "Hero_12");
    EXPECT_EQ(Label(hero, "Hero/ClassLabel"), "SS");

    // A sprite no atlas holds leaves the image empty.
    auto* unknown = s.manager->ShowPopup_Get_Reward("Chest", "Box", "", "Q", "")->gameObject();
    // LoadSprites registered box sprites for "S" alone, so "Q" finds none.
    EXPECT_EQ(Sprite(unknown, "Chest/Top"), "");

    // A type without a group of its own hides all three, yet the name label is still filled.
    auto* other = s.manager->ShowPopup_Get_Reward("Gold", "500 gold", "", "", "")->gameObject();
    EXPECT_FALSE(Shown(other, "Hero"));
    EXPECT_FALSE(Shown(other, "Item"));
    EXPECT_FALSE(Shown(other, "Chest"));
    EXPECT_EQ(Label(other, "NameLabel"), "You got 500 gold!");
}

TEST(csPopup_Get_Reward, TheCloseButtonAndTheBackKeyClose) {
    PopupScene s;
    // The sprites are not loaded in this test, so the popup has to open and close without them.
    auto* popup = s.manager->ShowPopup_Get_Reward("Hero", "Knight", "Hero_12", "SS", "");
    popup->gameObject()->find("Button_Close")->getComponent<eng::Button>()->click();
    EXPECT_FALSE(s.manager->IsShowingPopup());
    s.manager->ShowPopup_Get_Reward("Hero", "Knight", "Hero_12", "SS", "");
    s.Step();
    s.PressBack();
    EXPECT_FALSE(s.manager->IsShowingPopup());
}
