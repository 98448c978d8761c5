// The per-pixel computation: view, iteration, factors, colourings, colour split.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/numeric.h"
#include "programs/tressil/tressil.h"
#include "threads_and_lanes.h"

using tressil::Form1;

namespace {

constexpr double kPi = 3.14159265358979323846;

class Compute : public ::testing::Test {
protected:
    std::unique_ptr<Form1> w = std::make_unique<Form1>();

    // A point ready for the iteration, as the render hands it over.
    void start_point(double cr, double ci) {
        w->zr = w->zi = w->zr2 = w->zi2 = 0;
        w->cr = cr;
        w->ci = ci;
        w->n = 1;
    }
    // Every strip row holds its own number plus one, so a read tells the row (-1: black).
    void mark_strip_rows() {
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 25; ++x) w->palette_strip.put(x, y, rt::to_argb(y + 1));
    }
    int row_read() const { return static_cast<int>(w->re + 256 * w->gr) - 1; }
};

}  // namespace

TEST_F(Compute, TheBaseViewAndZoomMapPixelsToTheModelPlane) {
    w->sir = 260;
    w->vis = 220;
    w->base_view();
    EXPECT_EQ(w->zoomx1, 65);
    EXPECT_EQ(w->zoomy1, 55);
    struct Case {
        int i, j;
        double x, y;
    };
    for (const Case& c : {Case{0, 0, -2, 2}, Case{260, 220, 2, -2}, Case{130, 165, 0, -1}}) {
        w->i = c.i;
        w->j = c.j;
        w->view_column();
        w->view_row();
        EXPECT_EQ(w->x, c.x) << c.i;
        EXPECT_EQ(w->y, c.y) << c.j;
    }

    // A click at the centre keeps it; the scales grow fivefold. (Each zoom renders.)
    w->f = 5;
    struct Click {
        float xt, yt;
        double di, dj;
        double x_at_130;
    };
    const Click clicks[] = {{130, 110, 0, 0, 0}, {195, 110, 325, 0, std::nextafter(1.0, 0.0)}};
    for (const Click& c : clicks) {
        w->base_view();
        w->xt = c.xt;
        w->yt = c.yt;
        w->zoom();
        EXPECT_EQ(w->di, c.di);
        EXPECT_EQ(w->dj, c.dj);
        EXPECT_EQ(w->zoomx1, 325);
        EXPECT_EQ(w->zoomy1, 275);
        EXPECT_DOUBLE_EQ(w->zoomx2, 0.4);
        EXPECT_DOUBLE_EQ(w->zoomy2, 0.4);
        w->i = 130;
        w->view_column();
        EXPECT_EQ(w->x, c.x_at_130);
    }
}

TEST_F(Compute, AZoomBeyondTheRangeOfDoublesChangesNothing) {
    w->sir = 260;
    w->vis = 220;
    w->f = 5;
    w->zoomx1 = 1e308;
    w->zoomy1 = 1e308;
    w->zoomx2 = 1e-300;
    w->zoomy2 = 1e-300;
    w->di = 7;
    w->dj = 9;
    w->xt = 10;
    w->yt = 10;
    const long yields = rt::do_events_count();
    w->zoom();
    EXPECT_EQ(rt::do_events_count(), yields);  // nothing rendered
    EXPECT_EQ(w->zoomx1, 1e308);
    EXPECT_EQ(w->zoomx2, 1e-300);
    EXPECT_EQ(w->di, 7);
    EXPECT_EQ(w->dj, 9);
}

TEST_F(Compute, DistancesStopAtAPointAboveTheFirstRandomPoint) {
    w->xt1 = 0.5f;
    w->yt1 = 0.25f;
    w->xt2 = -0.5f;
    w->yt2 = 0;
    w->xt3 = 0;
    w->yt3 = 1;
    w->x = 0.5 + 0.75;
    w->y = 0.25 + 1;
    w->point_distances();
    EXPECT_DOUBLE_EQ(w->r1, 1.25);
    EXPECT_DOUBLE_EQ(w->fi1, std::atan(1 / 0.75));
    EXPECT_DOUBLE_EQ(w->rmax, std::hypot(1.75, 1.25));
    const double r2 = w->r2, r3 = w->r3, fi1 = w->fi1;
    w->x = 0.5;  // dx = 0: no angle
    w->y = 0.75;
    w->point_distances();
    EXPECT_DOUBLE_EQ(w->r1, 0.5);
    EXPECT_EQ(w->fi1, fi1);
    EXPECT_EQ(w->r2, r2);
    EXPECT_EQ(w->r3, r3);
    EXPECT_EQ(w->rmax, 0);
}

