/*
 * Checks the mirrelo program, whose field_pixel turns the pixel at w.i, w.j and a Field's values
 * into whole colour channels re, gr and bl. It writes the chosen row and the angle phi back into
 * the Field. scan paints every pixel from one column q of the colour field at that row, mirrored
 * through the centre so that (x, y) matches (800 - x, 600 - y). The tests bound channels and rows
 * over extreme values, follow the angle column 400 carries over, run the shared nesting checks,
 * replay the draw order and work one pixel out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "column_scan_check.h"
#include "frame_program_check.h"
#include "frame_test_support.h"
#include "programs/mirrelo/mirrelo.h"

using frame_test::column_read;
using frame_test::pixel;
using frame_test::row_read;
using mirrelo::Field;
using mirrelo::Mirrelo;

namespace {

// a2 = 15 - a and k2 = 13 - k put the second value at the other end of its range: a = 5 gives a2 =
// 10, and k = 2 gives k2 = 11.
Field field(double a, double k, double m, int mode, double q = 333) {
    Field f;
    f.a1 = a, f.a2 = 15 - a, f.a3 = a;
    f.k1 = k, f.k2 = 13 - k, f.k3 = k;
    f.m1 = m, f.m2 = m, f.m3 = m;
    f.q = q;
    f.mode = mode;
    return f;
}

// True when v is a whole number within lo..hi inclusive.
bool whole_in(double v, double lo, double hi) { return v == std::floor(v) && v >= lo && v <= hi; }

}  // namespace

class MirreloTest : public frame_test::FrameTest {};

TEST_F(MirreloTest, OpensDrawsSignsSavesPrintsAndMails) {
    frame_program_check::opens_draws_and_outputs<Mirrelo>(drive_c() + "/ridor", 1);  // delaj stays 1
}

TEST_F(MirreloTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Mirrelo>(300);
}

TEST_F(MirreloTest, ChannelsAreWhole0To255AndRowsStayInsideTheColourField) {
    Mirrelo w;
    w.Form_Load();
    // Gains near both ends of the [0, 256) range from which draw_values takes m.
    const double gains[] = {0.4999, 255.9999};
    for (double a : {5.0, 9.9999})
        for (double k : {2.0, 11.0})
            for (double m : gains)
                for (int mode = 1; mode <= 6; ++mode) {
                    SCOPED_TRACE(::testing::Message() << "a " << a << " k " << k << " m " << m << " mode " << mode);
                    Field f = field(a, k, m, mode);
                    double deepest = 0;
                    // Every second pixel of 0..800 by 0..600, edges included.
                    for (int i = 0; i <= 800; i += 2)
                        for (int j = 0; j <= 600; j += 2) {
                            w.i = i, w.j = j;
                            w.field_pixel(f);
                            ASSERT_TRUE(whole_in(w.re, 0, 255) && whole_in(w.gr, 0, 255) && whole_in(w.bl, 0, 255))
                                << w.re << " " << w.gr << " " << w.bl << " at " << i << "," << j;
                            // Modes 1 to 3 use a channel plus 10, a whole number in 10..265. Modes
                            // 4 to 6 scale the channel by sin(phi) + 1 before adding 10, reaching
                            // up to 520.
                            if (mode <= 3) {
                                ASSERT_TRUE(whole_in(f.row, 10, 265)) << f.row;
                            } else {
                                ASSERT_GE(f.row, 10);
                                ASSERT_LE(f.row, 520);
                            }
                            deepest = std::max(deepest, f.row);
                        }
                    // Only the largest gain is required to push the row high.
                    if (m > 255) {
                        EXPECT_GT(deepest, mode <= 3 ? 200 : 300);
                    }
                }
}

TEST_F(MirreloTest, OneColumnOfTheFieldMirroredThroughTheCentreWithTheCentreColumnsAngleCarriedOver) {
    // Modes 2 and 4 take one mode from each row rule, with q = 640.
    for (int mode : {2, 4}) {
        SCOPED_TRACE(mode);
        Mirrelo w;
        frame_test::open_with_marked_field(w);
        Field f = field(6.5, 5, 200, mode, 640);
        w.scan(f);
        for (int y = 0; y < 596; ++y)
            for (int x = 0; x < 796; ++x) ASSERT_EQ(column_read(w.canvas, x, y), 640) << x << "," << y;
        // Each pixel pairs with its point mirror; starting at 5 keeps partners inside the 796 by
        // 596 area.
        for (int y = 5; y < 596; ++y)
            for (int x = 5; x < 796; ++x)
                ASSERT_EQ(pixel(w.canvas, x, y), pixel(w.canvas, 800 - x, 600 - y)) << x << "," << y;
        long deepest = 0;
        for (int y = 0; y < 596; ++y)
            for (int x = 0; x < 796; ++x) deepest = std::max(deepest, row_read(w.canvas, x, y));
        // With gain 200, modes up to 3 stay within 265 and modes 4 and up exceed it.
        if (mode <= 3) {
            EXPECT_LE(deepest, 265);
        } else {
            EXPECT_GT(deepest, 265);
        }

        // Column 400 has no angle of its own: it keeps that of pixel (399, 600).
        Field g = field(6.5, 5, 200, mode, 640);
        // Computing (399, 600) first sets g.phi. The calls at x = 400 leave it unchanged, and the
        // painted row at each y matches that carried angle.
        w.i = 399, w.j = 600;
        w.field_pixel(g);
        ASSERT_DOUBLE_EQ(g.phi, std::atan(300.0));
        int differs = 0;
        for (int y = 0; y < 596; ++y) {
            w.i = 400, w.j = y;
            w.field_pixel(g);
            ASSERT_DOUBLE_EQ(g.phi, std::atan(300.0));
            ASSERT_EQ(row_read(w.canvas, 400, y), std::lrint(g.row)) << y;
            differs += pixel(w.canvas, 400, y) != pixel(w.canvas, 401, y);
        }
        // More than 100 rows differ between columns 400 and 401, so the carried angle shows in the
        // picture.
        EXPECT_GT(differs, 100);
    }
}

TEST_F(MirreloTest, NewInAYieldLeavesTheNestedPictureSignedAgainAtTheOuterEnd) {
    Mirrelo w;
    frame_test::open_with_marked_field(w);
    Field outer, inner;
    // After a new picture starts at a yield in column 100, every pixel above row 560 comes from
    // the inner picture's column.
    ASSERT_NO_FATAL_FAILURE(column_scan_check::new_in_column_100(w, outer, inner));
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 796; ++x) ASSERT_EQ(column_read(w.canvas, x, y), inner.q) << x << "," << y;
}

TEST_F(MirreloTest, ChangePaletteInAYieldMovesTheScanToItsLastEllipseColumn) {
    Mirrelo w;
    frame_test::open_with_marked_field(w);
    int c = 0;
    // After the palette change at column 0, every pixel of row 100 from the column c where the
    // scan went on is painted.
    ASSERT_NO_FATAL_FAILURE(column_scan_check::change_palette_in_column_0(w, c));
    for (int x = c; x < 796; ++x) ASSERT_NE(pixel(w.canvas, x, 100), 0) << x;
}

// The values of a picture are drawn a1, a2, a3, k1, k2, k3, m1, m2, m3, q, mode.
TEST_F(MirreloTest, DrawsThePicturesValuesInTableOrder) {
    Mirrelo w;
    w.Form_Load();
    for (int picture = 0; picture < 3; ++picture) {
        rt::Random replay = rt::rng();
        const auto rnd = [&] { return static_cast<double>(replay.rnd()); };
        // The copy made before draw_values replays its draws. a is unfloored in [5, 10), k a whole
        // 2 to 11, m in [0, 256), q a whole 5 to 794, and mode a whole 1 to 6.
        const Field f = w.draw_values();
        for (double a : {f.a1, f.a2, f.a3}) EXPECT_EQ(a, rnd() * 5 + 5);
        for (double k : {f.k1, f.k2, f.k3}) EXPECT_EQ(k, std::floor(rnd() * 10 + 2));
        for (double m : {f.m1, f.m2, f.m3}) EXPECT_EQ(m, rnd() * 256);
        EXPECT_EQ(f.q, std::floor(rnd() * 790 + 5));
        EXPECT_EQ(f.mode, std::floor(rnd() * 6 + 1));
    }
}

// Pixel (600, 100) lies at x = 1, y = 1 of the model plane: r = sqrt 2, phi = pi / 4.
TEST_F(MirreloTest, ChannelsOfOnePixelByHand) {
    Mirrelo w;
    Field f;
    f.a1 = 6, f.a2 = 7, f.a3 = 8;
    f.k1 = 2, f.k2 = 3, f.k3 = 5;
    f.m1 = 10, f.m2 = 20, f.m3 = 30;
    const double r = std::sqrt(2.0);
    // re = 10 (6 + sin 6r + 7 + cos pi) = 128.07, gr = 20 (7 + cos 7r + 8 + sin(3 pi / 2))
    // = 262.21, bl = 30 (8 + sin 8r + 6 + cos(5 pi / 2)) = 391.51; Mod 256 after rounding
    ASSERT_NEAR(10 * (12 + std::sin(6 * r)), 128.07, 0.01);
    ASSERT_NEAR(20 * (14 + std::cos(7 * r)), 262.21, 0.01);
    ASSERT_NEAR(30 * (14 + std::sin(8 * r)), 391.51, 0.01);
    // Rounded and taken Mod 256, the channels come to 128, 262 - 256 = 6 and 392 - 256 = 136.
    // Modes 1 to 3 add 10 to re, gr and bl, giving 138, 16 and 146. Modes 4 to 6 first multiply
    // the same channels by sin(pi/4) + 1, about 1.707, so mode 4 gives about 228.5.
    const double shape = std::sin(M_PI / 4) + 1;
    // rows[0] pads the table so that it is indexed by mode.
    const double rows[7] = {0, 138, 16, 146, shape * 128 + 10, shape * 6 + 10, shape * 136 + 10};
    for (int mode = 1; mode <= 6; ++mode) {
        f.mode = mode;
        w.i = 600, w.j = 100;
        w.field_pixel(f);
        // phi is pi/4 at every mode, and the channels do not change with the mode.
        EXPECT_NEAR(f.phi, M_PI / 4, 1e-12);
        EXPECT_EQ(w.re, 128);
        EXPECT_EQ(w.gr, 6);
        EXPECT_EQ(w.bl, 136);
        EXPECT_NEAR(f.row, rows[mode], 1e-9) << mode;
    }
}
