#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/testing/doubles.h"
#include "programs/mirrelo/mirrelo.h"
#include "tests/programs/tilmora/frame_program_check.h"

using frame_test::pixel;
using mirrelo::Field;
using mirrelo::Mirrelo;

namespace {

// Every colour-field pixel holds its own position, x + 1024 y, so a canvas pixel
// tells which column and row of the field it was painted from.
void mark_positions(rt::Picture& field) {
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) field.put(x, y, rt::to_argb(x + 1024L * y));
}
long column_read(const rt::Picture& canvas, int x, int y) { return pixel(canvas, x, y) % 1024; }
long row_read(const rt::Picture& canvas, int x, int y) { return pixel(canvas, x, y) / 1024; }

Field field(double a, double k, double m, int mode, double q = 333) {
    Field f;
    f.a1 = a, f.a2 = 15 - a, f.a3 = a;
    f.k1 = k, f.k2 = 13 - k, f.k3 = k;
    f.m1 = m, f.m2 = m, f.m3 = m;
    f.q = q;
    f.mode = mode;
    return f;
}

bool whole_in(double v, double lo, double hi) { return v == std::floor(v) && v >= lo && v <= hi; }

}  // namespace

class MirreloTest : public frame_test::FrameTest {
protected:
    void open(Mirrelo& w) {
        w.Form_Load();
        mark_positions(w.colour_field);
        w.clear_canvas();
    }
};

TEST_F(MirreloTest, OpensDrawsSignsSavesPrintsAndMails) {
    frame_program_check::opens_draws_and_outputs<Mirrelo>(drive_c() + "/ridor", 1);  // delaj stays 1
}

TEST_F(MirreloTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Mirrelo>(300);
}

TEST_F(MirreloTest, ChannelsAreWhole0To255AndRowsStayInsideTheColourField) {
    Mirrelo w;
    w.Form_Load();
    const double gains[] = {0.4999, 255.9999};
    for (double a : {5.0, 9.9999})
        for (double k : {2.0, 11.0})
            for (double m : gains)
                for (int mode = 1; mode <= 6; ++mode) {
                    SCOPED_TRACE(::testing::Message() << "a " << a << " k " << k << " m " << m << " mode " << mode);
                    Field f = field(a, k, m, mode);
                    double deepest = 0;
                    for (int i = 0; i <= 800; i += 2)
                        for (int j = 0; j <= 600; j += 2) {
                            w.i = i, w.j = j;
                            w.field_pixel(f);
                            ASSERT_TRUE(whole_in(w.re, 0, 255) && whole_in(w.gr, 0, 255) && whole_in(w.bl, 0, 255))
                                << w.re << " " << w.gr << " " << w.bl << " at " << i << "," << j;
                            if (mode <= 3) {
                                ASSERT_TRUE(whole_in(f.row, 10, 265)) << f.row;
                            } else {
                                ASSERT_GE(f.row, 10);
                                ASSERT_LE(f.row, 520);
                            }
                            deepest = std::max(deepest, f.row);
                        }
                    if (m > 255) {
                        EXPECT_GT(deepest, mode <= 3 ? 200 : 300);
                    }
                }
}

TEST_F(MirreloTest, OneColumnOfTheFieldMirroredThroughTheCentreWithTheCentreColumnsAngleCarriedOver) {
    for (int mode : {2, 4}) {
        SCOPED_TRACE(mode);
        Mirrelo w;
        open(w);
        Field f = field(6.5, 5, 200, mode, 640);
        w.scan(f);
        for (int y = 0; y < 596; ++y)
            for (int x = 0; x < 796; ++x) ASSERT_EQ(column_read(w.canvas, x, y), 640) << x << "," << y;
        for (int y = 5; y < 596; ++y)
            for (int x = 5; x < 796; ++x)
                ASSERT_EQ(pixel(w.canvas, x, y), pixel(w.canvas, 800 - x, 600 - y)) << x << "," << y;
        long deepest = 0;
        for (int y = 0; y < 596; ++y)
            for (int x = 0; x < 796; ++x) deepest = std::max(deepest, row_read(w.canvas, x, y));
        if (mode <= 3) {
            EXPECT_LE(deepest, 265);
        } else {
            EXPECT_GT(deepest, 265);
        }

        // Column 400 has no angle of its own: it keeps that of pixel (399, 600).
        Field g = field(6.5, 5, 200, mode, 640);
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
        EXPECT_GT(differs, 100);
    }
}

TEST_F(MirreloTest, NewInAYieldLeavesTheNestedPictureSignedAgainAtTheOuterEnd) {
    Mirrelo w;
    open(w);
    Field outer, inner;
    rt::doubles::RunAtYield press_new(100, [&] {
        outer = w.values;
        w.Command2_Click();
        inner = w.values;
        frame_test::test_time().second = 4;
    });
    const long yields = rt::do_events_count();
    w.Command2_Click();
    EXPECT_EQ(rt::do_events_count() - yields, 100 + 801);  // then column 801, off the canvas, and no more
    EXPECT_EQ(w.i, 802);
    ASSERT_NE(outer.q, inner.q);
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 796; ++x) ASSERT_EQ(column_read(w.canvas, x, y), inner.q) << x << "," << y;
    EXPECT_EQ(w.imeslike, "IMG-20260201090504.bmp");
    EXPECT_EQ(w.delaj, 1);
}

TEST_F(MirreloTest, ChangePaletteInAYieldMovesTheScanToItsLastEllipseColumn) {
    Mirrelo w;
    open(w);
    double resumed_at = -1;
    rt::doubles::RunAtYield press_change(1, [&] {
        w.Command6_Click();
        resumed_at = w.i;
    });
    const long yields = rt::do_events_count();
    w.Command2_Click();
    ASSERT_GE(resumed_at, 5);
    ASSERT_LE(resumed_at, 794);
    const int c = static_cast<int>(resumed_at);
    EXPECT_EQ(rt::do_events_count() - yields, 1 + 300 + (800 - c));
    for (int x = 0; x < c; ++x)
        for (int y = 0; y < 560; ++y) ASSERT_EQ(pixel(w.canvas, x, y), 0) << "jumped-over column " << x;
    for (int x = c; x < 796; ++x) ASSERT_NE(pixel(w.canvas, x, 100), 0) << x;
}
