// The visiting orders, the per-point pipeline and the palette strip.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "threads_and_lanes.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "programs/amblique/amblique.h"
#include "programs/amblique/visit_orders.h"

using amblique::Form1;
using frame_test::pixel;

namespace {

// Set as the canvas back colour in SetUp, so any pixel that was plotted differs from it.
constexpr long kBackground = rt::rgb(240, 240, 240);

// Counts the visits of each cell of a grid that reaches `margin` past each side.
struct CellCount {
    int side, margin;
    std::vector<int> count;
    long total = 0, outside = 0;
    // The grid is (s + 2m) cells square, stored row by row.
    CellCount(int s, int m) : side(s), margin(m), count(static_cast<size_t>(s + 2 * m) * (s + 2 * m), 0) {}
    void operator()(double i, double j) {
        ++total;
        // The cast truncates toward zero, so for example i = -0.5 counts in the same cell as i =
        // 0.5.
        const int ci = static_cast<int>(i) + margin, cj = static_cast<int>(j) + margin;
        const int n = side + 2 * margin;
        if (ci < 0 || cj < 0 || ci >= n || cj >= n) {
            ++outside;
            return;
        }
        ++count[static_cast<size_t>(cj) * n + ci];
    }
    // Takes plain coordinates from -margin up to side + margin - 1.
    int at(int i, int j) const { return count[static_cast<size_t>(j + margin) * (side + 2 * margin) + i + margin]; }
};

// Every strip row holds its own number as its colour, so a plotted colour names its row.
void mark_strip_rows(rt::Picture& strip) {
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) strip.put(x, y, rt::to_argb(y));
}

}  // namespace

// ---- visiting orders ------------------------------------------------------------------

TEST(AmbliqueOrders, ColumnsVisitOneMoreColumnAndRowThanTheSize) {
    // visit_columns(s, s) visits 0..s in each direction, hence side s + 1. For example, s = 7
    // gives 64 points and 8 yields, one per column.
    for (int s : {0, 1, 7, 10}) {
        CellCount cells(s + 1, 0);
        long yields = 0;
        // std::ref lets the visitor count into this CellCount rather than into a copy.
        EXPECT_TRUE(amblique::visit_columns(s, s, [&] { return ++yields, true; }, std::ref(cells)));
        EXPECT_EQ(cells.total, (s + 1L) * (s + 1L)) << s;
        EXPECT_EQ(yields, s + 1L) << s;
        for (int c : cells.count) ASSERT_EQ(c, 1) << s;
    }
}

TEST(AmbliqueOrders, RingsTileTheSquareOnceEachRingEightKMinusTwo) {
    constexpr int s = 1000, c = s / 2;
    CellCount cells(s, 2);
    std::vector<long> per_ring;
    long before = 0;
    EXPECT_TRUE(amblique::visit_rings(
        s, s, [] { return true; }, std::ref(cells), [&](double k) {
            per_ring.push_back(cells.total - before);
            before = cells.total;
            EXPECT_EQ(static_cast<long>(k), static_cast<long>(per_ring.size()));
        }));
    EXPECT_EQ(per_ring.size(), 501u);
    // Ring k has 8k - 2 points (6, then 14, and so on). Over 501 rings that gives 4 x 501 x 502 -
    // 2 x 501 = 1005006.
    for (size_t k = 1; k <= per_ring.size(); ++k) ASSERT_EQ(per_ring[k - 1], 8L * static_cast<long>(k) - 2) << k;
    EXPECT_EQ(cells.total, 1005006);
    EXPECT_EQ(cells.outside, 0);
    // the last ring is the border of columns -1..1001 and rows 0..1001
    for (int j = -2; j < s + 2; ++j)
        for (int i = -2; i < s + 2; ++i) {
            // Columns 500 - 501 .. 500 + 501 = -1..1001 and rows 0..1001: 1003 x 1002 = 1005006
            // cells, each visited exactly once.
            const bool inside = i >= c - 501 && i <= c + 501 && j >= c + 1 - 501 && j <= c + 501;
            ASSERT_EQ(cells.at(i, j), inside ? 1 : 0) << i << "," << j;
        }
}

