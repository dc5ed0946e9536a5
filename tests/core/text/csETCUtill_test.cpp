/*
 * Checks the small helpers around grades, and one integer bonus calculation. A grade from C to SS
 * gives a coloured tag, a colour and a flag sprite, while other texts pass through unchanged, turn
 * white or find no sprite. The flag test needs the sprite resources loaded and the engine stepped
 * before it looks anything up.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

TEST(csETCUtill, GradeTags) {
    const std::pair<std::string, std::string> cases[] = {
        {"C", "<Color=#E8CA97FF>C</Color>"},
        {"B", "<Color=#21BFFAFF>B</Color>"},
        {"A", "<Color=#FA4826FF>A</Color>"},
        {"S", "<Color=#FDB349FF>S</Color>"},
        {"SS", "<Color=#FE27E8FF>SS</Color>"},
        {"SSS", "SSS"},
        {"c", "c"},
        {"", ""},
    };
    for (const auto& [grade, tag] : cases)
        EXPECT_EQ(csETCUtill::ConverterClass(grade), tag) << grade;
}

TEST(csETCUtill, GradeColours) {
    const eng::Color b = csETCUtill::GetClassColor("B");
    EXPECT_FLOAT_EQ(b.r, 0x21 / 255.0f);
    EXPECT_FLOAT_EQ(b.g, 0xBF / 255.0f);
    EXPECT_FLOAT_EQ(b.b, 0xFA / 255.0f);
    // The colour's alpha is 128/255, about half, while the text tags use FF.
    EXPECT_FLOAT_EQ(b.a, 0.5019608f);
    EXPECT_FLOAT_EQ(csETCUtill::GetClassColor("SS").r, 0xFE / 255.0f);
    EXPECT_EQ(csETCUtill::GetClassColor("X"), (eng::Color{1, 1, 1, 1}));
}

TEST(csETCUtill, FlagSpritesOnlyForGrades) {
    eng::Engine e; // the shipped resources
    // This sprite fits the flag naming pattern for "X", so the null result below must come from
    // the grade check and not from a missing image.
    e.resources().addSprite("images/ImagesPacks/Atlas_Flags", "Ui_Flag_X", 32, 32);
    csSpriteRESManager::GetInstance()->LoadDefaultResource(nullptr);
    e.step(0.016f);
    e.step(0.016f);
    for (const std::string grade : {"C", "B", "A", "S", "SS"}) {
        const auto* flag = csETCUtill::GetFlagImage(grade);
        ASSERT_NE(flag, nullptr) << grade;
        EXPECT_EQ(flag->name, "Ui_Flag_" + grade);
    }
    EXPECT_EQ(csETCUtill::GetFlagImage("X"), nullptr); // in an atlas, but not a grade
    EXPECT_EQ(csETCUtill::GetFlagImage(""), nullptr);
}

TEST(csETCUtill, PercentBonusInSinglePrecision) {
    // The bonus is rounded up before it is added: 10 × 0.15 is 1.5, so 2 is added and the result
    // is 12. For 7 and -0.5 the bonus -3.5 becomes -3, giving 4. An infinite bonus counts as the
    // smallest int.
    const std::tuple<int, float, int> cases[] = {
        {10, 0.15f, 12},
        {100, 2 * 0.1f, 120},
        {1000, 9.0f * 0.1f, 1901}, // 9 × 0.1 in single precision is a little above 0.9
        {1000, 0, 1000},
        {7, -0.5f, 4},
        {0, 0.3f, 0},
        {10, std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min() + 10},
    };
    for (const auto& [value, add, result] : cases)
        EXPECT_EQ(csETCUtill::MultiplicationInfo(value, add), result) << value << " " << add;
}
