#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "orbit_pattern/engine.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/parallel.h"
#include "platform/random.h"

using orbit_pattern::orbit_engine;

namespace {

constexpr double kPi = 3.14159265358979323846;

// An engine with a glyphora-sized window and hand-picked parameters.
orbit_engine crafted(int tip1, int tip2, int tip3) {
    orbit_engine e;
    e.set_size(700, 525);
    e.tip1 = static_cast<float>(tip1);
    e.tip2 = static_cast<float>(tip2);
    e.tip3 = static_cast<float>(tip3);
    e.fak1 = 11.5f;
    e.fak2 = 12.25f;
    e.fak3 = 17.75f;
    e.r0 = 2.5f;
    e.korakfi1 = 2E-05;
    return e;
}

}  // namespace

TEST(OrbitPipeline, RingsOfTheFirstFormulas) {
    // ba = r^2, channels fak x ba, index their sum: rings about the centre.
    orbit_engine e = crafted(1, 1, 1);
    const double points[][2] = {{-6, 4.5}, {0.3, -1.7}, {5.9, 0.01}};
    for (const auto& p : points) {
        e.x = p[0];
        e.y = p[1];
        e.evaluate_position();
        const double cx = 2.5 * std::cos(e.fit), cy = 2.5 * std::sin(e.fit);
        const double r = std::hypot(cx - p[0], cy - p[1]);
        EXPECT_NEAR(e.r, r, 1e-12);
        EXPECT_NEAR(e.barva, (11.5 + 12.25 + 17.75) * r * r, 1e-9 * r * r);
    }
}

TEST(OrbitPipeline, AValueThatCannotBeComputedKeepsThePreviousOne) {
    using orbit_pattern::orbit_state;
    struct Case {
        const char* what;
        int tip1, tip3;
        double x, y;  // model point; the centre stands still at (2, 0)
        double orbit_state::*field;
    };
    const Case cases[] = {
        {"fi straight above the centre", 1, 1, 2, 3, &orbit_state::fi},
        {"ba of 11 level with the centre", 11, 1, -3, 0, &orbit_state::ba},
        {"ba of 13 level with the centre", 13, 1, 4, 0, &orbit_state::ba},
        {"ba of 14 level with the centre", 14, 1, 5, 0, &orbit_state::ba},
        {"ba of 15 at x = 0", 15, 1, 0, -2, &orbit_state::ba},
        {"barva of index 3 on the centre", 1, 3, 2, 0, &orbit_state::barva},
    };
    for (const Case& c : cases) {
        orbit_engine e = crafted(c.tip1, 1, c.tip3);
        e.r0 = 2;
        e.fi0 = 0;
        e.korakfi1 = 0;
        e.fi = 0.7;
        e.ba = -3.25;
        e.barva = 42.5;
        const double before = e.*c.field;
        e.x = c.x;
        e.y = c.y;
        e.evaluate_position();
        EXPECT_EQ(e.*c.field, before) << c.what;
        // the steps after it went on with the kept value
        if (c.field == &orbit_state::ba) {
            EXPECT_DOUBLE_EQ(e.re, 11.5 * 3.25) << c.what;
        }
    }
}

TEST(OrbitPipeline, NegativeValuesGiveTheirSizeAsChannels) {
    orbit_engine e = crafted(4, 2, 1);  // ba = r x, negative left of the centre
    e.x = -5;
    e.y = 0.5;
    e.evaluate_position();
    ASSERT_LT(e.ba, 0);
    EXPECT_DOUBLE_EQ(e.re, (std::sin(e.r) + 10) * -e.ba);
    EXPECT_DOUBLE_EQ(e.gr, (std::cos(e.r) + 10) * -e.ba);
    EXPECT_DOUBLE_EQ(e.bl, (std::sin(e.fit) + 10) * -e.ba);
}

TEST(OrbitLookup, ClampsRoundsAndFoldsTheIndex) {
    struct Case {
        double barva;
        float pozic0;
        int entry;
        double clamped;
    };
    const Case cases[] = {
        {0.3, 5, 6, 1},      {1000, 5, 120, 675}, {2.5, 5, 7, 2.5},
        {3.5, 5, 9, 3.5},    {279, 304, 583, 279}, {280, 304, 304, 280},
        {-7, 100, 101, 1},   {560.5, 10, 10, 560.5},
    };
    for (const Case& c : cases) {
        orbit_engine e;
        for (int k = 0; k < orbit_pattern::kPaletteEntries; ++k) e.orbit_palette[k][1] = k;
        e.barva = c.barva;
        e.pozic0 = c.pozic0;
        e.r = kPi / 2;  // sin r + 1 = 2
        e.palette_lookup();
        EXPECT_EQ(e.barva, c.clamped) << c.barva;
        EXPECT_DOUBLE_EQ(e.ret, 2.0 * c.entry) << c.barva;
    }
}