TEST(AmbliqueOrders, ShuffledOrdersVisitEveryCellOnce) {
    for (int s : {0, 1, 7, 1000}) {
        std::vector<uint32_t> order;
        // prepare_cells fills order for an s by s grid. visit_shuffled yields once per point.
        ASSERT_TRUE(amblique::prepare_cells(order, s, s));
        CellCount cells(s, 0);
        long yields = 0;
        std::vector<std::pair<int, int>> first;
        EXPECT_TRUE(amblique::visit_shuffled(order, [&] { return ++yields, true; }, [&](double i, double j) {
            if (first.size() < 50) first.emplace_back(static_cast<int>(i), static_cast<int>(j));
            cells(i, j);
        }));
        EXPECT_EQ(yields, static_cast<long>(s) * s);
        EXPECT_EQ(cells.total, static_cast<long>(s) * s);
        for (int c : cells.count) ASSERT_EQ(c, 1) << s;
        // Of the first 50 visits, fewer than 5 consecutive pairs may step one column along the
        // same row.
        if (s == 1000) {  // not row by row
            int in_row_order = 0;
            for (size_t k = 1; k < first.size(); ++k)
                in_row_order += first[k].second == first[k - 1].second && first[k].first == first[k - 1].first + 1;
            EXPECT_LT(in_row_order, 5);
        }
    }
}

TEST(AmbliqueOrders, AYieldThatSaysStopEndsEveryOrderAtOnce) {
    long points = 0;
    auto count = [&](double, double) { ++points; };
    int calls = 0;
    // Returns true twice, then false.
    auto stop_at_third = [&] { return ++calls < 3; };
    EXPECT_FALSE(amblique::visit_columns(10, 10, stop_at_third, count));
    // A yield comes before each column, so two columns of 11 points each run.
    EXPECT_EQ(points, 2 * 11);
    points = calls = 0;
    EXPECT_FALSE(amblique::visit_rings(10, 10, stop_at_third, count, [](double) {}));
    // Rings 1 and 2 run, with 6 + 14 points. The shuffled order yields per point, so it stops
    // after 2.
    EXPECT_EQ(points, 6 + 14);
    points = calls = 0;
    std::vector<uint32_t> order;
    ASSERT_TRUE(amblique::prepare_cells(order, 10, 10));
    EXPECT_FALSE(amblique::visit_shuffled(order, stop_at_third, count));
    EXPECT_EQ(points, 2);
}

TEST(AmbliqueOrders, SidesTheShuffleCannotTakeAreRefused) {
    std::vector<uint32_t> order;
    // Sides of 8193 and 20000, a negative side and a fractional side are all refused, and order is
    // left empty.
    for (double side : {8193.0, 20000.0, -20.0, 10.5}) EXPECT_FALSE(amblique::prepare_cells(order, side, side)) << side;
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(amblique::prepare_cells(order, 3, 3));
    EXPECT_EQ(order.size(), 9u);
}

// ---- per point -------------------------------------------------------------------------

class AmbliquePoint : public frame_test::ProgramTest<Form1> {
protected:
    // The strip rows name themselves, the back colour tells plotted pixels apart, the pattern size
    // is 1000 and there is no offset.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        mark_strip_rows(w.palette_strip);
        w.canvas.set_back_color(kBackground);
        w.pattern_sir = w.pattern_vis = 1000;
        w.xx = w.yy = 0;
    }
    // The point (i, j) with pattern coordinates (x, y), the disc centred at (cx, cy).
    void compute(double i, double j, double x, double y, double cx, double cy) {
        w.i = i;
        w.j = j;
        w.x = x;
        w.y = y;
        w.cx = cx;
        w.cy = cy;
        w.compute_mirror_pixel();
    }
};

