/*
 * Exercises the spray program's Form1: its image table, filled channel by channel through a table
 * sink by the colouring code; the dispatch over colour families; the growing spray radius; and how
 * sprayed points, FINISH and FRAME draw on the window. The table's cells (1..600, 1..450) appear
 * in window pixels 201..800 × 151..600, so cell (i, j) sits at window (200 + i, 150 + j). Fixed
 * clock, counter and random generator make the table and picture hashes repeatable. A parametrised
 * suite checks that the pool fills the same table with one thread and with eight.
 */
#include <gtest/gtest.h>

#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "colouring/colour_families.h"
#include "field_pattern/presets.h"
#include "field_pattern_cases.h"
#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "programs/spray/spray.h"

using frame_test::pixel;
using rt::Real;
using spray::Form1;

namespace {

// The background of the click screen around the picture, and what dark_pixels counts against.
constexpr long kWhite = rt::rgb(255, 255, 255);
constexpr long kBlack = 0;

using Spray = frame_test::ProgramTest<Form1>;

// FNV over all four slots of every cell, two bytes per slot, so slot 0 is included.
uint64_t table_hash(const Form1& w) {
    uint64_t h = test_support::kFnvStart;
    for (int i = 0; i < spray::kTableColumns; ++i)
        for (int j = 0; j < spray::kTableRows; ++j)
            for (int p = 0; p < 4; ++p) h = test_support::fnv(h, static_cast<uint16_t>(w.image_table[i][j][p]), 2);
    return h;
}

// The window pixels x0..x1, y0..y1 of the surface.
uint64_t area_hash(Form1& w, int x0, int y0, int x1, int y1) {
    return test_support::picture_hash(w.form.surface(), QRect(QPoint(x0, y0), QPoint(x1, y1)));
}

// Writes slots 1..3 of every cell and leaves slot 0 as it was.
void fill_table(Form1& w, int16_t r, int16_t g, int16_t b) {
    for (int i = 0; i < spray::kTableColumns; ++i)
        for (int j = 0; j < spray::kTableRows; ++j) {
            w.image_table[i][j][1] = r;
            w.image_table[i][j][2] = g;
            w.image_table[i][j][3] = b;
        }
}

// True when red, green and blue are the same byte.
bool grey(long c) { return (c & 0xff) == ((c >> 8) & 0xff) && (c & 0xff) == ((c >> 16) & 0xff); }

// Counts pixels in the inclusive rectangle that are not white.
int dark_pixels(Form1& w, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += pixel(w.form.surface(), x, y) != kWhite;
    return n;
}

int pixels_of(Form1& w, long colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += pixel(w.form.surface(), x, y) == colour;
    return n;
}

// Whether the outline of rectangle (x0, y0)-(x1, y1) is all one colour, apart from
// where the signature line lies over it; that colour, else -1.
long outline_colour(Form1& w, int x0, int y0, int x1, int y1) {
    const rt::Picture& s = w.form.surface();
    const QRect signature(598, 603, 300, 30);
    const long c = pixel(s, x0, y0);
    auto same = [&](int x, int y) { return signature.contains(x, y) || pixel(s, x, y) == c; };
    for (int x = x0; x <= x1; ++x)
        if (!same(x, y0) || !same(x, y1)) return -1;
    for (int y = y0; y <= y1; ++y)
        if (!same(x0, y) || !same(x1, y)) return -1;
    return c;
}

// A colouring state whose variants give known channels: ba 5, distances 1, 2, 3.
struct Table {
    // Value-initialised, so every cell starts at 0 and a write that lands anywhere shows up.
    std::unique_ptr<spray::image_table_t[]> cells{new spray::image_table_t[spray::kTableColumns]()};
    spray::table_sink sink() { return spray::table_sink{cells.get()}; }
    int16_t at(int i, int j, int p) const { return cells[i][j][p]; }
};

// Writes go to cell (10, 20). The tests change tip, barve and the other values on top of this
// state.
std::unique_ptr<colouring::colouring_state> pixel_state() {
    auto s = std::make_unique<colouring::colouring_state>();
    s->ib = 400;
    s->nb3 = 255;
    s->negativ = 1;
    s->barve = 3;
    s->tip = 1;
    s->ba = 5;
    s->ba1 = 10;
    s->f1 = s->f2 = s->f3 = 1;
    s->r3 = 1, s->r4 = 2, s->r5 = 3, s->r6 = 4, s->r7 = 5, s->r8 = 6;
    s->fi3 = 0.3, s->fi4 = 0.4, s->fi5 = 0.5, s->fi6 = 0.6, s->fi7 = 0.7, s->fi8 = 0.8;
    s->i = 10;
    s->j = 20;
    return s;
}

}  // namespace