TEST(OrbitLookup, ScalesTheEntryByTheGeometryAndCapsTheColour) {
    orbit_engine e;
    e.orbit_palette[105][1] = 200;
    e.orbit_palette[105][2] = 100;
    e.orbit_palette[105][3] = 60;
    e.pozic0 = 100;
    struct Case {
        double r, fit;
        double ret, grt, blt;
    };
    const Case cases[] = {
        {3 * kPi / 2, kPi / 2, 0, 200, 60},    // red gone whatever the palette holds
        {kPi / 2, -kPi / 2, 400, 0, 60},      // red 400 shows as 255
        {0, 0, 200, 100, 120},
    };
    for (const Case& c : cases) {
        e.barva = 5;
        e.r = c.r;
        e.fit = c.fit;
        const long colour = e.palette_lookup();
        EXPECT_NEAR(e.ret, c.ret, 1e-9);
        EXPECT_NEAR(e.grt, c.grt, 1e-9);
        EXPECT_NEAR(e.blt, c.blt, 1e-9);
        auto channel = [](double v) { return std::min(255L, std::lround(v)); };
        EXPECT_EQ(colour, channel(c.ret) + 256 * channel(c.grt) + 65536 * channel(c.blt));
    }
}

TEST(OrbitParameters, DrawnInOrderFromTheGenerator) {
    rt::set_clock([] { return rt::DateTime{2024, 1, 31, 23, 59, 59, 0.5}; });
    struct Case {
        const char* prefix;
        const char* suffix;
        double turn;
        const char* name;
    };
    const Case cases[] = {{"T", "", 2E-05, "T20240131235959"},
                          {"IMG-", ".bmp", 3E-05, "IMG-20240131235959.bmp"}};
    for (const Case& c : cases) {
        for (double seed : {1.0, 4396645.0, 77.0}) {
            orbit_engine e;
            e.options = {c.turn, c.prefix, c.suffix};
            e.fi1 = 9;
            rt::rng().reset();
            rt::randomize(seed);
            e.pick_orbit_parameters();
            rt::Random twin;
            twin.randomize(seed);
            const double d[11] = {twin.rnd(), twin.rnd(), twin.rnd(), twin.rnd(), twin.rnd(), twin.rnd(),
                                  twin.rnd(), twin.rnd(), twin.rnd(), twin.rnd(), twin.rnd()};
            EXPECT_EQ(e.imeslike, c.name);
            EXPECT_EQ(e.tip1, std::floor(d[0] * 15 + 1));
            EXPECT_EQ(e.tip2, std::floor(d[1] * 3 + 1));
            EXPECT_EQ(e.tip3, std::floor(d[2] * 4 + 1));
            EXPECT_EQ(e.pozic0, std::floor(d[3] * 300 + 5));
            EXPECT_EQ(e.fi0, d[4] * 6.283);
            EXPECT_EQ(e.fi1, 0);
            EXPECT_EQ(e.r0, static_cast<float>(d[5] * 3 + 1));
            EXPECT_EQ(e.korakfi1, c.turn);
            EXPECT_EQ(e.fak1, static_cast<float>(d[6] * 10 + 10));
            EXPECT_EQ(e.fak2, static_cast<float>(d[7] * 10 + 10));
            EXPECT_EQ(e.fak3, static_cast<float>(d[8] * 10 + 10));
            // nothing more was drawn
            EXPECT_EQ(rt::rnd(), static_cast<float>(d[9]));
        }
    }
    rt::set_clock(nullptr);
}

