/*
 * Plays hero placement in a loaded battle scene and checks that team bonuses come and go with the
 * heroes that carry them. The fixture fills the slots and loads the scene, then the test presses
 * slot buttons and reads the bonus fields of the heroes on the field and of the stage.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csStageController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "core/popups/csPopupTemplates.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

eng::SceneObject* PlainHero(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject("PlainHero", parent);
    root->addComponent<csHeroAnimation>();
    auto* hero = root->addComponent<csHeroBase>();
    hero->mAnimation = root->getComponent<csHeroAnimation>();
    return root;
}

/// The battle scene with its hero bar: a hero placed from its slot spreads its auras, and taken
/// back into the bar it takes them off again.
class TeamAurasOnFieldTest : public BattleFlowTest {
protected:
    // Figures, slots and levels are all set up before the scene loads, so the bar comes up with
    // its heroes in place; bar and stage can only be looked up afterwards.
    void SetUp() override {
        BattleFlowTest::SetUp();
        csPopupTemplates::RegisterCore(engine);
        battleplay::RegisterHeroFigures(engine, PlainHero);
        battleplay::OpenHeroSlots(4);
        // Level 20 opens the third skills: "Skill_25" of Hero_25, "Skill_91" of Hero_21.
        battleplay::SlotHeroes({"Hero_01", "Hero_25", "Hero_21"}, "20");
        battleplay::LoadBattleScene(engine, 2);
        bar = engine.find("Canvas_UI/Bottom/HeroPanel")->getComponent<csHeroButtonController>();
        ASSERT_NE(bar, nullptr);
        stage = csStageController::GetInstance();
        ASSERT_NE(stage, nullptr);
    }
    csHeroButtonDragDrop* Slot(const std::string& key) { return battleplay::HeroSlot(*bar, key); }
    csHeroBase* OnField(const std::string& key) { return battleplay::HeroOnField(*stage, key); }
    csHeroButtonController* bar = nullptr;
    csStageController* stage = nullptr;
};

TEST_F(TeamAurasOnFieldTest, PlacingSpreadsTheAurasAndTakingBackRemovesThem) {
    Slot("Hero_01")->ButtonActionBattle();
    auto* plain = OnField("Hero_01");
    ASSERT_NE(plain, nullptr);
    // Taken before the two carriers are placed, so the checks measure the change and not an
    // absolute value.
    const float box = stage->mBoxGetPerAdd;

    Slot("Hero_25")->ButtonActionBattle();
    Slot("Hero_21")->ButtonActionBattle();
    auto* carrier = OnField("Hero_25");
    ASSERT_NE(carrier, nullptr);
    ASSERT_EQ(carrier->mSkillKey_2, "Skill_25");
    EXPECT_FLOAT_EQ(plain->mFriendAttAdd, 0.1f);
    EXPECT_FLOAT_EQ(carrier->mFriendAttAdd, 0.1f);
    // This hero came after Hero_25, so an aura must also reach those who join later.
    EXPECT_FLOAT_EQ(OnField("Hero_21")->mFriendAttAdd, 0.1f); // received on placing
    EXPECT_FLOAT_EQ(stage->mBoxGetPerAdd, box + 5);

    // The same call that placed the hero takes it back when it is already on the field.
    Slot("Hero_25")->ButtonActionBattle(); // back into the bar
    Slot("Hero_21")->ButtonActionBattle();
    EXPECT_EQ(OnField("Hero_25"), nullptr);
    EXPECT_FLOAT_EQ(plain->mFriendAttAdd, 0.0f);
    EXPECT_FLOAT_EQ(stage->mBoxGetPerAdd, box);
}

} // namespace
