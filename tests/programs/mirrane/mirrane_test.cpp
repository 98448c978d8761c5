/*
 * Checks the mirrane program's scan, which paints the canvas from one column q of the colour
 * field. It picks the row of that column by one of three modes and mirrors the picture about x =
 * 400 and y = 300. After open_with_marked_field, column_read and row_read recover from a painted
 * pixel the field column and row its colour came from, and the tests compare these with q and with
 * each mode's row formula. Lookup carries a picture's mode, variant, q, g and m; draw_values draws
 * it and lookup_pixel applies it at w.i, w.j. Draws are predicted by copying the generator
 * beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "column_scan_check.h"
#include "frame_program_check.h"
#include "frame_test_support.h"
#include "programs/mirrane/mirrane.h"

using frame_test::column_read;
using frame_test::pixel;
using frame_test::row_read;
using mirrane::Lookup;
using mirrane::Mirrane;

namespace {

// Rounds to a long, the form in which row_read reports rows; lrint in the default mode sends
// halves to the even neighbour, so 2.5 becomes 2.
long nearest(double v) { return std::lrint(v); }

// g and m default to 0 for the modes that ignore them.
Lookup values(int mode, int variant, double q, double g = 0, double m = 0) {
    Lookup v;
    v.mode = mode;
    v.variant = variant;
    v.q = q;
    v.g = g;
    v.m = m;
    return v;
}

}  // namespace

class MirraneTest : public frame_test::FrameTest {};

TEST_F(MirraneTest, OpensDrawsSignsSavesPrintsAndMails) {
    frame_program_check::opens_draws_and_outputs<Mirrane>(drive_c() + "/ridor", 1);  // delaj stays 1
}

TEST_F(MirraneTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Mirrane>(200);
}

TEST_F(MirraneTest, EveryPixelTakesColumnQAtItsRowMirroredAboutBothCentreLines) {
    // Column 400 has no angle of its own, so modes 2 and 3 use atan(300) along it; the checks at x
    // = 400 below depend on this.
    const double stale = std::atan(300.0);  // column 400 keeps the angle of pixel (399, 600)
    // q = 1 and q = 795 cover both ends of the columns that paint; 796 and beyond paint nothing,
    // as a later test shows.
    const Lookup cases[] = {values(1, 1, 123), values(2, 1, 1, 4), values(2, 1, 795, 15), values(3, 1, 400, 0, 1.0),
                            values(3, 1, 50, 0, 1.99)};
    for (Lookup v : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << v.mode << " g " << v.g << " m " << v.m);
        Mirrane w;
        frame_test::open_with_marked_field(w);
        w.scan(v);
        // Every pixel of the 796 by 596 area comes from column q, whatever the mode.
        for (int y = 0; y < 596; ++y)
            for (int x = 0; x < 796; ++x) ASSERT_EQ(column_read(w.canvas, x, y), v.q) << x << "," << y;
        // The mirror partner of x is 800 - x and of y is 600 - y; starting at 5 keeps the partners
        // at most 795 and 595, inside the checked area.
        for (int y = 5; y < 596; ++y)
            for (int x = 5; x < 796; ++x) {
                ASSERT_EQ(pixel(w.canvas, x, y), pixel(w.canvas, 800 - x, y)) << x << "," << y;
                ASSERT_EQ(pixel(w.canvas, x, y), pixel(w.canvas, x, 600 - y)) << x << "," << y;
            }
        long deepest = 0;
        for (int y = 0; y < 596; ++y)
            for (int x = 0; x < 796; ++x) deepest = std::max(deepest, row_read(w.canvas, x, y));
        switch (v.mode) {
            case 1:  // rings: the distance, row 0 at the centre, 500 in the corners
                // Only every 7th row and 5th column is checked. At (0, 0) the distance is
                // hypot(400, 300) = 500.
                for (int y = 0; y < 596; y += 7)
                    for (int x = 0; x < 796; x += 5)
                        ASSERT_EQ(row_read(w.canvas, x, y), nearest(std::hypot(x - 400, y - 300))) << x << "," << y;
                EXPECT_EQ(row_read(w.canvas, 400, 300), 0);
                EXPECT_EQ(row_read(w.canvas, 0, 0), 500);
                break;
            case 2:
                // On column 400 the row is |y - 300| times |sin(g * atan(300))|. For g = 4 at y =
                // 0, 4 * atan(300) lies about 0.0133 below 2 pi, so the row is about 300 * 0.0133
                // = 4.
                EXPECT_LE(deepest, 500);
                for (int x = 0; x < 796; ++x) ASSERT_EQ(row_read(w.canvas, x, 300), 0) << x;
                for (int y = 0; y < 596; ++y) {
                    const double r = std::fabs(y - 300.0);
                    ASSERT_EQ(row_read(w.canvas, 400, y), nearest(r * std::fabs(std::sin(v.g * stale)))) << y;
                }
                break;
            case 3: {
                long least = 1000;
                for (int y = 0; y < 596; ++y)
                    for (int x = 0; x < 796; ++x) least = std::min(least, row_read(w.canvas, x, y));
                // The fallback to 20 keeps every row within 5..595.
                EXPECT_GE(least, 5);
                EXPECT_LE(deepest, 595);
                EXPECT_EQ(row_read(w.canvas, 400, 300), 20);
                // Along the centre row the row cannot be computed: the pixel above's stays.
                for (int x = 0; x < 796; ++x) ASSERT_EQ(pixel(w.canvas, x, 300), pixel(w.canvas, x, 299)) << x;
                for (int y = 0; y < 596; ++y) {
                    const double r = 0.6 * std::fabs(y - 300.0);
                    double row = v.m * r + r / stale;
                    // At the centre r = 0 gives row 0, which is below 5, hence 20. With m = 1.0 at
                    // y = 0, r = 180 and the row is 180 + 180 / 1.5675, about 294.8, rounded to
                    // 295.
                    if (row < 5 || row > 595) row = 20;
                    ASSERT_EQ(row_read(w.canvas, 400, y), nearest(row)) << y;
                }
                break;
            }
        }
    }
}

// Variant 2 draws a shift for each pixel, so colours land up to two pixels right of and below
// their own pixel; a pixel that no shifted colour reaches stays black.
TEST_F(MirraneTest, VariantTwoLandsEachColourUpToTwoPixelsRightAndBelow) {
    for (int mode : {1, 2}) {
        Mirrane w;
        frame_test::open_with_marked_field(w);
        Lookup v = values(mode, 2, 321, 6);
        w.scan(v);
        int shifted = 0, black = 0;
        for (int y = 2; y < 596; ++y)
            for (int x = 2; x < 796; ++x) {
                if (pixel(w.canvas, x, y) == 0) {
                    ++black;
                    continue;
                }
                ASSERT_EQ(column_read(w.canvas, x, y), 321);
                // Mode 2 is checked only for its column; its rows are not searched.
                if (mode == 2) continue;
                bool found = false;
                // Accepts the row of any source pixel up to two left and up, matching a shift of 0
                // to 2 in each direction.
                for (int a = 0; a <= 2 && !found; ++a)
                    for (int b = 0; b <= 2 && !found; ++b)
                        found = row_read(w.canvas, x, y) == nearest(std::hypot(x - a - 400, y - b - 300));
                ASSERT_TRUE(found) << x << "," << y;
                shifted += row_read(w.canvas, x, y) != nearest(std::hypot(x - 400, y - 300));
            }
        if (mode == 1) {
            // More than 10000 pixels carry a row other than their own distance, so the shift
            // really moved the colours.
            EXPECT_GT(shifted, 10000);
        }
        EXPECT_GT(black, 0);  // where no shifted colour landed, the black stays
        EXPECT_LT(black, 796 * 596 / 2);
    }
}

// draw_values can give q up to 800, but columns from 796 on lie beyond the colour field and leave
// the canvas all colour 0.
TEST_F(MirraneTest, AColumnBeyondTheColourFieldPaintsNothing) {
    for (Lookup v : {values(1, 1, 796), values(3, 2, 800)}) {
        Mirrane w;
        frame_test::open_with_marked_field(w);
        w.scan(v);
        EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{0}) << "q " << v.q;
    }
}

TEST_F(MirraneTest, ChangePaletteInAYieldMovesTheScanToItsLastEllipseColumn) {
    Mirrane w;
    w.Form_Load();
    Lookup before;
    int c = 0;
    // The lambda copies w.values into before when the shared check calls it; c receives the column
    // where the scan went on after the palette change at a yield.
    ASSERT_NO_FATAL_FAILURE(column_scan_check::change_palette_in_column_0(w, c, [&] { before = w.values; }));
    // q is unchanged, so the picture keeps its column; afterwards more than half of row 100 from c
    // on is painted.
    EXPECT_EQ(w.values.q, before.q);
    int painted = 0;
    for (int x = c; x < 796; ++x) painted += pixel(w.canvas, x, 100) != 0;
    EXPECT_GT(painted, (796 - c) / 2);
}

// A new picture started at a yield in column 100 repaints the area. Every painted pixel above row
// 560 has the inner picture's column, so none of the outer column remains.
TEST_F(MirraneTest, NewInAYieldLeavesTheNestedPictureSignedAgainAtTheOuterEnd) {
    Mirrane w;
    frame_test::open_with_marked_field(w);
    Lookup outer, inner;
    ASSERT_NO_FATAL_FAILURE(column_scan_check::new_in_column_100(w, outer, inner));
    // inner.q must be a column that paints, or the loop below would check nothing.
    ASSERT_LT(inner.q, 796);
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 796; ++x)
            if (pixel(w.canvas, x, y) != 0) {
                ASSERT_EQ(column_read(w.canvas, x, y), inner.q) << x << "," << y;
            }
}

// A picture draws mode, variant, q, then g (mode 2) or m (mode 3); a pixel of
// variant 2 draws its shift u, then v (modes 1 and 2) or its factor t (mode 3).
TEST_F(MirraneTest, DrawsModeVariantColumnAndTheModesValueThenEachPixelsOwn) {
    Mirrane w;
    frame_test::open_with_marked_field(w);
    std::set<int> modes;
    for (int picture = 0; picture < 12; ++picture) {
        // Copying rt::rng() before the draw gives a twin that replays the same numbers in the
        // order draw_values takes them; mode comes first and decides whether g or m follows.
        rt::Random replay = rt::rng();
        const auto rnd = [&] { return static_cast<double>(replay.rnd()); };
        const Lookup v = w.draw_values();
        // floor(3r + 1) gives modes 1 to 3; variant comes out 1 or 2, q 1 to 800, g 4 to 15, and m
        // lies in [1, 2).
        const int mode = static_cast<int>(std::floor(rnd() * 3 + 1));
        modes.insert(mode);
        EXPECT_EQ(v.mode, mode);
        EXPECT_EQ(v.variant, std::floor(2 * rnd() + 1));
        EXPECT_EQ(v.q, std::floor(800 * rnd() + 1));
        if (mode == 2) {
            EXPECT_EQ(v.g, std::floor(rnd() * 12 + 4));
        }
        if (mode == 3) {
            EXPECT_EQ(v.m, rnd() + 1);
        }
    }
    // Twelve pictures from the test's generator state are expected to cover all three modes.
    EXPECT_EQ(modes.size(), 3u);

    for (int k = 0; k < 20; ++k) {
        const int x = 30 + 35 * k, y = 20 + 25 * k;
        Lookup shifted = values(1, 2, 321);
        rt::Random replay = rt::rng();
        // lookup_pixel works on the pixel at w.i, w.j.
        w.i = x, w.j = y;
        w.lookup_pixel(shifted);
        const double u = replay.rnd(), v = replay.rnd();
        // The shift of 2u and 2v, rounded, gives where the colour lands; its row is still the
        // distance of the unshifted (x, y).
        const int at_x = static_cast<int>(std::lrint(x + 2 * u)), at_y = static_cast<int>(std::lrint(y + 2 * v));
        ASSERT_EQ(column_read(w.canvas, at_x, at_y), 321) << x << "," << y;
        ASSERT_EQ(row_read(w.canvas, at_x, at_y), nearest(std::hypot(x - 400, y - 300))) << x << "," << y;

        Lookup factor = values(3, 2, 123);
        replay = rt::rng();
        w.i = 500, w.j = 100;
        w.lookup_pixel(factor);
        // For (500, 100), r = 0.6 * hypot(100, 200), about 134.2, and the angle is atan(2), about
        // 1.107. With t = 1.5 the row is about 201.2 + 121.2 = 322.4, rounded to 322.
        const double r = 0.6 * std::hypot(100, 200), t = replay.rnd() + 1.0;
        ASSERT_EQ(row_read(w.canvas, 500, 100), nearest(t * r + r / std::atan(2.0)));
    }
}
