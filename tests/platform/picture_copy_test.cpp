#include <gtest/gtest.h>

#include "platform/picture.h"

using namespace rt;

TEST(PictureCopy, ACopyKeepsItsPixelsWhenTheOriginalDrawsOnAndBack) {
    Picture a(20, 20);
    a.pset(1, 1, 255);
    a.fore_color = 65280;
    Picture b = a;
    a.pset(2, 2, 255);
    b.pset(3, 3, 16711680);
    EXPECT_EQ(b.point(1, 1), 255);
    EXPECT_EQ(b.point(2, 2), kDefaultBackColor);
    EXPECT_EQ(a.point(3, 3), kDefaultBackColor);
    EXPECT_EQ(b.fore_color, 65280);
    Picture c(4, 4);
    c = a;
    a.cls();
    EXPECT_EQ(c.point(2, 2), 255);
    EXPECT_EQ(c.width(), 16);
}
