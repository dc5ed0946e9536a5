#include <gtest/gtest.h>

#include <string>

#include "battle/units/csFramePicture.h"

// One rule for the heroes' and the monsters' frame numbers: two digits at least, a sign kept.
TEST(csFramePicture, FrameNumbersHaveAtLeastTwoDigits) {
    const std::pair<int, const char*> cases[] = {{0, "00"},  {1, "01"},    {9, "09"},  {10, "10"},
                                                 {99, "99"}, {100, "100"}, {-1, "-1"}, {-12, "-12"}};
    for (const auto& [index, text] : cases)
        EXPECT_EQ(csFramePicture::Number(index), text) << index;
}