TEST_F(Compute, EscapeTimeIterationByType) {
    struct Case {
        double tip;
        double cr, ci;
        double fi1;
        int32_t n;
        double zr, zi;
    };
    w->escfak1 = 7;
    w->fak01 = w->fak02 = 1;
    const Case cases[] = {
        {1, 0, 0, 0, 100, 0, 0},
        {1, 3, 0, 0, 3, 12, 0},
        {1, -2, 0, 0, 3, 2, 0},  // bounded orbit, but the test sees 4
        {10, 0, 5, 0, 3, -25, 5},         // level with the first point: only zr2 bounds
        {10, 0, 5, kPi / 14, 2, 0, 5},    // Sin(7 fi1) = 1: the plain bound
        {12, -0.3, 0, 0, 100, 0, 0},  // on the axis the bound is 0
        {12, 0.2, 0.1, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        w->tip = c.tip;
        w->fi1 = c.fi1;
        start_point(c.cr, c.ci);
        w->iterate_formula();
        EXPECT_EQ(w->n, c.n) << c.tip << " " << c.cr << " " << c.ci;
        if (c.tip != 12) {
            EXPECT_DOUBLE_EQ(w->zr, c.zr) << c.tip << " " << c.cr;
            EXPECT_DOUBLE_EQ(w->zi, c.zi) << c.tip << " " << c.cr;
        }
    }

    // Type 12 on the axis ci = 0: zr leaves the range of doubles and keeps its last
    // value; the bound stays 0, so the loop runs to the step limit.
    w->tip = 12;
    start_point(3, 0);
    w->iterate_formula();
    EXPECT_EQ(w->n, 100);
    EXPECT_DOUBLE_EQ(w->zr, 2.6331612587081703e+277);
    EXPECT_EQ(w->zi, 0);
}

TEST_F(Compute, UnknownTypesAndNeutralFactorsIterateAsType1) {
    const double points[][2] = {{0.26, 0.1}, {-0.75, 0.11}, {0.3, 0.5}, {-1.2, 0.0}};
    for (const auto& p : points) {
        w->tip = 1;
        start_point(p[0], p[1]);
        w->iterate_formula();
        const int32_t n = w->n;
        const double zr = w->zr, zi = w->zi;
        for (double tip : {0.0, 3.0, 9.0, 11.0, 13.0, 14.0, 15.0, -4.0, 1e9}) {
            w->tip = tip;
            start_point(p[0], p[1]);
            w->iterate_formula();
            EXPECT_EQ(w->n, n) << tip;
            EXPECT_EQ(w->zr, zr) << tip;
            EXPECT_EQ(w->zi, zi) << tip;
        }
        w->tip = 2;  // both factors 1
        w->fak01 = w->fak02 = 1;
        start_point(p[0], p[1]);
        w->iterate_formula();
        EXPECT_EQ(w->n, n);
        EXPECT_EQ(w->zr, zr);
        EXPECT_EQ(w->zi, zi);
    }
}

TEST_F(Compute, AZeroFactorAtTheFirstStepDropsThatPartOfC) {
    // Log(n) is 0 at the first step: zi stays 0 there, so the last square taken of
    // it is 0; at the second step the factor is Log 2.
    w->tip = 2;
    w->fak01 = 17;
    w->fak02 = 1;
    w->dn1 = 4;
    start_point(3, 5);
    w->iterate_formula();
    EXPECT_EQ(w->n, 3);
    EXPECT_EQ(w->zi2, 0);
    EXPECT_DOUBLE_EQ(w->zi, 5 * std::log(2.0));
    EXPECT_EQ(w->zr, 12);
}

TEST_F(Compute, DeformationFactorsBySelector) {
    const double keep = 0.123;
    struct Case {
        double sel;
        int32_t n;
        double r1;
        double expected;  // NaN: fak keeps its value
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    w->dn1 = 9;
    w->r2 = 0.5;
    w->r3 = 0.25;
    w->zr = 0.7;
    w->zi = -0.4;
    w->ci = 0.3;
    const Case cases[] = {
        {1, 5, 1, 1},
        {0, 5, 1, 1},
        {26, 5, 1, 1},
        {255, 5, 1, 1},
        {1.4, 5, 1, 1},  // taken to the nearest whole number
        {-1, 5, 1, nan},
        {256, 5, 1, nan},
        {17, 1, 1, 0},
        {14, 1, 1, std::sin(1.0)},
        {10, 9, 1, 0},
        {10, 3, 1, std::log(3.0 / 9)},
        {11, 3, 0, nan},
        {11, 3, 2, std::sin(1.5)},
        {8, 4, 1, std::sin(4.3)},
        {9, 4, 1, std::sin(4.3)},
        {6, 4, 1, std::sin(3.6)},
        {24, 1, 0.6, std::sin(0.6)},
        {22, 2, 0.6, std::sin(2 * 0.6 / 0.5 / 0.25)},
        {25, 2, 0.6, std::sin(0.6 * 9)},
    };
    for (const Case& c : cases) {
        w->fak = keep;
        w->fak00 = c.sel;
        w->n = c.n;
        w->r1 = c.r1;
        w->deformation_factor();
        if (std::isnan(c.expected)) EXPECT_EQ(w->fak, keep) << c.sel;
        else EXPECT_DOUBLE_EQ(w->fak, c.expected) << c.sel;
    }
    // 23 does not depend on n
    w->fak00 = 23;
    w->n = 2;
    w->deformation_factor();
    const double at2 = w->fak;
    w->n = 77;
    w->deformation_factor();
    EXPECT_EQ(w->fak, at2);
}

// The factors that move with the step are worked out unchecked and checked once:
// they must fail where the formula checked at each operation fails (a division
// by 0, an overflow, a NaN or an infinity among the inputs) and be the same double
// elsewhere.
TEST(MovingFactors, FailWhereTheCheckedFormulaFailsAndAreTheSameElsewhere) {
    using rt::Real;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    auto checked = [](int sel, const tressil::Iteration::FactorInputs& f) {
        const Real nn = f.n;
        switch (sel) {
            case 6: return rt::sn(nn + f.zi);
            case 7: return rt::sn(nn + f.zr);
            case 8:
            case 9: return rt::sn(nn + f.ci);
            case 11: return rt::sn(nn / f.r1);
            case 18: return rt::sn(nn * f.r1);
            case 19: return rt::sn(nn * f.r1 * f.r2);
            case 20: return rt::sn(nn * f.r1 * f.r2 * f.r3);
            case 21: return rt::sn(nn * f.r1 / f.r2);
            case 22: return rt::sn(nn * f.r1 / f.r2 / f.r3);
            default: return rt::sn(Real(f.r1) / nn);
        }
    };
    const double values[] = {0.0, -0.0, 1e-310, 0.37, -2.5, 640.0, 1e155, 1e300, -1e300, inf, -inf, nan};
    int failing = 0;
    for (int sel : {6, 7, 8, 9, 11, 18, 19, 20, 21, 22, 24})
        for (int32_t n : {0, 1, 99})
            for (double a : values)
                for (double b : values) {
                    // a in each input in turn, b in the others
                    for (int k = 0; k < 6; ++k) {
                        double in[6] = {b, b, b, b, b, b};
                        in[k] = a;
                        const tressil::Iteration::FactorInputs f{n, 9, in[0], in[1], in[2], in[3], in[4], in[5]};
                        const Real want = checked(sel, f), got = tressil::Iteration::factor_of(sel, f);
                        ASSERT_EQ(got.ok(), want.ok()) << sel << " " << n << " " << a << " " << b << " " << k;
                        if (want.ok()) {
                            ASSERT_EQ(std::bit_cast<uint64_t>(got.v), std::bit_cast<uint64_t>(want.v));
                        }
                        failing += !want.ok();
                    }
                }
    EXPECT_GT(failing, 1000);  // the table reaches the failures
}

TEST_F(Compute, AlgorithmicColouringByFormula) {
    struct Case {
        double barva;
        int32_t n;
        double dn1, r1, r2;
        double re, gr, bl;  // NaN: the channel keeps its previous value
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    w->dn2 = 7;
    w->dn3 = 11;
    w->r3 = 0.8;
    w->zr = 0.5;
    w->zi = 0.25;
    w->cr = 0.1;
    w->ci = -0.2;
    const Case cases[] = {
        {1, 100, 30, 1, 1, 195, 700 % 255, 1100 % 255},
        {1, 51, 5, 1, 1, 0, 357 % 255, 561 % 255},
        {0, 51, 5, 1, 1, 0, 357 % 255, 561 % 255},
        {23, 51, 5, 1, 1, 0, 357 % 255, 561 % 255},
        {5, 10, 3, 0, 1, nan, nan, nan},                       // r1 = 0: nothing set
        {4, 10, 3, 0.5, 0, 10 * std::log(0.125 + 3) / 0.5, nan, nan},  // r2 = 0: red only
        {5, 10, 3, 2, 0.5, 15, 140, 10 * 11 / 0.8},
    };
    for (const Case& c : cases) {
        w->re = w->gr = w->bl = -7;
        w->barva = c.barva;
        w->n = c.n;
        w->dn1 = c.dn1;
        w->r1 = c.r1;
        w->r2 = c.r2;
        w->colour_by_algorithm();
        const double got[] = {w->re, w->gr, w->bl}, want[] = {c.re, c.gr, c.bl};
        for (int k = 0; k < 3; ++k) {
            if (std::isnan(want[k])) EXPECT_EQ(got[k], -7) << c.barva << " channel " << k;
            else EXPECT_DOUBLE_EQ(got[k], want[k]) << c.barva << " channel " << k;
        }
    }

    // Formula 14 where zi = 0: t = 0, so a channel whose two distances differ is 0
    // and one whose distances are equal is dn.
    w->barva = 14;
    w->zi = 0;
    w->n = 20;
    w->r1 = 0.3;
    w->r2 = 0.6;
    w->r3 = 0.6;
    w->colour_by_algorithm();
    EXPECT_EQ(w->re, 0);
    EXPECT_EQ(w->gr, 7);
    EXPECT_EQ(w->bl, 0);

    // Formula 18 reads the pixel's column and row.
    w->barva = 18;
    w->i = 10;
    w->j = 10;
    w->colour_by_algorithm();
    const double red = w->re;
    w->i = 200;
    w->colour_by_algorithm();
    EXPECT_NE(w->re, red);
}

TEST_F(Compute, PaletteColouringReadsTheStripRowOfItsPosition) {
    mark_strip_rows();
    struct Case {
        double barva;
        int32_t n;
        double faktor1;
        int row;  // -1: black
    };
    const Case cases[] = {
        {1, 30, 80, 60},    {1, 92, 80, 564},   {1, 93, 80, -1},    {1, 100, 80, -1},
        {0, 30, 80, 60},    {23, 30, 80, 60},   {22, 37, 80, 563},  {22, 38, 80, -1},
        {13, 100, 80, 533}, {13, 72, 119, 571}, {13, 73, 119, -1},  {20, 7, 80, 277},
        {20, 11, 80, 0},    {20, 13, 80, -1},   {15, 61, 80, 568},  {15, 62, 80, -1},
        {2, 20, 80, 533},   {2, 21, 80, -1},
    };
    for (const Case& c : cases) {
        w->barva = c.barva;
        w->n = c.n;
        w->faktor1 = c.faktor1;
        w->colour_from_palette();
        EXPECT_EQ(row_read(), c.row) << c.barva << " n " << c.n;
    }

    // Formula 16 with zr2 above n + r1 r2 r3: a negative position, black.
    w->barva = 16;
    w->n = 10;
    w->r1 = w->r2 = w->r3 = 1;
    w->zr2 = 50;
    w->colour_from_palette();
    EXPECT_EQ(row_read(), -1);

    // Formula 18 where n zr is not positive: Log fails and the channels stay.
    w->barva = 1;
    w->n = 30;
    w->colour_from_palette();
    w->barva = 18;
    w->zr = -0.5;
    w->colour_from_palette();
    EXPECT_EQ(row_read(), 60);
}

TEST_F(Compute, StripPositionsGoToTheRowBelowThem) {
    mark_strip_rows();
    struct Case {
        double p;
        long colour;
    };
    const Case cases[] = {{0, 1},      {14.99, 1},  {15, 2},    {8625, 576}, {8639.9, 576},
                          {8640, -1},  {-0.01, -1}, {-15, -1},  {900, 61}};
    for (const Case& c : cases) EXPECT_EQ(w->strip_colour(50, c.p), c.colour) << c.p;
    EXPECT_EQ(w->strip_colour(374, 0), 1);
    EXPECT_EQ(w->strip_colour(375, 0), -1);
}

TEST_F(Compute, SplitColourClampedTakesColourValuesApart) {
    struct Case {
        int32_t colour;
        double re, gr, bl;
        int32_t ost, colour_after;
    };
    const int32_t brown = 86 + 256 * 52 + 65536 * 18;
    const Case cases[] = {
        {brown, 86, 52, 18, 13312, brown - 86},
        {16777215, 255, 255, 255, 65280, 16777215 - 255},
        {0, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        w->color = c.colour;
        w->split_colour_clamped();
        EXPECT_EQ(w->re, c.re) << c.colour;
        EXPECT_EQ(w->gr, c.gr) << c.colour;
        EXPECT_EQ(w->bl, c.bl) << c.colour;
        EXPECT_EQ(w->ost, c.ost) << c.colour;
        EXPECT_EQ(w->color, c.colour_after) << c.colour;
    }
}

// The iteration's forms, points in vector lanes and several points in turn, give
// each point the doubles and marks it gets iterated alone: for every formula type
// and every kind of factor beside every other, with points that overflow, whose
// factors fail (a distance of 0), that start before the factor tables, and that read
// the factor the point before left.
TEST(IterationForms, EveryFormGivesEachPointItsOwnIteration) {
    using tressil::Point;
    std::vector<Point> starts;
    auto add = [&](double cr, double ci, double r1, double r2, double r3, double fi1, int32_t n) {
        starts.push_back({.cr = cr, .ci = ci, .r1 = r1, .r2 = r2, .r3 = r3, .fi1 = fi1, .n = n});
    };
    for (double cr = -2; cr <= 2; cr += 0.37)
        for (double ci = -2; ci <= 2; ci += 0.41)
            add(cr, ci, std::hypot(cr - 0.3, ci), std::hypot(cr, ci + 0.5), std::hypot(cr + 1, ci - 1),
                std::atan2(std::fabs(ci), std::fabs(cr - 0.3)), 1);
    add(3, 0, 1, 1, 1, 0, 1);
    add(-0.3, 0, 0.5, 0.5, 0.5, kPi / 14, 1);
    add(1e200, 1e200, 1, 2, 3, 1, 1);     // z leaves the range of doubles
    add(0.2, 0.3, 0, 0.5, 0.25, 0, 1);    // r1 = 0: selector 11 fails
    add(0.2, 0.3, 0.5, 0, 0.25, 0.2, 1);  // r2 = 0: selectors 21 to 23 fail
    add(0.1, -0.4, 0.5, 0.6, 0.7, 0.3, 0);   // before the tables
    add(0.1, -0.4, 0.5, 0.6, 0.7, 0.3, -3);
    struct Design {
        double tip, fak01, fak02;
    };
    // By kind: 3, 17 and 26 by n; 23 and 25 by point; 7, 11 and 24 at every step; -3 and 400 none.
    const Design designs[] = {
        {1, 0, 0},     {10, 0, 0},    {2, 3, 17},   {12, 17, 3},  {2, 23, 25},   {12, 25, 23},
        {2, 3, 23},    {12, 23, 26},  {2, -3, 3},   {12, 17, 400}, {2, 400, -3}, {12, 25, -3},
        {2, 7, 11},    {12, 24, 3},   {2, 23, 7},   {12, -3, 11}, {0, 5, 5},     {15, 5, 5},
    };
    auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    int read_before = 0, escaped = 0, bounded = 0;
    for (double fak_in : {0.25, -7.5}) {
        for (const Design& d : designs) {
            tressil::Iteration it;
            it.prepare(d.tip, d.fak01, d.fak02, 7, 9);
            std::vector<Point> reference = starts;
            for (Point& p : reference) {
                it.run(p, fak_in);
                read_before += p.read_fak_before;
                (p.n == 100 ? bounded : escaped) += 1;
            }
            test_support::for_each_lane_width([&] {
                std::vector<Point> got = starts;
                it.run(tressil::Points(got.data(), static_cast<long>(got.size())), fak_in);
                for (size_t k = 0; k < got.size(); ++k) {
                    const Point &a = got[k], &b = reference[k];
                    const bool equal = same(a.zr, b.zr) && same(a.zi, b.zi) && same(a.zr2, b.zr2) &&
                                       same(a.zi2, b.zi2) && a.n == b.n && same(a.fak, b.fak) &&
                                       a.fak_set == b.fak_set && a.read_fak_before == b.read_fak_before &&
                                       a.stepped == b.stepped;
                    ASSERT_TRUE(equal) << "type " << d.tip << " factors " << d.fak01 << " " << d.fak02 << ", point "
                                       << k << ": n " << a.n << " against " << b.n << ", zr " << a.zr << " against "
                                       << b.zr;
                }
            });
        }
    }
    // The points reach each way out of the loop, and the factor left before.
    EXPECT_GT(read_before, 100);
    EXPECT_GT(escaped, 1000);
    EXPECT_GT(bounded, 500);
}