TEST_F(AmbliquePoint, CombinedValueChoosesTheStripRow) {
    struct Case {
        const char* what;
        double tip, barv, komp1, komp2, komp3, p2;
        long row;
    } const cases[] = {
        {"centre, formula 1, combiner 1: 400 x 0.5", 1, 1, 100, 100, 100, 0.5, 210},
        {"1200 x 0.8 clamps at 500", 1, 1, 300, 300, 300, 0.8, 510},
        {"negative value: row 10", 17, 1, 100, 100, 0, 1.0, 10},
        {"unset selector uses formula and combiner 1", 0, 0, 100, 100, 100, 0.5, 210},
    };
    // The chosen row is the clamped value plus 10: 200 gives 210, 960 clamps to 500 and gives 510,
    // and a negative value gives 10.
    for (const Case& c : cases) {
        w.tip = c.tip;
        w.barv = c.barv;
        w.komp1 = c.komp1;
        w.komp2 = c.komp2;
        w.komp3 = c.komp3;
        w.p2 = c.p2;
        w.re = w.gr = w.bl = 0;
        compute(400, 300, 0, 0, 400, 300);
        EXPECT_EQ(pixel(w.canvas, 400, 300), c.row) << c.what;
        EXPECT_EQ(w.poz, 1) << c.what;
    }
}

TEST_F(AmbliquePoint, AFailingTermKeepsThePreviousPointsValue) {
    // Log(2 Sin(n4 r)) fails at r = 0: gr keeps what the point before left.
    w.tip = 2;
    w.barv = 1;
    w.komp1 = w.komp2 = w.komp3 = 100;
    w.n2 = 20;
    w.n3 = 5;
    w.n4 = 0.5;
    w.p2 = 1;
    w.gr = 77;
    compute(400, 300, 0, 0, 400, 300);
    EXPECT_EQ(w.gr, 77);
    EXPECT_EQ(w.re, 100);
    // One pixel over, r is no longer zero, so the log term succeeds and gr changes.
    compute(401, 300, 0.006, 0, 400, 300);
    EXPECT_NE(w.gr, 77);
    // formulas 19 and 20 hand over the constants
    w.ba4 = 12;
    w.ba5 = 34;
    w.tip = 19;
    compute(400, 300, 0.5, 0.5, 400, 300);
    EXPECT_EQ(w.bl, 12);
    w.tip = 20;
    compute(400, 300, 0.5, 0.5, 400, 300);
    EXPECT_EQ(w.gr, 12);
    EXPECT_EQ(w.bl, 34);
}

TEST_F(AmbliquePoint, TheDiscEndsAtHalfTheSizeAndFractionsGoToTheNearestPixel) {
    w.tip = 1;
    w.barv = 1;
    w.komp1 = w.komp2 = w.komp3 = 100;
    w.p2 = 0.5;
    struct Case {
        double xx, cx;
        int plotted_at;  // -1: nothing plotted
    } const cases[] = {
        {0, 500, 0},        // exactly 500 from the centre
        {-0.25, 500, -1},   // 500.25
        {10.5, 510.5, 10},  // halves go to the even pixel
        {11.5, 511.5, 12},
    };
    for (const Case& c : cases) {
        // Clears the canvas to kBackground before each case, so only this case's pixel counts.
        w.canvas.cls();
        // The plotted x is i + xx, rounded half to even: 10.5 goes to 10 and 11.5 goes to 12.
        w.xx = c.xx;
        w.re = w.gr = w.bl = 0;
        compute(0, 300, 0, 0, c.cx, 300);
        std::set<int> drawn;
        for (int x = 0; x < 20; ++x)
            if (pixel(w.canvas, x, 300) != kBackground) drawn.insert(x);
        if (c.plotted_at < 0) EXPECT_TRUE(drawn.empty()) << c.xx;
        else EXPECT_EQ(drawn, std::set<int>{c.plotted_at}) << c.xx;
    }
}