// Channels are rounded half to even (2.5 → 2, 3.5 → 4). A channel outside the int16 range, or a
// failed one, leaves its cell unchanged. Cells (0, 0) and (601, 451) are inside the table.
TEST(SprayTable, StoresEachChannelOnItsOwn) {
    struct Case {
        int i, j;
        Real r, g, b;
        int16_t want_r, want_g, want_b;  // 7 = the cell kept its value
    } cases[] = {
        {10, 20, 2.5, 3.5, -2.5, 2, 4, -2},
        {10, 20, 40000, 200, Real::fail(), 7, 200, 7},
        {10, 20, -32768, 32767, -32769, -32768, 32767, 7},
        {601, 451, 1, 2, 3, 1, 2, 3},
        {0, 0, 4, 5, 6, 4, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << "," << c.j << " " << c.r.v);
        Table t;
        for (int p = 1; p <= 3; ++p) t.cells[c.i][c.j][p] = 7;
        auto s = pixel_state();
        s->i = c.i;
        s->j = c.j;
        t.sink().channels(*s, c.r, c.g, c.b);
        EXPECT_EQ(t.at(c.i, c.j, 1), c.want_r);
        EXPECT_EQ(t.at(c.i, c.j, 2), c.want_g);
        EXPECT_EQ(t.at(c.i, c.j, 3), c.want_b);
        EXPECT_EQ(t.at(c.i, c.j, 0), 0);
    }
    // a pixel outside the table stores nothing, also not in a neighbouring cell
    Table t;
    auto s = pixel_state();
    // Each pair sits one step beyond an edge, since columns run 0..601 and rows 0..451.
    for (auto [i, j] : {std::pair{-1, 5}, {602, 5}, {5, -1}, {5, 452}}) {
        s->i = i;
        s->j = j;
        t.sink().channels(*s, 9, 9, 9);
    }
    int written = 0;
    for (int i = 0; i < spray::kTableColumns; ++i)
        for (int j = 0; j < spray::kTableRows; ++j)
            for (int p = 0; p < 4; ++p) written += t.at(i, j, p) != 0;
    EXPECT_EQ(written, 0);
}

// Families 0, 1, 2, 3 and 7 store the reference channels, whatever tip family 3 is given. Families
// 4, 5 and 6 store nothing and leave ba at 5.
TEST(SprayTable, DispatchRunsChannelFamilyThreeOnly) {
    // The reference: barve 3, variant 1 (k = 50: 50, 100, 150).
    auto reference = pixel_state();
    Table ref;
    spray::barvanivo2(*reference, ref.sink());
    ASSERT_EQ(ref.at(10, 20, 1), 50);
    ASSERT_EQ(ref.at(10, 20, 2), 100);
    ASSERT_EQ(ref.at(10, 20, 3), 150);

    struct Case {
        int barve, tip;
        bool stores;
    } cases[] = {
        {0, 1, true},  {1, 1, true},  {2, 1, true},  {7, 1, true},  {4, 1, false}, {5, 1, false},
        {6, 1, false}, {3, 0, true},  {3, 22, true}, {3, 62, true}, {3, -4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "barve " << c.barve << " tip " << c.tip);
        auto s = pixel_state();
        s->barve = c.barve;
        s->tip = c.tip;
        Table t;
        spray::barvanivo2(*s, t.sink());
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(t.at(10, 20, p), c.stores ? ref.at(10, 20, p) : 0);
        EXPECT_EQ(s->ba, c.stores ? reference->ba : 5);
    }
}