TEST(OrbitScan, VisitsEveryPositionRowByRowAndYieldsPerRow) {
    struct Case {
        double sir, vis, turn;
        int zero_row;  // the row whose y is 0, -1 when none is
    };
    const Case cases[] = {{700, 525, 2E-05, -1}, {800, 600, 3E-05, 300}};
    for (const Case& c : cases) {
        orbit_engine e;
        e.set_size(c.sir, c.vis);
        e.korakfi1 = c.turn;
        e.tip1 = 15;
        e.tip2 = 1;
        e.tip3 = 1;
        e.fak1 = e.fak2 = e.fak3 = 1;
        e.r0 = 2;
        rt::Picture canvas(static_cast<int>(c.sir), static_cast<int>(c.vis), false);
        long positions = 0, set_ups = 0;
        std::vector<int> zero_rows;
        double first_x = 0, first_y = 0, first_turn = 0, left_of_axis = 0, on_axis = 0;
        const long yields = rt::do_events_count();
        const int axis = static_cast<int>(c.sir / 2), row = 7;
        e.draw_orbit_pattern(
            canvas, [&] { ++set_ups; },
            [&] {
                if (positions++ == 0) {
                    first_x = e.x;
                    first_y = e.y;
                    first_turn = e.fi1;
                    EXPECT_EQ(canvas.get(5, 5) & 0xffffffu, 0u);  // cleared to black
                }
                if (e.i == 0 && e.y == 0) zero_rows.push_back(static_cast<int>(e.j));
                if (e.j == row && e.i == axis - 1) left_of_axis = e.ba;
                if (e.j == row && e.i == axis) on_axis = e.ba;
            });
        EXPECT_EQ(set_ups, 1);
        EXPECT_EQ(positions, static_cast<long>((c.sir + 1) * (c.vis + 1)));
        EXPECT_EQ(rt::do_events_count() - yields, static_cast<long>(c.vis + 1));
        EXPECT_EQ(first_x, -6);
        EXPECT_EQ(first_y, 4.5);
        EXPECT_EQ(first_turn, c.turn);
        EXPECT_NEAR(e.fi1, positions * c.turn, 1e-9);
        EXPECT_EQ(zero_rows, c.zero_row < 0 ? std::vector<int>{} : std::vector<int>{c.zero_row});
        // formula 15 fails on x = 0 and repeats the value on its left
        EXPECT_EQ(on_axis, left_of_axis);
        // the counters stand one step past their ends
        EXPECT_EQ(e.i, c.sir + 1);
        EXPECT_EQ(e.j, c.vis + 1);
    }
}

TEST(OrbitPipeline, SincosGivesExactlySinAndCos) {
    // The steps take sine and cosine of one angle with one sincos call; that is
    // only the same picture while this libm gives the same bits both ways.
    double (*volatile sin_fn)(double) = std::sin;
    double (*volatile cos_fn)(double) = std::cos;
    uint64_t s = 88172645463325252ull;
    long differ = 0;
    for (double range : {1e-3, 1.0, 7.0, 30.0, 600.0, 3e7}) {
        for (int k = 0; k < 200000; ++k) {
            s ^= s << 13, s ^= s >> 7, s ^= s << 17;
            const double a = (static_cast<double>(s >> 11) / 9007199254740992.0 - 0.5) * 2 * range;
            double sn = 0, cs = 0;
            sincos(a, &sn, &cs);
            differ += std::memcmp(&sn, &(const double&)sin_fn(a), 8) != 0 || std::memcmp(&cs, &(const double&)cos_fn(a), 8) != 0;
        }
    }
    EXPECT_EQ(differ, 0);
}

namespace {

// Every value a position leaves, to compare two runs of a row bit for bit.
std::vector<double> position_values(const orbit_pattern::orbit_state& e, long colour) {
    return {e.x,  e.y,  e.fi1, e.fit, e.cx, e.cy,    e.r,   e.fi,  e.ba, e.re,
            e.gr, e.bl, e.barva, e.ret, e.grt, e.blt, static_cast<double>(colour)};
}

// Draws nothing; notes the position's values, as worked out ahead (the state
// need not hold them yet) or as the state holds them, and checks its own input.
struct recording_figure {
    orbit_engine& e;
    std::vector<std::vector<double>>& seen;
    double shade = 1;  // an input of the figure's own, beside the state
    struct inputs {
        double shade = 1;
        auto fields() const { return std::tie(shade); }
    };
    struct terms {
        std::array<double, 16> v{};
        double ret = 0;
    };
    inputs row_inputs() const { return {shade}; }
    static void work_out(const orbit_pattern::orbit_state& s, const inputs& in, uint64_t, terms& t) {
        const std::vector<double> v = position_values(s, 0);
        std::copy_n(v.begin(), t.v.size(), t.v.begin());
        t.ret = s.ret * in.shade;
    }
    void draw(long colour, const terms* t) {
        if (!t) {
            seen.push_back(position_values(e, colour));
            return;
        }
        EXPECT_EQ(t->ret, t->v[13] * shade);
        seen.emplace_back(t->v.begin(), t->v.end());
        seen.back().push_back(static_cast<double>(colour));
    }
};

// The crafted window of the scans below: x = 0 in column 96, y = 0 in row 72.
void set_up_scan(orbit_engine& e, int tip1) {
    e.set_size(192, 144);
    e.r0 = 2;
    e.fi0 = 0;
    e.korakfi1 = tip1 % 2 ? 0 : 2E-05;  // odd: a still centre at (2, 0), column 128
    for (int k = 0; k < orbit_pattern::kPaletteEntries; ++k)
        for (int c = 1; c <= 3; ++c) e.orbit_palette[k][c] = (k * 7 + c * 50) % 256;
    e.pozic0 = 5;
}

// Rows 68..76 by both scans, `between(row)` run before each as a handler at its
// yield would; the positions `ahead` gave its figure must be those `plain` left.
template <class Between>
void expect_same_rows(orbit_engine& plain, orbit_engine& ahead, Between&& between, const std::string& what) {
    std::vector<std::vector<double>> expected, seen;
    recording_figure figure{ahead, seen};
    {
        orbit_pattern::orbit_rows<recording_figure> rows;
        plain.j = ahead.j = 68;
        while (ahead.j <= 76) {
            between(plain, ahead, figure);
            plain.scan_row([&] {
                const long colour = plain.palette_lookup();
                expected.push_back(position_values(plain, colour));
            });
            ahead.scan_row(figure, rows, 76);
            // What a handler at the yield after the row finds.
            const std::vector<double> left = position_values(plain, 0), found = position_values(ahead, 0);
            EXPECT_EQ(std::memcmp(left.data(), found.data(), left.size() * sizeof(double)), 0)
                << what << " row " << ahead.j;
            plain.j = plain.j + 1;
            ahead.j = ahead.j + 1;
        }
    }
    ASSERT_EQ(seen.size(), expected.size()) << what;
    for (size_t k = 0; k < seen.size(); ++k)
        ASSERT_EQ(std::memcmp(seen[k].data(), expected[k].data(), seen[k].size() * sizeof(double)), 0)
            << what << " position " << k;
}

}  // namespace