TEST_F(AmbliquePoint, Formula18CarriesTheMiddleRowsZeroDownTheLowerLeftColumns) {
    w.draw_pattern_parameters();
    w.tip = 18;
    w.barv = 1;
    w.pattern_sir = w.pattern_vis = 200;
    w.re = w.gr = w.bl = 0;
    long lower_left = 0, lower_right_nonzero = 0;
    // Visits the 201 by 201 grid through the same pattern_coordinates and compute_mirror_pixel
    // steps for each point.
    amblique::visit_columns(200, 200, [] { return true; }, [&](double i, double j) {
        w.i = i;
        w.j = j;
        w.pattern_coordinates();
        w.compute_mirror_pixel();
        if (w.x < 0 && w.y < 0) {
            ++lower_left;
            ASSERT_EQ(w.bl, 0) << i << "," << j;
        }
        if (w.x > 0 && w.y < 0 && w.bl != 0) ++lower_right_nonzero;
    });
    // Exactly 100 x 100 points have both x and y negative, and each of them has bl equal to 0.
    EXPECT_EQ(lower_left, 100 * 100);
    EXPECT_GT(lower_right_nonzero, 9000);
}

TEST_F(AmbliquePoint, Combiner18LeavesTheMiddleRowToThePointVisitedBefore) {
    // x / y fails on the middle row (y = 0), so each point there keeps the combined
    // value of the point visited just before it. Down the columns that is the point
    // above: the row goes on as the one above it. In the shuffled orders it is any
    // point of the disc: a dotted row of other points' colours, in the point-by-point
    // picture (one thread) as at eight, which order 4's noise phase does not leave
    // (the noise stays outside the disc only).
    w.draw_pattern_parameters();
    w.tip = 5;
    w.barv = 18;
    constexpr int side = 200, middle = side / 2;
    // The disc has radius 99 around (100, 100).
    auto inside = [](int x, int y) { return (x - middle) * (x - middle) + (y - middle) * (y - middle) < 99 * 99; };
    std::map<int, QImage> drawn;
    for (int order : {1, 3, 4}) {
        drawn[order] = test_support::same_picture(
            [&] {
                // Every order starts from the same reset rng and randomize(5), so only the
                // visiting order differs.
                rt::rng().reset();
                rt::randomize(5);
                w.canvas.cls();
                w.nac = order;
                w.sir = w.vis = side;
                w.xx = w.yy = 0;
                w.cx = w.cy = middle;
                w.ba = w.pozic = 0;
                w.ponovi = 1;
                w.draw_mirror_pattern();
                return w.canvas.snapshot();
            },
            "order " + std::to_string(order));
    }
    long row_pixels = 0, dotted[5] = {};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (!inside(x, y)) continue;
            const QRgb one = drawn[1].pixel(x, y);
            // Off the middle row, orders 3 and 4 must match order 1 pixel for pixel.
            if (y != middle) {
                ASSERT_EQ(drawn[3].pixel(x, y), one) << x << "," << y;
                ASSERT_EQ(drawn[4].pixel(x, y), one) << x << "," << y;
                continue;
            }
            ++row_pixels;
            // Down the columns, the point visited before is the one above, so order 1 repeats that
            // pixel.
            ASSERT_EQ(one, drawn[1].pixel(x, y - 1)) << x;
            for (int order : {3, 4}) {
                dotted[order] += drawn[order].pixel(x, y) != drawn[order].pixel(x, y - 1);
                // A strip row's colour (its number), no noise left over.
                const QRgb c = drawn[order].pixel(x, y);
                // The row number is stored as red + 256 green with blue zero, and the strip rows
                // used here are at most 600.
                ASSERT_TRUE(qBlue(c) == 0 && qRed(c) + 256 * qGreen(c) <= 600) << "order " << order << " at " << x;
            }
        }
    EXPECT_GT(row_pixels, 190);
    for (int order : {3, 4}) EXPECT_GT(dotted[order], row_pixels / 2) << "order " << order;
}