// Whether negativ is 1 or 2, variant 16 stores the rounded re, gr and bl.
TEST(SprayTable, VariantSixteenStoresTheChannelsNotTheirComplements) {
    for (int negativ : {1, 2}) {
        SCOPED_TRACE(negativ);
        auto s = pixel_state();
        s->tip = 16;
        s->negativ = negativ;
        s->re = 40, s->gr = 50, s->bl = 60;  // the previous pixel's channels
        Table t;
        spray::barvanivo2(*s, t.sink());
        // the channels as clamp_and_invert left them
        EXPECT_EQ(t.at(10, 20, 1), std::nearbyint(s->re));
        EXPECT_EQ(t.at(10, 20, 2), std::nearbyint(s->gr));
        EXPECT_EQ(t.at(10, 20, 3), std::nearbyint(s->bl));
    }
    // Without inversion the canvas would have painted 255 - channel instead.
    auto s = pixel_state();
    s->tip = 16;
    Table t;
    spray::barvanivo2(*s, t.sink());
    EXPECT_DOUBLE_EQ(s->ree, 255 - s->re);
    // At least one channel reaches 255 after the scaling.
    EXPECT_EQ(std::max({s->re, s->gr, s->bl}), 255);  // scaled to the full range
    EXPECT_EQ(t.at(10, 20, 1) + t.at(10, 20, 2) + t.at(10, 20, 3),
              std::nearbyint(s->re) + std::nearbyint(s->gr) + std::nearbyint(s->bl));
    EXPECT_NE(t.at(10, 20, 1), std::nearbyint(s->ree));
}

// Red divided by r3 exceeds 32767, so that cell keeps its −7 while green and blue are stored.
TEST(SprayTable, VariantNineKeepsOnlyTheCellWhoseQuotientDoesNotFit) {
    auto s = pixel_state();
    s->tip = 9;
    s->r3 = 0.001;  // red / r3 far beyond 16 bits
    s->f09 = 210;
    s->remin = s->grmin = s->blmin = 2;  // tiny channels fall back on these maxima
    s->remax = 200, s->grmax = 100, s->blmax = 120;
    s->osx = s->osy = 8;
    s->x = 1, s->y = 1;
    Table t;
    for (int p = 1; p <= 3; ++p) t.cells[10][20][p] = -7;
    spray::barvanivo2(*s, t.sink());
    ASSERT_GT(s->re / s->r3, 32767.0);
    EXPECT_EQ(t.at(10, 20, 1), -7);
    EXPECT_EQ(t.at(10, 20, 2), 50);
    EXPECT_EQ(t.at(10, 20, 3), 40);
}

// Button captions and places, focus order, start-up constants, then the screens before and during
// a computation.
TEST_F(Spray, OpensWithTheWaitingScreenThenTheClickScreen) {
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "Form1");
    frame_test::expect_buttons({
        {w.Command1,
         " ORVIK DREVAN:  generative art - real time generated images  (more information: www.orvikdrevan.example)",
         {24, 16, 521, 25}},
        {w.Command2, "NEXT IMAGE", {768, 16, 129, 25}},
        {w.Command5, "FINISH", {912, 16, 73, 25}},
        {w.Command4, "FRAME", {912, 56, 73, 25}},
        {w.Command3, "EXIT", {912, 96, 73, 25}},
    });
    // keyboard order by tab index
    EXPECT_EQ(w.Command2->nextInFocusChain(), w.Command3);
    EXPECT_EQ(w.Command3->nextInFocusChain(), w.Command4);
    EXPECT_EQ(w.Command4->nextInFocusChain(), w.Command5);
    EXPECT_EQ(w.pi, 3.141593);
    EXPECT_EQ(w.vsehbarv, 16777215);
    EXPECT_EQ(w.ib, 400);

    // After start-up: the click screen only; no picture pixel shows.
    EXPECT_EQ(dark_pixels(w, 40, 15, 70, 45), 0);       // no star
    EXPECT_EQ(dark_pixels(w, 350, 300, 399, 340), 0);   // no waiting text
    EXPECT_GT(dark_pixels(w, 400, 350, 700, 440), 500);  // "click on the screen" twice
    int coloured = 0;
    for (int y = 151; y <= 600; ++y)
        for (int x = 201; x <= 800; ++x) coloured += !grey(pixel(w.form.surface(), x, y));
    EXPECT_EQ(coloured, 0);

    // While the picture is computed the waiting screen shows.
    int star = -1, waiting = -1;
    // place runs while the picture is being computed, so it sees the waiting screen with its star
    // and text.
    w.options.place = [&](field_pattern::field_state&) {
        star = dark_pixels(w, 45, 20, 70, 45);
        waiting = dark_pixels(w, 350, 300, 700, 440);
    };
    w.Command2_Click();
    EXPECT_GT(star, 5);
    EXPECT_GT(waiting, 1000);
    // Once the computation is done the star is gone and the area left of the picture is white.
    EXPECT_EQ(pixel(w.form.surface(), 20, 200), kWhite);
    EXPECT_EQ(dark_pixels(w, 40, 15, 70, 45), 0);
}

