#include <gtest/gtest.h>

#include <QImage>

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

// Pictures past a couple of megabytes live in memory of their own (mapped, freed
// with the last image that shares it): copies, snapshots and resizes of both kinds.
TEST(PictureCopy, SmallAndLargePicturesKeepTheirPixelsThroughCopiesSnapshotsAndResizes) {
    for (const int side : {20, 1204}) {
        SCOPED_TRACE(side);
        QImage shot;
        Picture copy;
        {
            Picture a(side, side);
            a.pset(side - 5, side - 5, 255);
            copy = a;
            shot = a.snapshot();
            a.pset(1, 1, 65280);
            a.resize(side + 40, side + 40);
            EXPECT_EQ(a.point(side - 5, side - 5), 255);
            EXPECT_EQ(a.point(1, 1), 65280);
        }
        EXPECT_EQ(shot.size(), QSize(side - 4, side - 4));
        EXPECT_EQ(shot.pixel(side - 5, side - 5) & 0xffffff, 0xff0000u);  // 255 is red
        EXPECT_EQ(copy.point(side - 5, side - 5), 255);
        EXPECT_EQ(copy.point(1, 1), kDefaultBackColor);
    }
}