// ---- palette strip -----------------------------------------------------------------------

TEST_F(AmbliquePoint, DiscsDarkenByThreeFromTheTableColourPlus27) {
    struct Case {
        int r, g, b;
        std::vector<long> seen;
    } const cases[] = {
        // The centre ring (255, 37, 27), resp. (27, 27, 27), is drawn over by the
        // next ring of the two offset centres; the allowed colours start with it.
        {250, 10, 0, {rt::rgb(255, 34, 24), rt::rgb(247, 7, 0)}},  // radii 1 and 10
        {0, 0, 0, {rt::rgb(24, 24, 24), 0}},                      // black from radius 9
    };
    // Strip pixels that Command4_Click does not draw over keep this colour.
    constexpr long sentinel = rt::rgb(1, 2, 250);
    for (const Case& c : cases) {
        for (int p = 1; p <= 6; ++p)
            for (int k = 1; k <= 10; ++k) {
                w.palette_table(p, k, 1) = static_cast<int16_t>(c.r);
                w.palette_table(p, k, 2) = static_cast<int16_t>(c.g);
                w.palette_table(p, k, 3) = static_cast<int16_t>(c.b);
            }
        w.palette_strip.set_back_color(sentinel);
        w.Command4_Click();
        // The rings start one step of 3 below the table colour plus 30. For example, (250, 10, 0)
        // gives (255, 37, 27), with red capped at 255.
        std::set<long> allowed = frame_test::ring_colours(c.r + 30, c.g + 30, c.b + 30, 3, 69);
        allowed.insert(sentinel);
        const std::set<long> colours = frame_test::colours_of(w.palette_strip);
        for (long colour : colours) EXPECT_TRUE(allowed.count(colour)) << colour;
        for (long colour : c.seen) EXPECT_TRUE(colours.count(colour)) << colour;
        // The chosen indices stay within the 6 by 10 table filled above.
        EXPECT_GE(w.barv, 1);
        EXPECT_LE(w.barv, 10);
        EXPECT_GE(w.tipp, 1);
        EXPECT_LE(w.tipp, 6);
        EXPECT_EQ(w.tippal, 1);
    }
}

TEST_F(AmbliquePoint, Mode2CopiesOneSourceColumnSourceRowNPlus9) {
    constexpr long sentinel = rt::rgb(1, 2, 250);
    // Each source pixel encodes its position as row x 1024 + column, so a copied pixel names where
    // it came from.
    frame_test::mark_positions(w.palette_source);
    w.palette_strip.set_back_color(sentinel);
    w.Command16_Click();
    EXPECT_EQ(w.tippal, 2);
    std::set<long> columns;
    for (int n = 1; n <= 599; ++n)
        for (int x = 0; x < 25; ++x) {
            const long c = pixel(w.palette_strip, x, n);
            if (x == 0 || n > 590) {
                ASSERT_EQ(c, sentinel) << x << "," << n;  // column 0 and past the source: kept
                continue;
            }
            // Strip row n holds source row n + 9. All rows take one column, between 100 and 699.
            ASSERT_EQ(c / 1024, n + 9) << x << "," << n;
            columns.insert(c % 1024);
        }
    for (int x = 0; x < 25; ++x) EXPECT_EQ(pixel(w.palette_strip, x, 0), sentinel);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_GE(*columns.begin(), 100);
    EXPECT_LE(*columns.begin(), 699);
}

TEST_F(AmbliquePoint, Mode2OfAnEmptySourceIsFlat) {
    // With an unmarked source, the strip reads as the fixture's background all the way from row 10
    // to row 510.
    w.Command16_Click();
    std::set<long> read;
    for (int n = 10; n <= 510; ++n) read.insert(pixel(w.palette_strip, 10, n));
    EXPECT_EQ(read, std::set<long>{kBackground});
}
