/*
 * Drives an enemy HP bar prefab in a small test battle and checks its fill, its white underlay,
 * its label and its lifetime. HP values go in through SetHpProgressBar, and simulated time then
 * lets the underlay hide and the fill catch up. The lifetime tests bind the bar to a unit or an
 * anchor, destroy that object and run one frame. A weak handle then tells whether the bar is still
 * there.
 */
#include <gtest/gtest.h>

#include "battle/units/csCharacterBase.h"
#include "battle/units/csHeroProgressBarController.h"
#include "battle/units/csUnitTemplates.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

// The members initialise in this order: the field must exist before its engine can make the anchor
// and the bar, and the component is looked up on the finished object.
struct Bar {
    battletest::Field field;
    eng::SceneObject* anchor = field.engine.createObject("Anchor");
    eng::SceneObject* object = field.engine.instantiate("Prefabs/ui_new/Ui_Enemy_Hp");
    csHeroProgressBarController* bar = object->getComponent<csHeroProgressBarController>();
    // The handle turns false once the object is gone, whereas the raw pointers above would dangle,
    // so the lifetime checks read only this.
    eng::Ref<eng::SceneObject> handle = object;

    // The target is set before any frame runs, because a bar that reaches its start without one is
    // removed.
    Bar() { bar->mTarget = anchor; }
    float Fill() const { return bar->mHpBar->fillAmount(); }
    float White() const { return bar->mWhtie->mWhiteSprite->fillAmount(); }
    bool WhiteShown() const { return bar->mWhtie->gameObject()->activeSelf(); }
};

TEST(csHeroProgressBarController, AHealShowsOnTheUnderlayFirst) {
    Bar b;
    b.bar->SetHpProgressBar(100, 40);
    EXPECT_FLOAT_EQ(b.Fill(), 0.4f);
    b.field.Seconds(1); // the underlay has hidden again
    ASSERT_FALSE(b.WhiteShown());
    // A rise from 40 to 70 of 100 moves only the underlay to 0.7; the fill waits at 0.4 until the
    // underlay's time is over.
    b.bar->SetHpProgressBar(100, 70);
    EXPECT_FLOAT_EQ(b.Fill(), 0.4f);
    EXPECT_FLOAT_EQ(b.White(), 0.7f);
    EXPECT_TRUE(b.WhiteShown());
    b.field.Seconds(csUnitTemplates::kWhiteUnderlaySeconds + 0.05f);
    EXPECT_FALSE(b.WhiteShown());
    EXPECT_FLOAT_EQ(b.Fill(), 0.7f);
}

TEST(csHeroProgressBarController, ALossDropsTheFillAtOnce) {
    Bar b;
    b.bar->SetHpProgressBar(100, 70);
    b.bar->SetHpProgressBar(100, 40);
    EXPECT_FLOAT_EQ(b.Fill(), 0.4f);
    EXPECT_FLOAT_EQ(b.White(), 0.4f);
    EXPECT_TRUE(b.WhiteShown());
    // The same ratio again is no gain.
    b.bar->SetHpProgressBar(100, 40);
    EXPECT_FLOAT_EQ(b.Fill(), 0.4f);
    EXPECT_FALSE(b.bar->mWhtie->mIsHpAdd);
}

TEST(csHeroProgressBarController, EmptyBars) {
    struct Case {
        double max, current;
    };
    // A negative value is held at 0 in both fill and label. A maximum of 0 must give a fill of 0
    // and not the result of a division, while the label still shows the current value, such as 50.
    for (const auto& c : {Case{100, -30}, Case{0, 0}, Case{0, 50}}) {
        Bar b;
        auto* label = b.object->addComponent<eng::Label>();
        b.bar->mHpLabel = label;
        b.bar->SetHpProgressBar(c.max, c.current);
        EXPECT_EQ(b.Fill(), 0.0f) << c.max << " " << c.current;
        EXPECT_EQ(label->text,
                  c.current < 0 ? "0" : csConvertToClickerString::DoubleToStringNumber(c.current));
    }
}

TEST(csHeroProgressBarController, BindingTheSameUnitTwiceLeavesOneBinding) {
    Bar b;
    auto* unit = b.field.engine.createObject("Enemy")->addComponent<csCharacterBase>();
    b.bar->InitTarget(unit->gameObject());
    // A second subscription here would notify the bar twice when the unit is destroyed.
    b.bar->InitTarget(unit->gameObject());
    EXPECT_EQ(unit->OnDestroyNotice.size(), 1u);
    b.field.engine.destroy(unit->gameObject());
    b.field.Frames(1);
    EXPECT_FALSE(b.handle);
}

TEST(csHeroProgressBarController, BindingASecondUnitDropsTheFirst) {
    Bar b;
    auto* first = b.field.engine.createObject("A")->addComponent<csCharacterBase>();
    auto* second = b.field.engine.createObject("B")->addComponent<csCharacterBase>();
    b.bar->InitTarget(first->gameObject());
    b.bar->InitTarget(second->gameObject());
    // The old unit's notice must be dropped on rebinding, or its destruction would take away a bar
    // that now belongs to the second unit.
    EXPECT_EQ(first->OnDestroyNotice.size(), 0u);
    b.field.engine.destroy(first->gameObject());
    b.field.Frames(1);
    EXPECT_TRUE(b.handle);
}

TEST(csHeroProgressBarController, AnObjectThatTakesNoEventsLeavesTheBarUnbound) {
    Bar b;
    b.bar->InitTarget(b.field.engine.createObject("Plain"));
    EXPECT_FALSE(b.bar->mTargetItem);
}

TEST(csHeroProgressBarController, TheBarFollowsItsAnchorAndGoesWithIt) {
    Bar b;
    b.anchor->setPosition({0.5f, 0.3f, 0});
    b.field.Frames(1);
    EXPECT_FLOAT_EQ(b.object->position().x, 0.5f);
    EXPECT_FLOAT_EQ(b.object->position().y, 0.3f);
    b.anchor->setPosition({-0.5f, 0.2f, 0});
    b.field.Frames(1);
    EXPECT_FLOAT_EQ(b.object->position().x, -0.5f);
    b.field.engine.destroy(b.anchor);
    b.field.Frames(1);
    EXPECT_FALSE(b.handle);
}

TEST(csHeroProgressBarController, ABarMadeWithoutATargetGoesAtStart) {
    battletest::Field field;
    eng::Ref<eng::SceneObject> bar = field.engine.instantiate("Prefabs/ui_new/Ui_Enemy_Hp");
    ASSERT_TRUE(bar);
    field.Frames(1);
    EXPECT_FALSE(bar);
}

} // namespace
