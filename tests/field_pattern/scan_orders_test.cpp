/*
 * Tests field_pattern::run_scan by giving a field_state a picture size and an order number,
 * seeding the shared random generator, and recording every (i, j) seen by the visit callback plus
 * each call of the column-start callback. Visits keeps the sequence of visits and a count grid
 * that reaches two pixels past every edge, so stray visits just outside the picture are still
 * counted; visits farther out go to far. Each test then checks totals, coverage counts, first
 * pixels and the values run_scan leaves in the state (nn, nn2, ab, nrnd).
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "field_pattern/scan_orders.h"
#include "platform/random.h"

using field_pattern::field_state;

namespace {

using Pixel = std::pair<int, int>;

// Every visit of one scan, in order, with counts per pixel (including a margin
// of two pixels around the picture).
struct Visits {
    // The picture spans 0..sir by 0..vis inclusive, so the default 800 x 600 has 801 x 601 pixels.
    int sir, vis;
    std::vector<Pixel> order;
    std::vector<int> count;

    // The grid has sir + 1 columns plus a two-pixel margin on each side, so w + 5 columns; for w =
    // 800 that is 805 columns covering -2..802.
    Visits(int w, int h) : sir(w), vis(h), count(static_cast<size_t>(w + 5) * (h + 5)) {}
    // The +2 shifts column and row -2 to index 0; callers must stay within -2..sir+2 and -2..vis+2
    // because nothing is checked here.
    int at(int c, int r) const { return count[static_cast<size_t>(r + 2) * (sir + 5) + (c + 2)]; }
    void add(int c, int r) {
        order.emplace_back(c, r);
        // A visit outside the margin still goes into order, so total() and outside() include it.
        if (c >= -2 && c <= sir + 2 && r >= -2 && r <= vis + 2) ++count[static_cast<size_t>(r + 2) * (sir + 5) + (c + 2)];
        else ++far;
    }
    long total() const { return static_cast<long>(order.size()); }
    // pixels of the picture (0..sir x 0..vis) visited exactly n times
    long inside_with(int n) const {
        long k = 0;
        for (int r = 0; r <= vis; ++r)
            for (int c = 0; c <= sir; ++c) k += at(c, r) == n;
        return k;
    }
    // Only in-picture counts are subtracted, so margin visits and far visits both count as
    // outside.
    long outside() const { return total() - inside_total(); }
    long inside_total() const {
        long k = 0;
        for (int r = 0; r <= vis; ++r)
            for (int c = 0; c <= sir; ++c) k += at(c, r);
        return k;
    }
    long far = 0;
};

struct Scan {
    std::unique_ptr<field_state> s = std::make_unique<field_state>();
    Visits v;
    // Counts calls of run_scan's second callback, which the tests treat as the start of a column.
    long column_starts = 0;
};

Scan scan(int order, unsigned seed = 1, int sir = 800, int vis = 600) {
    Scan out{std::make_unique<field_state>(), Visits(sir, vis)};
    field_state& s = *out.s;
    s.sir = sir;
    s.vis = vis;
    s.nacin = order;
    // The generator is reset and then seeded, so the same seed gives the same draws whatever
    // earlier tests did.
    rt::rng().reset();
    rt::randomize(seed);
    // The visit callback reads s.i and s.j at the moment it is called, so run_scan must have
    // stored the current pixel before each call.
    field_pattern::run_scan(s, [&] { out.v.add(s.i, s.j); }, [&] { ++out.column_starts; });
    return out;
}

// 801 x 601 = 481401, one visit per pixel of the default picture.
constexpr long kPlain = 801L * 601L;

}  // namespace

TEST(ScanOrders, PlainOrdersVisitEveryPixelOnceInTheirOwnDirection) {
    struct Case {
        int order;
        std::vector<Pixel> first;
    };
    // first holds the opening visits to compare. It is empty for the lattice orders 12 and 17,
    // whose start is checked in a later test.
    const Case cases[] = {
        {1, {{0, 0}, {0, 1}, {0, 2}}},
        {2, {{800, 0}, {800, 1}, {800, 2}}},
        {3, {{0, 0}, {1, 0}, {2, 0}}},
        {4, {{0, 600}, {1, 600}, {2, 600}}},
        {13, {{0, 600}, {0, 599}, {0, 598}}},
        {12, {}},
        {17, {}},
        // orders the engine does not know run order 1
        {0, {{0, 0}, {0, 1}, {0, 2}}},
        {14, {{0, 0}, {0, 1}, {0, 2}}},
        {99, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Scan sc = scan(c.order);
        EXPECT_EQ(sc.v.total(), kPlain);
        EXPECT_EQ(sc.v.inside_with(1), kPlain);
        for (size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(sc.v.order[k], c.first[k]);
    }
    // the second column of order 1 starts after the whole first one
    EXPECT_EQ(scan(1).v.order[601], Pixel(1, 0));
}

TEST(ScanOrders, RingsInwardsReachOneColumnOutsideAndRepeatPartOfTheMiddleRow) {
    const Scan sc = scan(5);
    const Visits& v = sc.v;
    // 482202 = 481401 + 200 repeated middle-row pixels + 601 visits of column -1.
    EXPECT_EQ(v.total(), 482202);
    EXPECT_EQ(sc.s->nn, 300);
    EXPECT_EQ(v.inside_with(0), 0);
    EXPECT_EQ(v.inside_with(2), 200);
    EXPECT_EQ(v.inside_with(1), kPlain - 200);
    for (int c = 0; c <= 800; ++c)
        if (v.at(c, 300) == 2) {
            EXPECT_TRUE(c >= 300 && c <= 499) << c;
        }
    // the outside visits are the 601 of column -1
    EXPECT_EQ(v.outside(), 601);
    for (int r = 0; r <= 600; ++r) EXPECT_EQ(v.at(-1, r), 1) << r;
    EXPECT_EQ(v.order[0], Pixel(0, 0));
    EXPECT_EQ(v.order[1], Pixel(1, 0));
    EXPECT_EQ(v.order[2], Pixel(2, 0));
    EXPECT_EQ(v.order.back().second, 300);
}

TEST(ScanOrders, RingsOutwardsCoverThePictureOnceAndStepOutsideOnThreeSides) {
    const Scan sc = scan(6);
    const Visits& v = sc.v;
    // 483406 - 481401 = 2005 visits off the picture, all on column -1, column 801 or row 601.
    EXPECT_EQ(v.total(), 483406);
    EXPECT_EQ(v.inside_with(1), kPlain);
    EXPECT_EQ(v.far, 0);
    for (int r = -2; r <= 602; ++r)
        for (int c = -2; c <= 802; ++c) {
            const bool inside = c >= 0 && c <= 800 && r >= 0 && r <= 600;
            if (!inside && v.at(c, r) > 0) {
                EXPECT_TRUE(c == -1 || c == 801 || r == 601) << c << "," << r;
            }
        }
    EXPECT_GT(v.at(-1, 300), 0);
    EXPECT_GT(v.at(801, 300), 0);
    EXPECT_GT(v.at(400, 601), 0);
    // The outward scan starts on middle row 300 and runs through columns 300..500, which is 201
    // visits.
    for (int k = 0; k <= 200; ++k) EXPECT_EQ(v.order[k], Pixel(300 + k, 300));
}

TEST(ScanOrders, RandomColumnsAndRowsEachLeaveOneLineOut) {
    for (unsigned seed : {1u, 2u}) {
        const Scan cols = scan(7, seed);
        EXPECT_EQ(cols.v.total(), 800L * 601);
        for (int r = 0; r <= 600; ++r) EXPECT_EQ(cols.v.at(0, r), 0);
        EXPECT_EQ(cols.v.inside_with(1), 800L * 601);
        // whole columns, each top to bottom
        for (size_t k = 0; k < cols.v.order.size(); ++k) {
            // k - k % 601 is the index where k's column began; for k = 1205 that is 1202, and the
            // row is 3.
            ASSERT_EQ(cols.v.order[k].second, static_cast<int>(k % 601));
            ASSERT_EQ(cols.v.order[k].first, cols.v.order[k - k % 601].first);
        }
        EXPECT_NE(cols.v.order[0].first, 1);  // not in plain order

        const Scan rows = scan(8, seed);
        EXPECT_EQ(rows.v.total(), 801L * 600);
        for (int c = 0; c <= 800; ++c) EXPECT_EQ(rows.v.at(c, 600), 0);
        EXPECT_EQ(rows.v.inside_with(1), 801L * 600);
        for (size_t k = 0; k < rows.v.order.size(); ++k) {
            ASSERT_EQ(rows.v.order[k].first, static_cast<int>(k % 801));
            ASSERT_EQ(rows.v.order[k].second, rows.v.order[k - k % 801].second);
        }
    }
}

TEST(ScanOrders, VerticalStripsLeaveTheTopRowRightOfTheLastStrip) {
    // The width is the order's first draw: pick seeds on a tiny picture, one of
    // them for width 13.
    std::vector<unsigned> seeds = {1, 2, 3};
    bool saw_13 = false;
    // The first draw sets the width whatever the picture size, so seeds are probed on a cheap 20 x
    // 20 scan.
    for (unsigned seed = 1; seed <= 400; ++seed)
        if (scan(9, seed, 20, 20).s->ab == 13) {
            seeds.push_back(seed);
            break;
        }
    for (unsigned seed : seeds) {
        const Scan sc = scan(9, seed);
        const int ab = sc.s->ab, nn2 = sc.s->nn2;
        ASSERT_GE(ab, 10);
        ASSERT_LE(ab, 19);
        ASSERT_EQ(nn2, 800 / ab);
        // For ab = 13: nn2 = 61 strips of 14 columns x 601 rows reach column 793, and the rest
        // adds 600 x 14.
        EXPECT_EQ(sc.v.total(), static_cast<long>(nn2) * (ab + 1) * 601 + 600L * (ab + 1));
        for (int c = 0; c <= 800; ++c) {
            // Only top-row pixels right of the last strip, at nn2 * ab, stay unvisited.
            const bool left_out = c > nn2 * ab;
            EXPECT_EQ(sc.v.at(c, 0) == 0, left_out) << "seed " << seed << " column " << c;
            for (int r = 1; r <= 600; ++r) ASSERT_GT(sc.v.at(c, r), 0);
        }
        // each strip row runs right to left
        EXPECT_EQ(sc.v.order[1].first, sc.v.order[0].first - 1);
        if (ab == 13) {
            saw_13 = true;
            EXPECT_EQ(nn2, 61);
            EXPECT_EQ(sc.v.at(793, 0), 1);
            EXPECT_EQ(sc.v.at(794, 0), 0);
        }
    }
    EXPECT_TRUE(saw_13);
}

TEST(ScanOrders, HorizontalStripsCoverEveryPixel) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const Scan sc = scan(10, seed);
        const int ab = sc.s->ab, nn2 = sc.s->nn2;
        ASSERT_EQ(nn2, 600 / ab);
        EXPECT_EQ(sc.v.total(), static_cast<long>(nn2) * (ab + 1) * 801 + 801L * (ab + 1));
        EXPECT_EQ(sc.v.inside_with(0), 0);
        EXPECT_EQ(sc.v.outside(), 0);
        // each strip column runs bottom to top
        EXPECT_EQ(sc.v.order[1].second, sc.v.order[0].second - 1);
    }
}

TEST(ScanOrders, RandomSquaresComeBeforeAWholePlainPass) {
    // The side is the order's first draw, whatever the picture size: find seeds
    // for a few sides on a tiny picture, including side 10.
    std::vector<unsigned> seeds;
    unsigned side_10 = 0;
    // Stops once a side-10 seed and three other seeds are found, or after seed 400.
    for (unsigned seed = 1; seed <= 400 && (side_10 == 0 || seeds.size() < 4); ++seed) {
        const int ab = scan(11, seed, 20, 20).s->ab;
        if (ab == 10 && side_10 == 0) side_10 = seed;
        else if (seeds.size() < 3) seeds.push_back(seed);
    }
    ASSERT_NE(side_10, 0u);
    seeds.push_back(side_10);
    for (unsigned seed : seeds) {
        const Scan sc = scan(11, seed);
        const int ab = sc.s->ab;
        // ab1 is 0.7 * ab truncated, and the square count truncates the product of unrounded
        // quotients. For side 10, ab1 = 7 and 800/7 * 600/7 = 9795.9, which gives 9795.
        const int ab1 = static_cast<int>(ab * 0.7);
        const long squares = static_cast<long>((800.0 / ab1) * (600.0 / ab1));
        EXPECT_EQ(sc.s->nn, squares);
        EXPECT_EQ(sc.v.total(), squares * (ab + 1) * (ab + 1) + kPlain);
        const auto& o = sc.v.order;
        // The full plain pass is the last kPlain visits, so pass indexes its first pixel.
        const size_t pass = o.size() - kPlain;
        EXPECT_EQ(o[pass], Pixel(0, 0));
        EXPECT_EQ(o[pass + 601], Pixel(1, 0));
        EXPECT_EQ(o.back(), Pixel(800, 600));
        // squares stay inside the picture
        for (size_t k = 0; k < pass; ++k) {
            ASSERT_GE(o[k].first, 1);
            ASSERT_LE(o[k].first, 800);
            ASSERT_GE(o[k].second, 1);
            ASSERT_LE(o[k].second, 600);
        }
        if (seed == side_10) {
            EXPECT_EQ(squares, 9795);
        }
    }
}

TEST(ScanOrders, LatticeOrdersTakeEveryOffsetOnceAsAGrid) {
    for (int step : {50, 20}) {
        SCOPED_TRACE(step);
        const Scan sc = scan(step == 50 ? 12 : 17);
        const auto& o = sc.v.order;
        // One draw per lattice offset, plus one more.
        EXPECT_EQ(sc.s->nrnd, step * step + 1);
        std::set<Pixel> offsets;
        size_t k = 0;
        while (k < o.size()) {
            const Pixel offset(o[k].first % step, o[k].second % step);
            EXPECT_TRUE(offsets.insert(offset).second);
            EXPECT_EQ(o[k], offset);  // a pass starts at its offset
            size_t n = 0;
            while (k < o.size() && o[k].first % step == offset.first && o[k].second % step == offset.second) ++k, ++n;
            // Offset 0 gains one column because 0..800 includes both ends. With step 50, offset 0
            // gives 17 columns (0, 50, ..., 800) and offset 7 gives 16.
            const size_t columns = 800 / step + (offset.first == 0);
            const size_t rows = 600 / step + (offset.second == 0);
            EXPECT_EQ(n, columns * rows);
        }
        EXPECT_EQ(offsets.size(), static_cast<size_t>(step * step));
    }
}

TEST(ScanOrders, ColumnHookRunsPerColumnOfThePlainOrderAndTheFiftyStepLattice) {
    struct Case {
        int order;
        long calls;
    };
    // a 600 x 450 picture
    for (const Case c : {Case{1, 601}, Case{12, 30050}, Case{17, 0}, Case{11, 0}, Case{3, 0}, Case{13, 0}}) {
        // On 600 x 450 the 50-step lattice has 49 x 12 + 13 = 601 columns per row offset, and 50
        // row offsets give 30050 calls.
        EXPECT_EQ(scan(c.order, 1, 600, 450).column_starts, c.calls) << c.order;
    }
}

TEST(ScanOrders, SmallPicturesUseTheirOwnBounds) {
    // the click-collage size: 150 x 112
    for (int order = 1; order <= 13; ++order) {
        // The bounds allow one column on either side and one row below the picture, but none above
        // it.
        const Scan sc = scan(order, 3, 150, 112);
        for (const Pixel& p : sc.v.order) {
            ASSERT_GE(p.first, -1) << order;
            ASSERT_LE(p.first, 151) << order;
            ASSERT_GE(p.second, 0) << order;
            ASSERT_LE(p.second, 113) << order;
        }
    }
    EXPECT_EQ(scan(1, 1, 150, 112).v.total(), 151L * 113);
}