// A click sprays points and NEXT IMAGE greys the picture area again and computes a new table. The
// clipboard is left untouched.
TEST_F(Spray, NextImageClearsTheSprayAndComputesANewPicture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("the user's text");
    const uint64_t first = table_hash(w);
    w.Form_MouseDown(1, 0, 500, 375);
    w.Command2_Click();
    EXPECT_NE(table_hash(w), first);
    int coloured = 0;
    for (int y = 151; y <= 600; ++y)
        for (int x = 201; x <= 800; ++x) coloured += !grey(pixel(w.form.surface(), x, y));
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(clipboard->text(), "the user's text");
}

// A picture never writes to row 450, so values stored there by an earlier picture survive the new
// one.
TEST_F(Spray, TheTableIsNeverCleared) {
    // Order 8 never visits row 450: what the last picture left there stays.
    for (int i = 0; i < spray::kTableColumns; ++i) w.image_table[i][450][1] = 12345;
    w.image_table[300][449][1] = 12345;
    w.options.choose = [](field_pattern::field_state& s) {
        field_pattern::apply_preset(s, field_pattern::spray_preset_table[3]);
        s.nac = 8;
    };
    w.Command2_Click();
    EXPECT_EQ(w.nacin, 8);
    for (int i = 0; i < spray::kTableColumns; ++i) ASSERT_EQ(w.image_table[i][450][1], 12345) << i;
    // Row 449 is written, and slot 0 stays 0.
    EXPECT_NE(w.image_table[300][449][1], 12345);
    EXPECT_EQ(w.image_table[300][449][0], 0);
}

// The values fit a step that grows by 1e-6 on each call, r(n) = n(n + 1)/2 · 1e-6, so r(10000) =
// 50.005.
TEST(SprayRadius, GrowsByRepeatedSteps) {
    spray::spray_radius r;
    double at[30001] = {};
    for (int n = 1; n <= 30000; ++n) at[n] = r.next();
    EXPECT_NEAR(at[1], 0.000001, 1e-15);
    EXPECT_NEAR(at[10000], 50.005, 1e-6);
    EXPECT_NEAR(at[20000], 200.01, 1e-6);
    EXPECT_NEAR(at[30000], 450.015, 1e-6);
}

// After 1000 steps r(1000) = 0.5005, so every point rounds onto the clicked pixel or onto one to
// its left, above, or both.
TEST_F(Spray, TheFirstPointsLandOnTheClickOrUpAndLeftOfIt) {
    fill_table(w, 10, 20, 30);
    const QImage before = w.form.surface().snapshot();
    // below radius 0.5005, every point rounds down onto the clicked pixel or a neighbour
    w.spray_points(400, 300, 1000);
    std::set<std::pair<int, int>> painted;
    for (int y = 250; y <= 350; ++y)
        for (int x = 350; x <= 450; ++x)
            if ((before.pixel(x, y) & 0xffffffu) != (w.form.surface().get(x, y) & 0xffffffu)) painted.insert({x, y});
    const std::set<std::pair<int, int>> block = {{399, 299}, {400, 299}, {399, 300}, {400, 300}};
    EXPECT_EQ(painted, block);
    EXPECT_EQ(pixel(w.form.surface(), 400, 300), rt::rgb(10, 20, 30));
}

