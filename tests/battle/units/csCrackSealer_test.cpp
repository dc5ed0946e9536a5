/*
 * Checks that a gate counts hits and not damage, tells the stage once when it falls, and shows its
 * loss as a red number when damage numbers are switched on. SetGateInfo sets the points and the
 * label, SubHp takes them away, and setting the gate up again revives a fallen one.
 */
#include <gtest/gtest.h>

#include "engine/Widgets.h"
#include "tests/battle/units/EnemyFixture.h"

namespace {

TEST(csCrackSealer, ThreePointsFallAtTheThirdHitWhateverTheDamage) {
    enemytest::Field f;
    auto* gate = f.Gate(0, 3);
    auto* label = f.engine.createObject("Label")->addComponent<eng::Label>();
    // The label is attached first, because SetGateInfo writes the text straight away.
    gate->mHpBarText = label;
    gate->SetGateInfo(3);
    EXPECT_EQ(label->text, "3<Size=18>/3</Size>");
    // A huge hit and a fraction of a point cost the same single point, so these three bring the
    // gate from 3 to 0.
    const double hits[] = {1, 99999, 0.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(gate->IsDie()) << i;
        gate->SubHp(hits[i]);
    }
    EXPECT_TRUE(gate->IsDie());
    EXPECT_EQ(gate->mHp, 0);
    EXPECT_EQ(label->text, "0<Size=18>/3</Size>");
    EXPECT_EQ(f.scene.gateLost, 1);
    gate->SubHp(1); // a fallen gate takes nothing more
    EXPECT_EQ(gate->mHp, 0);
    EXPECT_EQ(f.scene.gateLost, 1);
    gate->SetGateInfo(2); // a new run stands it up again
    EXPECT_FALSE(gate->IsDie());
}

TEST(csCrackSealer, TheRedOneShowsOnlyWhenNumbersAreOn) {
    for (const char* setting : {"Y", "N"}) {
        enemytest::Field f;
        battletest::Field::SetValue("DamageLabelState", setting);
        auto* gate = f.Gate(0, 3);
        gate->SubHp(10);
        EXPECT_EQ(gate->mHp, 2) << setting;
        ASSERT_EQ(f.scene.layer->childCount(), std::string(setting) == "Y" ? 1 : 0) << setting;
        if (std::string(setting) == "Y") {
            EXPECT_EQ(f.scene.layer->child(0)->getComponentInChildren<eng::Label>(true)->text,
                      "<Color=#FF0000FF>1</Color>");
        }
        // A fallen gate shows nothing.
        gate->SubHp(1);
        gate->SubHp(1);
        // The count is taken after the gate has fallen, so the next hit must leave it unchanged
        // with either setting.
        const int shown = f.scene.layer->childCount();
        gate->SubHp(1);
        EXPECT_EQ(f.scene.layer->childCount(), shown) << setting;
    }
}

} // namespace
