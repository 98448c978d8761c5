/*
 * Exercises the field-pattern engine's stages: filling the lattice palettes and grey steps, the
 * per-picture set-up in begin_picture, the per-pixel geometry, and the end-of-picture steps run by
 * draw_field_pattern. The helpers fix the generator, clock and tick counter, so that a seed always
 * gives the same picture, and they build engines whose chooser applies one preset row. Pixel tests
 * call begin_picture first, then set i and j, set_model_xy and evaluate_pixel, in that order,
 * because each step reads the fields the one before it left. Several tests copy the generator into
 * a twin and replay it to prove exact draw order and draw count.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "field_pattern/engine.h"
#include "field_pattern/lattice_palettes.h"
#include "field_pattern/presets.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/lanes.h"
#include "threads_and_lanes.h"

using field_pattern::field_engine;
using field_pattern::field_state;

namespace {

// A picture reseeds from the timer as it begins: the clock and the counter are
// fixed too, so that a seed gives one picture whenever the test runs.
void seed(unsigned n) {
    rt::rng().reset();
    rt::randomize(n);
    rt::set_clock([] { return rt::DateTime{2026, 2, 1, 9, 5, 3, 0.25}; });
    // The tick counter returns the seed itself, so two seeds also differ in the timer reseed and
    // not only in randomize.
    rt::set_ticks([n] { return uint64_t{n}; });
}

// An engine whose chooser applies one fixed preset.
std::unique_ptr<field_engine> engine_with_preset(int preset) {
    auto e = std::make_unique<field_engine>();
    // A click of 1 lets the drawing choose a preset and paint; the end-of-picture test shows that
    // 0 skips both.
    e->click = 1;
    e->sir0 = 1030;
    e->vis0 = 770;
    e->ib = 400;
    // The chooser records the preset number in izbor before applying the row, and tests compare
    // izbor against it; a row with an open field draws one number inside apply_preset.
    e->options.choose = [preset](field_state& s) {
        s.izbor = preset;
        field_pattern::apply_preset(s, field_pattern::preset_table[preset]);
    };
    return e;
}

// A colouring that does nothing, for tests that only read the geometry fields evaluate_pixel
// leaves on the engine.
auto no_colour = [](colouring::colouring_state&) {};

// Draws a picture; every test's colouring goes through this one type, so the
// engine's drawing is compiled once for them all.
using Colouring = std::function<void(colouring::colouring_state&)>;
// All tests pass their lambdas through the std::function type, so every call reaches the same
// instantiation of draw_field_pattern.
void draw(field_engine& e, const Colouring& colour) { e.draw_field_pattern(colour); }

}  // namespace

TEST(LatticePalettes, RowsFollowTheLatticeAndTheCountersEndWhereTheColouringsFindThem) {
    auto s = std::make_unique<field_state>();
    // The palette pointers below are read after this fill, so it has to run first.
    field_pattern::fill_lattice_palettes(*s);
    struct P {
        const int16_t (*rows)[4];
        int n;
        std::vector<int> values;
    };
    // Each palette is an n-by-n-by-n lattice whose channel levels are the listed steps; for n = 7
    // the step of 43 carries the top level past 255 to 258.
    const P palettes[] = {
        {s->palette27, 3, {0, 128, 256}},
        {s->palette64, 4, {0, 85, 170, 255}},
        {s->palette125, 5, {0, 64, 128, 192, 256}},
        {s->palette216, 6, {0, 51, 102, 153, 204, 255}},
        {s->palette343, 7, {0, 43, 86, 129, 172, 215, 258}},
    };
    for (const P& p : palettes) {
        SCOPED_TRACE(p.n);
        // Row 0 is all zeros in every palette, which is why the lattice rows start at 1.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(p.rows[0][c], 0);
        for (int a = 0; a < p.n; ++a)
            for (int b = 0; b < p.n; ++b)
                for (int c = 0; c < p.n; ++c) {
                    // The row number is the base-n digits a, b, c plus one. In palette216, row 100
                    // gives 99 = 2*36 + 4*6 + 3, so a = 2, b = 4 and c = 3, which select levels
                    // 102, 204 and 153; the three checks below confirm this.
                    const int row = a * p.n * p.n + b * p.n + c + 1;
                    ASSERT_EQ(p.rows[row][0], 0);
                    ASSERT_EQ(p.rows[row][1], p.values[a]);
                    ASSERT_EQ(p.rows[row][2], p.values[b]);
                    ASSERT_EQ(p.rows[row][3], p.values[c]);
                }
    }
    EXPECT_EQ(s->palette216[100][1], 102);
    EXPECT_EQ(s->palette216[100][2], 204);
    EXPECT_EQ(s->palette216[100][3], 153);
    // The fill leaves the shared counters re, gr and bl at 301, and these leftover values are
    // pinned because they stay in the state after the call.
    EXPECT_EQ(s->re, 301);
    EXPECT_EQ(s->gr, 301);
    EXPECT_EQ(s->bl, 301);

    // After this fill the counters i and j are left at 260 and 64, and step k holds 4*k in all
    // three tables, so step 64 is 256.
    field_pattern::fill_grey_steps(*s);
    EXPECT_EQ(s->i, 260);
    EXPECT_EQ(s->j, 64);
    EXPECT_EQ(s->grey_steps1[0], 0);
    for (int k = 1; k <= 64; ++k) {
        ASSERT_EQ(s->grey_steps1[k], 4 * k);
        ASSERT_EQ(s->grey_steps2[k], 4 * k);
        ASSERT_EQ(s->grey_steps3[k], 4 * k);
    }
}

TEST(PictureSetUp, DrawsOnlyWhatThePresetLeavesOpen) {
    // Forty seeds cover enough draws for the range checks to mean something.
    for (unsigned n = 1; n <= 40; ++n) {
        seed(n);
        // preset 6 leaves everything but the formula-pair mode open
        auto e = engine_with_preset(6);
        ASSERT_TRUE(e->begin_picture());
        EXPECT_GE(e->v1, 1);
        EXPECT_LE(e->v1, 15);
        EXPECT_GE(e->v2, 1);
        EXPECT_LE(e->v2, 15);
        EXPECT_GE(e->barve, 1);
        EXPECT_LE(e->barve, 5);
        // The maximum tip depends on the drawn colour family: family 3 allows variants 1 to 20 and
        // family 4 allows 1 to 91. Index 0 is never used, because barve is at least 1.
        const int variants[] = {0, 18, 13, 20, 91, 91};
        EXPECT_GE(e->tip, 1);
        EXPECT_LE(e->tip, variants[e->barve]);
        EXPECT_GE(e->osx, 5);
        // The model width is drawn in [5, 10), and the height is set equal to it.
        EXPECT_LT(e->osx, 10);
        EXPECT_EQ(e->osy, e->osx);
        EXPECT_GE(e->nacin, 1);
        EXPECT_LE(e->nacin, 13);
        EXPECT_TRUE(e->negativ == 1 || e->negativ == 2);
        EXPECT_EQ(e->pair_mode, 1);
        EXPECT_EQ(e->nac, 0);  // the draws go to nacin and negativ, not to the preset fields
        EXPECT_EQ(e->negat, 0);

        // colour family fixed, variant open: only the variant is drawn, from family 3's range
        auto p17 = engine_with_preset(17);
        ASSERT_TRUE(p17->begin_picture());
        EXPECT_EQ(p17->barve, 3);
        EXPECT_GE(p17->tip, 1);
        EXPECT_LE(p17->tip, 20);
        EXPECT_EQ(p17->v1, 8);
        EXPECT_EQ(p17->v2, 3);

        // family fixed, variant open
        auto p10 = engine_with_preset(10);
        ASSERT_TRUE(p10->begin_picture());
        EXPECT_EQ(p10->v1, 6);
        EXPECT_GE(p10->v2, 1);
        EXPECT_LE(p10->v2, 15);
        EXPECT_EQ(p10->osx, 3);
        EXPECT_EQ(p10->negativ, 1);
        EXPECT_EQ(p10->nacin, 1);
    }
    // the model window drawn at random is not cut to a whole number
    std::set<double> fractions;
    for (unsigned n = 1; n <= 20; ++n) {
        seed(n);
        // Row 9 leaves the width at 0, so it is drawn. Twenty seeds giving more than fifteen
        // different fractional parts show the value is not floored.
        auto e = engine_with_preset(9);
        e->begin_picture();
        fractions.insert(e->osx - std::floor(e->osx));
    }
    EXPECT_GT(fractions.size(), 15u);
}

TEST(PictureSetUp, PerPictureTablesAndCentres) {
    for (unsigned n = 1; n <= 30; ++n) {
        seed(n);
        auto e = engine_with_preset(6);
        // A leftover value in ba must be cleared by the set-up; the check below expects 0.
        e->ba = 1234.5;
        ASSERT_TRUE(e->begin_picture());
        EXPECT_EQ(e->ba, 0);
        // The slot just past each pick table's range stays 0.
        EXPECT_EQ(e->qb_colour_picks[16], 0);
        EXPECT_EQ(e->palette27_picks[27], 0);
        EXPECT_EQ(e->palette64_picks[64], 0);
        EXPECT_EQ(e->palette125_picks[125], 0);
        EXPECT_EQ(e->palette216_picks[216], 0);
        EXPECT_EQ(e->palette343_picks[16], 0);
        int lo = 1000, hi = -1;
        // The 343-palette picks are 16 consecutive-range draws from a common base below 327, so
        // they lie within 15 of each other and never exceed 326 + 15 = 341.
        for (int k = 0; k < 16; ++k) {
            lo = std::min<int>(lo, e->palette343_picks[k]);
            hi = std::max<int>(hi, e->palette343_picks[k]);
            ASSERT_LE(e->qb_colour_picks[k], 15);
        }
        EXPECT_LE(hi - lo, 15);
        EXPECT_LE(hi, 341);
        for (int k = 0; k < 216; ++k) ASSERT_LT(e->palette216_picks[k], 216);
        EXPECT_EQ(e->nb1, 27);
        EXPECT_EQ(e->nb3, 255);
        EXPECT_EQ(e->nbx, 16);
        EXPECT_GE(e->krgb, 1);
        EXPECT_LE(e->krgb, 27);
        EXPECT_GE(e->dre, -100);
        EXPECT_LE(e->dre, 99);
        // Centres 3 to 8 are drawn in pixels and mapped into the model window. With px = 400 and
        // osx = 6, 400 / (800 / 6) - 3 = 0, so the middle column maps to x = 0; y is flipped, so a
        // smaller py gives a larger cy.
        for (int k = 3; k <= 8; ++k) {
            const auto& c = e->centres[k];
            ASSERT_GE(c.px, 0);
            ASSERT_LT(c.px, 800);
            ASSERT_GE(c.py, 0);
            ASSERT_LT(c.py, 600);
            EXPECT_DOUBLE_EQ(c.cx, c.px / (800 / e->osx) - e->osx / 2);
            EXPECT_DOUBLE_EQ(c.cy, e->osy / 2 - c.py / (600 / e->osy));
        }
        // d67 is the fixed distance between centres 6 and 7, computed once per picture; the pixel
        // test adds it to r6 + r7.
        EXPECT_DOUBLE_EQ(e->d67, std::hypot(e->centres[6].cx - e->centres[7].cx, e->centres[6].cy - e->centres[7].cy));
        EXPECT_TRUE(e->second_pair.family >= 1 && e->second_pair.family <= 15);
        // The pair drawn for the picture is saved so that two-formula mode can switch back to it
        // per pixel.
        EXPECT_EQ(e->saved_pair.family, e->v1);
        EXPECT_EQ(e->saved_pair.variant, e->v2);
    }
}

TEST(PictureSetUp, DrawsInTheirOwnOrderFromTheReseededGenerator) {
    // A fixed clock and counter make the reseed repeatable, so a twin generator
    // seeded the same way replays every draw of the set-up in turn.
    rt::set_clock([] { return rt::DateTime{2026, 3, 4, 5, 6, 7, 0.5}; });
    rt::set_ticks([] { return uint64_t{99}; });
    // seed sets its own clock and tick counter, and these are the values the engine's reseed and
    // the twin's reseed below both read.
    seed(21);
    auto e = engine_with_preset(6);
    rt::Random twin;
    // The twin is copied inside the chooser, after preset 6 is applied and every field has been
    // cleared to open. The engine therefore reseeds from the timer after choosing, and the twin
    // does the same on the next lines.
    e->options.choose = [&](field_state& s) {
        // everything left open, the formula-pair mode too
        s.v1 = s.v2 = s.barve = s.tip = 0;
        s.osx = 0;
        s.nac = s.negat = s.kriz = 0;
        twin = rt::rng();
    };
    const bool began = e->begin_picture();
    twin.randomize_timer();
    // The default clock and counter are restored only after the twin has reseeded, so the twin
    // still sees the same fixed values the engine saw.
    rt::set_clock(nullptr);
    rt::set_ticks(nullptr);
    ASSERT_TRUE(began);

    auto r = [&] { return static_cast<double>(twin.rnd()); };
    // whole(n, k) takes floor(r * n + k); for example r = 0.5, n = 15, k = 1 gives 8. Every call
    // advances the twin, so the checks below must follow the engine's draw order exactly.
    auto whole = [&](double n, double k = 0) { return static_cast<int>(std::floor(r() * n + k)); };
    EXPECT_EQ(e->v1, whole(15, 1));
    EXPECT_EQ(e->v2, whole(15, 1));
    EXPECT_EQ(e->barve, whole(5, 1));
    const int variants[] = {0, 18, 13, 20, 91, 91};
    EXPECT_EQ(e->tip, whole(variants[e->barve], 1));
    EXPECT_EQ(e->osx, 5 * r() + 5);
    EXPECT_EQ(e->nacin, whole(13, 1));
    EXPECT_EQ(e->negativ, whole(2, 1));
    EXPECT_EQ(e->pair_mode, whole(2, 1));
    EXPECT_EQ(e->osy, e->osx);
    EXPECT_EQ(e->second_pair.family, whole(15, 1));
    EXPECT_EQ(e->second_pair.variant, whole(15, 1));
    EXPECT_EQ(e->ba1, 100 * r() + 100);
    EXPECT_EQ(e->f1, 10 * r());
    EXPECT_EQ(e->f2, 10 * r());
    EXPECT_EQ(e->f3, 10 * r());
    for (int k = 0; k < 16; ++k) ASSERT_EQ(e->qb_colour_picks[k], whole(16)) << k;
    for (int k = 0; k < 27; ++k) ASSERT_EQ(e->palette27_picks[k], whole(27)) << k;
    for (int k = 0; k < 64; ++k) ASSERT_EQ(e->palette64_picks[k], whole(64)) << k;
    for (int k = 0; k < 125; ++k) ASSERT_EQ(e->palette125_picks[k], whole(125)) << k;
    for (int k = 0; k < 216; ++k) ASSERT_EQ(e->palette216_picks[k], whole(216)) << k;
    // One base is drawn before the 16 picks of the 343 palette, and each pick adds a draw below 16
    // to that base.
    const int base = whole(327);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(e->palette343_picks[k], whole(16, base)) << k;
    EXPECT_EQ(e->rex, whole(256));
    EXPECT_EQ(e->grx, whole(256));
    EXPECT_EQ(e->blx, whole(256));
    EXPECT_EQ(e->fba2, 10 * r() - 5);
    EXPECT_EQ(e->fak, whole(30));
    EXPECT_EQ(e->fak1, whole(150, 50));
    EXPECT_EQ(e->fak2, whole(20));
    EXPECT_EQ(e->frgb02, whole(3, 1));
    EXPECT_EQ(e->frgb03, whole(3, 1));
    EXPECT_EQ(e->f06, 1000 * r() + 200);
    EXPECT_EQ(e->f09, 55 * r() + 200);
    EXPECT_EQ(e->remin, 5 * r() + 2);
    EXPECT_EQ(e->remax, 300 * r() + 100);
    EXPECT_EQ(e->grmin, 5 * r() + 2);
    EXPECT_EQ(e->grmax, 300 * r() + 100);
    EXPECT_EQ(e->blmin, 5 * r() + 2);
    EXPECT_EQ(e->blmax, 300 * r() + 100);
    EXPECT_EQ(e->bamax, 10000 * r() + 10000);
    EXPECT_EQ(e->fre, 50 * r() + 50);
    EXPECT_EQ(e->fgr, 50 * r() + 50);
    EXPECT_EQ(e->fbl, 50 * r() + 50);
    EXPECT_EQ(e->m1, 40 * r() + 180);
    EXPECT_EQ(e->m2, 60 * r() + 270);
    EXPECT_EQ(e->re0, whole(300));
    EXPECT_EQ(e->gr0, whole(300));
    EXPECT_EQ(e->bl0, whole(300));
    EXPECT_EQ(e->baza, whole(200, 250));
    EXPECT_EQ(e->dre, whole(200, -100));
    EXPECT_EQ(e->dgr, whole(200, -100));
    EXPECT_EQ(e->dbl, whole(200, -100));
    EXPECT_EQ(e->krgb, whole(27, 1));
    for (int k = 3; k <= 8; ++k) ASSERT_EQ(e->centres[k].px, whole(800)) << k;
    for (int k = 3; k <= 8; ++k) ASSERT_EQ(e->centres[k].py, whole(600)) << k;
    EXPECT_EQ(e->i, 16);  // the pick loops count in i
    // Matching generator states prove that no draw was added, left out or reordered.
    EXPECT_EQ(rt::rng().state(), twin.state());  // and nothing else was drawn
}

TEST(PictureSetUp, RepeatingTheTypeKeepsWhatTheLastPictureDrew) {
    seed(3);
    auto e = engine_with_preset(6);
    // With no chooser hook the engine uses its default chooser, which is the only way the repeat
    // flag set below is honoured.
    e->options.choose = nullptr;  // veltoria's chooser
    ASSERT_TRUE(e->begin_picture());
    e->end_picture();
    // The repeat flag makes the next picture keep the preset and its fields. The generator has
    // moved on, though, so the centres are drawn anew.
    e->izbors = 1;
    const int v1 = e->v1, v2 = e->v2, barve = e->barve, tip = e->tip;
    const double osx = e->osx;
    const int preset = e->izbor;
    const auto centre = e->centres[3];
    ASSERT_TRUE(e->begin_picture());
    EXPECT_EQ(e->izbor, preset);
    EXPECT_EQ(e->v1, v1);
    EXPECT_EQ(e->v2, v2);
    EXPECT_EQ(e->barve, barve);
    EXPECT_EQ(e->tip, tip);
    EXPECT_EQ(e->osx, osx);
    // When the preset is repeated, the scan order is passed on from the kept nac.
    EXPECT_EQ(e->nacin, e->nac);
    EXPECT_FALSE(e->centres[3].px == centre.px && e->centres[3].py == centre.py);
}

TEST(PixelEvaluation, PixelOnACentresColumnKeepsThatCentresPreviousAngle) {
    seed(11);
    auto e = engine_with_preset(9);
    ASSERT_TRUE(e->begin_picture());
    e->pair_mode = 1;
    auto& c3 = e->centres[3];
    // a column that is not the column of any other centre
    int other_row = c3.py == 10 ? 20 : 10;
    // Step one column left of the centre, or to column 1 when the centre is in column 0, so that
    // dx3 > 0 and fi3 gets a fresh angle to compare with.
    e->i = c3.px == 0 ? 1 : c3.px - 1;
    e->j = other_row;
    e->set_model_xy();
    e->evaluate_pixel(no_colour);
    const double fi3_before = e->fi3, fi4_before = e->fi4;
    EXPECT_GT(e->dx3, 0);

    e->i = c3.px;
    e->j = other_row;
    e->set_model_xy();
    e->evaluate_pixel(no_colour);
    // On the centre's column dx3 is 0, so atan(dy / dx) is not taken: fi3 keeps the previous
    // pixel's angle and r3 reduces to dy3.
    EXPECT_EQ(e->dx3, 0);
    EXPECT_EQ(e->fi3, fi3_before);
    EXPECT_EQ(e->r3, e->dy3);
    EXPECT_NE(e->fi4, fi4_before);  // the other centres' angles are recomputed
    EXPECT_DOUBLE_EQ(e->fi4, std::atan(e->dy4 / e->dx4));

    // on the centre itself the distance is 0, and so is the nearest distance
    e->j = c3.py;
    e->set_model_xy();
    e->evaluate_pixel(no_colour);
    EXPECT_EQ(e->r3, 0);
    EXPECT_EQ(e->rmin, 0);
    EXPECT_EQ(e->fi3, fi3_before);

    // nearest and farthest of the six distances, and the pair sum of 6 and 7
    e->i = 400;
    e->j = 300;
    e->set_model_xy();
    e->evaluate_pixel(no_colour);
    const double r[] = {e->r3, e->r4, e->r5, e->r6, e->r7, e->r8};
    EXPECT_EQ(e->rmin, *std::min_element(std::begin(r), std::end(r)));
    EXPECT_EQ(e->rmax, *std::max_element(std::begin(r), std::end(r)));
    EXPECT_EQ(e->ob67, e->r6 + e->r7 + e->d67);
    EXPECT_DOUBLE_EQ(e->x, 400 / (800 / e->osx) - e->osx / 2);
    EXPECT_DOUBLE_EQ(e->y, e->osy / 2 - 300 / (600 / e->osy));
}

TEST(PixelEvaluation, CoordinateOffsetKeepsPixelsOffTheCentres) {
    // The hidden-image program's form: 0.001 added to coordinates, dx and distances.
    seed(4);
    auto e = engine_with_preset(9);
    // The place hook shrinks the picture to 600 by 450; the centres are then taken within it.
    e->options.coordinate_offset = 0.001;
    e->options.place = [](field_state& s) {
        s.sir = 600;
        s.vis = 450;
    };
    ASSERT_TRUE(e->begin_picture());
    e->pair_mode = 1;
    e->i = e->centres[5].px;
    e->j = e->centres[5].py;
    e->set_model_xy();
    e->evaluate_pixel(no_colour);
    // On centre 5's own pixel the offset on the coordinates leaves 0.001 on each axis, and dx
    // gains a further 0.001. That gives dx 0.002 and dy 0.001, r = sqrt(0.002^2 + 0.001^2) + 0.001
    // = sqrt(0.000005) + 0.001, and fi = atan(0.001 / 0.002) = atan(0.5).
    EXPECT_NEAR(e->dx5, 0.002, 1e-9);
    EXPECT_NEAR(e->dy5, 0.001, 1e-9);
    EXPECT_NEAR(e->r5, std::sqrt(0.000005) + 0.001, 1e-9);
    EXPECT_NEAR(e->fi5, std::atan(0.5), 1e-6);
}

TEST(PixelEvaluation, GeometryIsTheStatementsOneByOneToTheBitWhereverTheyFail) {
    // The statements of one centre under the failure rule, written out plainly.
    struct geometry {
        double dx, dy, r, fi;
        bool stored_all;
    };
    // A reference for one centre: each statement stores its result only when every intermediate is
    // finite. Otherwise the field keeps its earlier value, and later statements go on using
    // whatever dx and dy now hold.
    auto statements = [](geometry g, double cx, double cy, double x, double y, double offset) {
        auto finite = [](double v) { return std::isfinite(v); };
        const double a = cx - x, b = cy - y;
        const bool dx_ok = finite(a) && finite(std::fabs(a) + offset);
        if (dx_ok) g.dx = std::fabs(a) + offset;
        const bool dy_ok = finite(b);
        if (dy_ok) g.dy = std::fabs(b);
        const double xx = g.dx * g.dx, yy = g.dy * g.dy, sum = xx + yy;
        const bool r_ok = finite(xx) && finite(yy) && finite(sum) && finite(std::sqrt(sum) + offset);
        if (r_ok) g.r = std::sqrt(sum) + offset;
        // The angle is skipped both when dx is 0 and when the quotient overflows.
        const bool fi_ok = g.dx != 0 && finite(g.dy / g.dx);
        if (fi_ok) g.fi = std::atan(g.dy / g.dx);
        g.stored_all = dx_ok && dy_ok && r_ok && fi_ok;
        return g;
    };
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    struct picture {
        const char* name;
        double cx[6], cy[6], x, y, offset;
    };
    // Squaring 1e200 overflows to infinity, and 1.7e308 minus -1.7e308 overflows in the difference
    // itself.
    const double big = 1e200, huge = 1.7e308;
    const picture pictures[] = {
        {"ordinary", {-2.5, 1, 3.25, -0.5, 0.75, 2}, {1.5, -2, 0.25, 3, -1, 2.5}, 0.3, -0.7, 0},
        {"offset", {-2.5, 1, 3.25, -0.5, 0.75, 2}, {1.5, -2, 0.25, 3, -1, 2.5}, 0.3, -0.7, 0.001},
        {"on the column of one", {-2.5, 1, 3.25, 0.3, 0.75, 2}, {1.5, -2, 0.25, 3, -1, 2.5}, 0.3, -0.7, 0},
        {"on one", {-2.5, 1, 3.25, 0.3, 0.75, 2}, {1.5, -2, 0.25, -0.7, -1, 2.5}, 0.3, -0.7, 0},
        {"on the last's column", {-2.5, 1, 3.25, -0.5, 0.75, 0.3}, {1.5, -2, 0.25, 3, -1, 2.5}, 0.3, -0.7, 0},
        {"squares overflow", {-2.5, 1, big, -0.5, 0.75, 2}, {1.5, -2, 0.25, 3, -1, 2.5}, 0.3, -0.7, 0},
        {"differences overflow", {-2.5, huge, 3.25, -0.5, 0.75, 2}, {1.5, -2, 0.25, 3, -huge, 2.5}, -huge, huge, 0},
        {"quotient overflows", {-2.5, 1, 3.25, -0.5, 0.3 + 1e-300, 2}, {1.5, -2, 0.25, 3, 1e10, 2.5}, 0.3, -0.7, 0},
    };
    // The statements one by one, and every form in vector lanes the processor has.
    test_support::for_each_lane_width([&] {
        for (const picture& pic : pictures) {
            SCOPED_TRACE(pic.name);
            field_engine e;
            e.options.coordinate_offset = pic.offset;
            for (int k = 0; k < 6; ++k) {
                e.centres[k + 3].cx = pic.cx[k];
                e.centres[k + 3].cy = pic.cy[k];
            }
            e.d67 = 1.25;
            colouring::pixel_state p;
            p.x = pic.x;
            p.y = pic.y;
            // What an earlier pixel left, each field its own value.
            double* const fields[4] = {&p.dx3, &p.dy3, &p.r3, &p.fi3};
            for (int f = 0; f < 4; ++f)
                for (int k = 0; k < 6; ++k) fields[f][k] = 10 * f + k + 0.5;
            geometry want[6];
            bool all_ok = true;
            for (int k = 0; k < 6; ++k) {
                const geometry old{fields[0][k], fields[1][k], fields[2][k], fields[3][k], false};
                want[k] = statements(old, pic.cx[k], pic.cy[k], pic.x, pic.y, pic.offset);
                all_ok = all_ok && want[k].stored_all;
            }
            // The tallies count the library calls: six square roots and six arctangents are made
            // on every pixel, even for statements whose results are not stored.
            const uint64_t sqrts = rt::memo::tally(rt::memo::sqrt_call), atans = rt::memo::tally(rt::memo::atan_call);
            const bool ok = e.centre_geometry(p);
            EXPECT_EQ(rt::memo::tally(rt::memo::sqrt_call) - sqrts, 6u);
            EXPECT_EQ(rt::memo::tally(rt::memo::atan_call) - atans, 6u);
            double rmin = want[0].r, rmax = want[0].r;
            for (int k = 0; k < 6; ++k) {
                SCOPED_TRACE(k + 3);
                // Comparing bit patterns catches differences in NaN payloads and in the sign of
                // zero that == would let pass.
                EXPECT_EQ(bits(fields[0][k]), bits(want[k].dx));
                EXPECT_EQ(bits(fields[1][k]), bits(want[k].dy));
                EXPECT_EQ(bits(fields[2][k]), bits(want[k].r));
                EXPECT_EQ(bits(fields[3][k]), bits(want[k].fi));
                rmin = std::min(rmin, want[k].r);
                rmax = std::max(rmax, want[k].r);
            }
            EXPECT_EQ(bits(p.rmin), bits(rmin));
            EXPECT_EQ(bits(p.rmax), bits(rmax));
            // want[3] and want[4] are centres 6 and 7, and 1.25 is the d67 set above.
            EXPECT_EQ(bits(p.ob67), bits(want[3].r + want[4].r + 1.25));
            // The return value is true only when every statement of all six centres stored its
            // result.
            EXPECT_EQ(ok, all_ok);
        }
    });
}

TEST(PixelEvaluation, FormulaPairPerPixelOnlyInTwoFormulaMode) {
    // Both rows use scan order 3, but only row 33 is in two-formula mode, so 32 serves as the
    // one-formula control.
    for (int preset : {33, 32}) {
        SCOPED_TRACE(preset);
        seed(8);
        auto e = engine_with_preset(preset);
        std::set<std::pair<int, int>> pairs;
        long pixels = 0, first = 0;
        field_pattern::formula_pair saved{}, second{};
        // An empty finishing step leaves out whatever the default end-of-picture step would do.
        e->options.finish = [&](field_state&) {};
        auto colour = [&](colouring::colouring_state& s) {
            // The pairs are captured at the first pixel, after begin_picture has drawn and saved
            // them.
            if (pixels == 0) {
                saved = e->saved_pair;
                second = e->second_pair;
            }
            ++pixels;
            pairs.insert({s.v1, s.v2});
            first += s.v1 == saved.family && s.v2 == saved.variant;
        };
        draw(*e, colour);
        // The scan covers columns 0 to 800 and rows 0 to 600 inclusive, hence 801 * 601 = 481401
        // pixels.
        EXPECT_EQ(pixels, 801L * 601);
        EXPECT_EQ(e->v1, e->saved_pair.family);
        EXPECT_EQ(e->v2, e->saved_pair.variant);
        if (preset == 33) {
            EXPECT_EQ(e->pair_mode, 2);
            EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{saved.family, saved.variant}, {second.family, second.variant}}));
            // Each pixel picks one of the two pairs with equal chance; over 481401 pixels the
            // share stays well within 0.01 of a half.
            EXPECT_NEAR(static_cast<double>(first) / pixels, 0.5, 0.01);
        } else {
            EXPECT_EQ(e->pair_mode, 1);
            EXPECT_EQ(pairs.size(), 1u);
        }
    }
}

TEST(PixelEvaluation, OnePairModeDrawsNoRandomNumberPerPixel) {
    // Same set-up, two scans over the same picture: the generator moves only by
    // what the scan order itself draws (none in order 1).
    seed(2);
    auto e = engine_with_preset(9);
    // The two start values differ, so if either hook failed to run, the comparison below would
    // fail.
    uint64_t at_first_pixel = 0, at_end = 1;
    auto colour = [&](colouring::colouring_state& s) {
        if (s.i == 0 && s.j == 0) at_first_pixel = rt::rng().state();
    };
    e->options.finish = [&](field_state&) { at_end = rt::rng().state(); };
    draw(*e, colour);
    EXPECT_EQ(e->nacin, 1);
    // Row 9 scans in order 1. The state seen at pixel (0, 0) equals the state at the finishing
    // step, so no pixel drew a number.
    EXPECT_EQ(at_first_pixel, at_end);
}

TEST(EndOfPicture, StepsAndTheSwitchedOffCall) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is set beforehand so that any write to it by the engine would show in the
    // check at the end.
    clipboard->setText("the user's text");

    seed(6);
    auto e = engine_with_preset(33);
    e->change = 1;
    std::vector<std::string> steps;
    long pixels = 0;
    e->options.finish = [&](field_state& s) {
        steps.push_back("finish");
        EXPECT_EQ(pixels, 801L * 601);
        // The change flag is reset only after the finishing step returns, which is why the hook
        // still sees 1.
        EXPECT_EQ(s.change, 1);  // reset only after the finishing step
    };
    draw(*e, [&](colouring::colouring_state&) { ++pixels; });
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(e->change, 0);
    EXPECT_EQ(e->v1, e->saved_pair.family);
    EXPECT_EQ(clipboard->text(), "the user's text");

    // switched off: nothing chosen, drawn or painted, but the end steps run
    e->click = 0;
    e->change = 1;
    e->izbor = 0;
    const uint64_t before = rt::rng().state();
    pixels = 0;
    draw(*e, [&](colouring::colouring_state&) { ++pixels; });
    EXPECT_EQ(pixels, 0);
    EXPECT_EQ(e->izbor, 0);
    EXPECT_EQ(rt::rng().state(), before);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(e->change, 0);
    EXPECT_EQ(clipboard->text(), "the user's text");

    // a program that ends its pictures otherwise keeps its flag
    e->click = 1;
    e->change = 1;
    // With end_resets off and no finishing hook, the change flag survives the picture.
    e->options.end_resets = false;
    e->options.finish = nullptr;
    draw(*e, no_colour);
    EXPECT_EQ(e->change, 1);
}

TEST(EndOfPicture, PlaceHookSetsThePictureThePixelsSee) {
    seed(12);
    auto e = engine_with_preset(9);
    // The place hook sets a 150 by 112 picture and its offset; the colouring state carries the
    // offset through to every pixel.
    e->options.place = [](field_state& s) {
        s.sir = 150;
        s.vis = 112;
        s.zamikx = -75;
        s.zamiky = -56;
    };
    int max_i = 0, max_j = 0;
    long pixels = 0;
    draw(*e, [&](colouring::colouring_state& s) {
        ++pixels;
        max_i = std::max(max_i, s.i);
        max_j = std::max(max_j, s.j);
        EXPECT_EQ(s.zamikx, -75);
    });
    // The loops are inclusive: 151 columns by 113 rows.
    EXPECT_EQ(pixels, 151L * 113);
    EXPECT_EQ(max_i, 150);
    EXPECT_EQ(max_j, 112);
    // the whole model window spans the small picture
    EXPECT_DOUBLE_EQ(e->x, 150 / (150 / e->osx) - e->osx / 2);
}