TEST(OrbitScan, RowsWorkedOutAheadGiveTheValuesOfThePositionByPositionScan) {
    // Every formula and mapping, each index formula, on a window whose x = 0
    // column and y = 0 row hold exact zeros and whose centre stands on the
    // grid: quotients by an angle of 0, x = 0, points straight above the centre
    // and on it fail there, and the positions after them start from what those
    // kept. The rows are long enough to be shared among eight threads.
    rt::set_pool_threads(8);
    for (int tip1 = 1; tip1 <= 15; ++tip1)
        for (int tip2 = 1; tip2 <= 3; ++tip2)
            for (int tip3 = 1; tip3 <= 4; ++tip3) {
                orbit_engine plain = crafted(tip1, tip2, tip3), ahead = crafted(tip1, tip2, tip3);
                for (orbit_engine* e : {&plain, &ahead}) set_up_scan(*e, tip1);
                expect_same_rows(
                    plain, ahead, [](orbit_engine&, orbit_engine&, recording_figure&) {},
                    "formulas " + std::to_string(tip1) + " " + std::to_string(tip2) + " " + std::to_string(tip3));
            }
    rt::set_pool_threads(0);
}

TEST(OrbitScan, AHandlerThatChangesAnInputBeforeARowGetsThatRowFromItsNewInputs) {
    // The rows after 70 were worked out ahead from the inputs row 68 left; a
    // handler at the yield before row 71 changes one of them.
    // A change to the inputs' fields is seen in the fields; one to the palette they
    // point to, by a handler's run, as only handlers change it.
    struct Change {
        const char* what;
        void (*change)(orbit_engine& e);
        double shade;
        bool in_a_handler = false;
    };
    const Change changes[] = {
        {"nothing", [](orbit_engine&) {}, 1},
        {"the row", [](orbit_engine& e) { e.j = 100; }, 1},
        {"the turn so far", [](orbit_engine& e) { e.fi1 += 0.5; }, 1},
        {"the turn per position", [](orbit_engine& e) { e.korakfi1 = 7E-05; }, 1},
        {"the window", [](orbit_engine& e) { e.set_size(160, 144); }, 1},
        {"the pattern formula", [](orbit_engine& e) { e.tip1 = 6; }, 1},
        {"the channel mapping", [](orbit_engine& e) { e.tip2 = 2; }, 1},
        {"the index formula", [](orbit_engine& e) { e.tip3 = 4; }, 1},
        {"a channel factor", [](orbit_engine& e) { e.fak3 = 3.5f; }, 1},
        {"the centre's circle", [](orbit_engine& e) { e.r0 = 3.25f; }, 1},
        {"the starting angle", [](orbit_engine& e) { e.fi0 = 1; }, 1},
        {"the lookup offset", [](orbit_engine& e) { e.pozic0 = 200; }, 1},
        {"the palette",
         [](orbit_engine& e) {
             for (auto& entry : e.orbit_palette) entry[2] = 255 - entry[2];
         },
         1, true},
        {"the figure's own input", [](orbit_engine&) {}, 2},
    };
    rt::set_pool_threads(8);
    for (const Change& c : changes) {
        orbit_engine plain = crafted(12, 3, 1), ahead = crafted(12, 3, 1);
        for (orbit_engine* e : {&plain, &ahead}) set_up_scan(*e, 12);
        expect_same_rows(
            plain, ahead,
            [&](orbit_engine& p, orbit_engine& a, recording_figure& figure) {
                if (a.j != 71) return;
                if (c.in_a_handler) rt::note_handler_run();
                c.change(p);
                c.change(a);
                figure.shade = c.shade;
            },
            c.what);
    }
    rt::set_pool_threads(0);
}