// Points inside the picture show the table's colour and points outside it are black. re reflects
// the last point sprayed, 10 if that point fell inside the table and 0 if outside.
TEST_F(Spray, AClickAtTheTopLeftPixelRevealsOnlyRightOfAndBelowIt) {
    fill_table(w, 10, 20, 30);
    const QImage before = w.form.surface().snapshot();
    w.Form_MouseDown(2, 1, 201, 151);  // any button, any shift
    int revealed = 0, black = 0, wrong = 0;
    const rt::Picture& s = w.form.surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const long now = pixel(s, x, y);
            if (now == rt::from_argb(before.pixel(x, y))) continue;
            const bool inside = x >= 201 && x <= 800 && y >= 151 && y <= 600;
            if (inside && now == rt::rgb(10, 20, 30)) ++revealed;
            else if (!inside && now == kBlack) ++black;
            else ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(revealed, 1000);
    EXPECT_GT(black, 1000);
    EXPECT_EQ(w.re, w.i >= 1 && w.i <= 600 && w.j >= 1 && w.j <= 450 ? 10 : 0);
}

// FINISH shows every cell of the table in the picture area, clamping stored channels to 0..255 (−5
// → 0, 300 → 255). Black dots outside the picture stay as they were.
TEST_F(Spray, FinishShowsTheWholePictureAndKeepsTheBlackDots) {
    fill_table(w, 10, 20, 30);
    w.image_table[10][10][1] = -5;  // stored channels outside 0..255
    w.image_table[10][10][2] = 300;
    w.image_table[600][450][1] = -5;
    w.image_table[600][450][2] = 300;
    w.image_table[600][450][3] = 7;
    w.Form_MouseDown(1, 0, 150, 120);  // off the image: black dots around it
    const QImage sprayed = w.form.surface().snapshot();
    int dots = 0;
    for (int y = 0; y < 151; ++y)
        for (int x = 0; x < 201; ++x) dots += pixel(w.form.surface(), x, y) == kBlack;
    ASSERT_GT(dots, 1000);

    w.Command5_Click();
    const rt::Picture& s = w.form.surface();
    EXPECT_EQ(pixel(s, 210, 160), rt::rgb(0, 255, 30));
    EXPECT_EQ(pixel(s, 800, 600), rt::rgb(0, 255, 7));
    EXPECT_EQ(pixels_of(w, rt::rgb(10, 20, 30), 201, 151, 800, 600), 600 * 450 - 2);
    EXPECT_EQ(pixel(s, 200, 300), rt::from_argb(sprayed.pixel(200, 300)));  // row 0 and column 0 never shown
    EXPECT_EQ(pixel(s, 400, 150), rt::from_argb(sprayed.pixel(400, 150)));
    int kept = 0;
    for (int y = 0; y < 151; ++y)
        for (int x = 0; x < 201; ++x) kept += pixel(s, x, y) == kBlack;
    EXPECT_EQ(kept, dots);
    // the channels stay as the table holds them, for the next picture to read
    EXPECT_EQ(w.re, -5);
    EXPECT_EQ(w.gr, 300);
    EXPECT_EQ(w.bl, 7);
    // The loop over cells ends at i = 601 and j = 451.
    EXPECT_EQ(w.i, 601);
    EXPECT_EQ(w.j, 451);
}

// The rectangles and the text take the inverse of the colour first picked from the picture, e.g.
// (10, 200, 40) → (245, 55, 215).
TEST_F(Spray, FrameDrawsTheBandAndSignsInTheInverseColour) {
    struct Case {
        long first;
        long text;
    } cases[] = {{kWhite, kBlack}, {kBlack, kWhite}, {rt::rgb(10, 200, 40), rt::rgb(245, 55, 215)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        w.form.surface().box_filled(200, 150, 800, 600, c.first);
        const QImage before = w.form.surface().snapshot();
        w.Command4_Click();
        EXPECT_EQ(outline_colour(w, 200, 150, 801, 601), c.first);  // rectangle 1
        EXPECT_EQ(outline_colour(w, 151, 101, 850, 650), c.first);  // rectangle 50
        EXPECT_EQ(outline_colour(w, 111, 61, 890, 690), c.first);   // rectangle 90, a later pick
        for (auto [x, y] : {std::pair{110, 300}, {891, 300}, {500, 60}, {500, 691}})  // nothing beyond it
            EXPECT_EQ(pixel(w.form.surface(), x, y), rt::from_argb(before.pixel(x, y)));
        EXPECT_GT(pixels_of(w, c.text, 600, 605, 890, 640), 30);    // the signature line
        EXPECT_GT(pixels_of(w, c.text, 50, 20, 60, 40), 3);         // the star
        EXPECT_EQ(w.form.surface().font_size, 11);
    }

    // Two colours: the inner 50 rectangles take the first pick, each outer one its own.
    w.form.surface().box_filled(200, 150, 499, 600, rt::rgb(255, 0, 0));
    w.form.surface().box_filled(500, 150, 800, 600, rt::rgb(0, 0, 255));
    w.Command4_Click();
    const long first = outline_colour(w, 200, 150, 801, 601);
    // Rectangles 1..50 match the first pick. Each of rectangles 51..90 picks its own colour from
    // the two halves, and both halves turn up among them.
    for (int k = 2; k <= 50; ++k) ASSERT_EQ(outline_colour(w, 201 - k, 151 - k, 800 + k, 600 + k), first) << k;
    std::set<long> outer;
    for (int k = 51; k <= 90; ++k) outer.insert(outline_colour(w, 201 - k, 151 - k, 800 + k, 600 + k));
    EXPECT_EQ(outer, (std::set<long>{rt::rgb(255, 0, 0), rt::rgb(0, 0, 255)}));
}

// After the window is hidden and shown again, it must repaint the surface's content, checked at
// every seventh pixel in each direction.
TEST_F(Spray, WhatIsShownSurvivesHidingAndShowing) {
    w.Command5_Click();
    w.form.widget()->hide();
    w.form.widget()->show();
    // as far as the window reaches on the test screen
    const QImage shown = w.form.widget()->grab().toImage();
    ASSERT_GT(shown.width(), 400);
    ASSERT_GT(shown.height(), 300);
    int differ = 0;
    for (int y = 151; y <= std::min(600, shown.height() - 1); y += 7)
        for (int x = 201; x <= std::min(800, shown.width() - 1); x += 7)
            differ += (shown.pixel(x, y) & 0xffffffu) != (w.form.surface().get(x, y) & 0xffffffu);
    EXPECT_EQ(differ, 0);
}

TEST_F(Spray, ExitEndsAtOnce) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary rather
    // than forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(w.Command3_Click(), ::testing::ExitedWithCode(0), "");
}

// Guards against accidental change: a fixed clock, counter and generator give the
// same hidden picture every run. An intended change of the engine updates these.
TEST_F(Spray, GoldenPicture) {
    // izbor is the choice the fixed generator makes at start-up.
    EXPECT_EQ(w.izbor, 25);
    EXPECT_EQ(table_hash(w), 6576780240231420850ULL);
    w.Command5_Click();
    EXPECT_EQ(area_hash(w, 201, 151, 800, 600), 10057077962876843343ULL);
}

// The pool computes the hidden picture's geometry and field formulas ahead; one
// thread and eight fill the same table, failures and per-pixel draws included.
class SprayAhead : public Spray, public ::testing::WithParamInterface<field_pattern_cases::ahead_case> {};

// The setup chooses preset 3 with the case's changes applied. The comparison uses the table hash
// and the state the computation leaves behind.
TEST_P(SprayAhead, OneThreadAndEightComputeTheSameTable) {
    field_pattern_cases::expect_same_pictures<Form1>(
        {5, 6}, GetParam(),
        [](Form1& f, const auto& c) {
            f.options.choose = [c](field_pattern::field_state& s) {
                field_pattern::apply_preset(s, field_pattern::spray_preset_table[3]);
                field_pattern_cases::apply(s, c, false);
            };
            f.compute_hidden_image();
        },
        [](Form1& f) { return std::make_pair(table_hash(f), field_pattern_cases::left_state(f)); });
}

INSTANTIATE_TEST_SUITE_P(Cases, SprayAhead, ::testing::ValuesIn(field_pattern_cases::kAheadCases),
                         field_pattern_cases::case_name);
