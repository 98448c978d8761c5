/*
 * Tests the Gyrelle frame program. draw_layers is run against a canvas double that records each
 * stroke, and its colours, bounds and random draws are checked against the curve formula.
 * Command2_Click ("new") is checked for picking a kind, signing the picture and following the
 * clock. The frame's counter nn is shared by draw_layers, Command2_Click and Command6_Click.
 * RunAtYield runs a handler during a layer's yield to test that sharing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "frame_program_check.h"
#include "frame_test_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/gyrelle/gyrelle.h"

namespace {

using gyrelle::Gyrelle;

constexpr long kBlack = 0, kWhite = 16777215;

// Stands in for the canvas and keeps every stroke with the fill colour it had.
struct RecordingCanvas {
    // Each stroke stores fill_color as it was at the call, so the test can see whether the fill
    // was set to the stroke's colour first.
    struct Stroke {
        char shape;  // 'c' circle, 'p' point, 'l' line
        double x, y, x2, y2, r;
        long colour, fill;
    };
    // Starts at -1, so a stroke drawn before any fill is assigned fails the fill check.
    long fill_color = -1;
    std::vector<Stroke> strokes;
    void circle(double x, double y, double r, long c) { strokes.push_back({'c', x, y, 0, 0, r, c, fill_color}); }
    void pset(double x, double y, long c) { strokes.push_back({'p', x, y, 0, 0, 0, c, fill_color}); }
    void line(double x1, double y1, double x2, double y2, long c) {
        strokes.push_back({'l', x1, y1, x2, y2, 0, c, fill_color});
    }
};

class GyrelleTest : public frame_test::ProgramTest<Gyrelle> {
protected:
    GyrelleTest() : ProgramTest(0.25, 1234) {}
    // The colours of the palette strip's column that the strokes read.
    std::set<long> strip_colours() const {
        std::set<long> s;
        // Column 20 is the column draw_layers reads its colours from, as the replay test confirms.
        for (int y = 0; y < w.palette_strip.height(); ++y) s.insert(w.palette_strip.point(20, y));
        return s;
    }
};

TEST_F(GyrelleTest, EveryKindDrawsFiveLayersOf20000StrokesInStripColours) {
    struct Case {
        int kind;
        char shape;
        double radius;
        double reach;  // furthest a stroke point lies from its curve point
    };
    // reach widens the allowed area for kinds that draw away from the curve point; radius is the
    // circle size, 0 for points and lines.
    const Case cases[] = {{1, 'c', 6, 0}, {2, 'c', 1, 6}, {3, 'p', 0, 0}, {4, 'l', 0, 30},
                          {5, 'l', 0, 69}, {6, 'c', 3, 69}, {7, 'p', 0, 35}};
    const std::set<long> strip = strip_colours();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        RecordingCanvas rec;
        w.draw_layers(rec, k.kind);
        // Five layers of 20000 strokes each.
        ASSERT_EQ(rec.strokes.size(), 100000u);
        // An uninterrupted run leaves nn at 6; the interrupted runs below end with other values.
        EXPECT_EQ(w.nn, 6);
        for (const auto& s : rec.strokes) {
            ASSERT_EQ(s.shape, k.shape);
            ASSERT_EQ(s.r, k.radius);
            ASSERT_EQ(s.fill, s.colour);
            // the strip's own colours, not lightened
            ASSERT_TRUE(strip.count(s.colour)) << s.colour;
            // curve points lie in x 100..700, y 0..600
            ASSERT_GE(s.x, 100 - k.reach - 1e-9);
            ASSERT_LE(s.x, 700 + k.reach + 1e-9);
            ASSERT_GE(s.y, 0 - k.reach - 1e-9);
            ASSERT_LE(s.y, 600 + k.reach + 1e-9);
            // For these kinds the stroke's first point is the curve point itself, so no reach is
            // added.
            if (k.kind == 1 || k.kind == 3 || k.kind == 4 || k.kind == 5) {
                ASSERT_GE(s.x, 100 - 1e-9);
                ASSERT_LE(s.x, 700 + 1e-9);
            }
            // floor(rnd * 60 - 30) gives whole numbers from -30 up to 29.
            if (k.kind == 4) {  // whole offsets -30..29
                const double dx = std::round(s.x2 - s.x), dy = std::round(s.y2 - s.y);
                ASSERT_NEAR(s.x2 - s.x, dx, 1e-9);
                ASSERT_NEAR(s.y2 - s.y, dy, 1e-9);
                ASSERT_GE(dx, -30);
                ASSERT_LE(dx, 29);
                ASSERT_GE(dy, -30);
                ASSERT_LE(dy, 29);
            }
        }
        // The arm is floor(rnd * 50 + 20), drawn once per layer. The first and last strokes of a
        // layer must therefore have the same length.
        if (k.kind == 5) {  // the arm keeps one whole length 20..69 through a layer
            for (size_t layer = 0; layer < 5; ++layer) {
                const auto& first = rec.strokes[layer * 20000];
                const double len = std::hypot(first.x2 - first.x, first.y2 - first.y);
                EXPECT_NEAR(len, std::round(len), 1e-6);
                EXPECT_GE(std::round(len), 20);
                EXPECT_LE(std::round(len), 69);
                const auto& last = rec.strokes[layer * 20000 + 19999];
                EXPECT_NEAR(std::hypot(last.x2 - last.x, last.y2 - last.y), len, 1e-6);
            }
        }
    }
}

TEST_F(GyrelleTest, NewDrawsASignedPictureOnBlackAndLeavesDelajAtOne) {
    w.Command2_Click();
    EXPECT_GE(w.kind, 1);
    EXPECT_LE(w.kind, 7);
    EXPECT_EQ(w.delaj, 1);
    EXPECT_EQ(w.nn, 6);
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    // The signature puts white pixels near both bottom corners.
    EXPECT_EQ(w.canvas.point(10, 560), kWhite);
    EXPECT_EQ(w.canvas.point(790, 585), kWhite);
    // no stroke reaches further left than 100 - 72 from the curve
    EXPECT_EQ(w.canvas.point(5, 300), kBlack);
    const std::set<long> strip = strip_colours();
    int strokes = 0;
    // Rows from 555 down are skipped, so the white signature is not checked as a strip colour.
    for (int y = 0; y < 555; ++y)
        for (int x = 0; x < w.canvas.width(); ++x) {
            const long c = w.canvas.point(x, y);
            if (c == kBlack) continue;
            ++strokes;
            ASSERT_TRUE(strip.count(c)) << x << "," << y;
        }
    // Guards against a picture that is blank apart from its signature.
    EXPECT_GT(strokes, 1000);
}

TEST_F(GyrelleTest, SamePictureForTheSameMomentOfTheClick) {
    // With the generator reset and the tick source unchanged, "new" must repeat the same kind and
    // the same image.
    rt::rng().reset();
    w.Command2_Click();
    const QImage first = w.canvas.snapshot();
    const int first_kind = w.kind;
    rt::rng().reset();
    w.Command2_Click();
    EXPECT_EQ(w.kind, first_kind);
    EXPECT_EQ(w.canvas.snapshot(), first);
    // A different tick value must give a different picture, so the click's seed comes from the
    // ticks.
    rt::set_ticks([] { return uint64_t{98765}; });
    w.Command2_Click();
    EXPECT_NE(w.canvas.snapshot(), first);
}

// The layers are counted in nn, which the frame's other routines also use.
TEST_F(GyrelleTest, HandlersInALayersYieldEndTheLoopAfterThatLayer) {
    {  // a nested "new" leaves nn at 6: the outer run draws the layer it started, in its own kind
        std::string nested_name;
        RecordingCanvas rec;
        // The callback runs at the second yield, so the nested "new" runs inside layer two, as the
        // 40000 count shows.
        rt::doubles::RunAtYield at(2, [&] {
            w.Command2_Click();
            nested_name = w.imeslike;
        });
        w.draw_layers(rec, 4);
        EXPECT_TRUE(at.ran());
        EXPECT_EQ(nested_name, "IMG-20260201090503.bmp");
        EXPECT_EQ(rec.strokes.size(), 40000u);
        for (const auto& s : rec.strokes) ASSERT_EQ(s.shape, 'l');
        // The nested run left nn at 6. The outer run adds one more after its second layer and
        // reaches 7, which ends its loop.
        EXPECT_EQ(w.nn, 7);
    }
    {  // "change palette" leaves nn at the ring count of the last ellipse
        RecordingCanvas rec;
        // Changing the palette at the third yield leaves nn at a ring count of 72 to 121. That is
        // past the layer limit, so drawing stops after layer three, giving 60000 strokes.
        rt::doubles::RunAtYield at(3, [&] { w.Command6_Click(); });
        w.draw_layers(rec, 3);
        EXPECT_TRUE(at.ran());
        EXPECT_EQ(rec.strokes.size(), 60000u);
        EXPECT_GE(w.nn, 72);
        EXPECT_LE(w.nn, 121);
        // the third layer reads the new strip
        const std::set<long> strip = strip_colours();
        // Strokes from index 40000 on belong to layer three and must use the strip that
        // Command6_Click rebuilt.
        for (size_t k = 40000; k < rec.strokes.size(); ++k) ASSERT_TRUE(strip.count(rec.strokes[k].colour));
    }
}

TEST_F(GyrelleTest, NestedNewOnTheRealCanvasIsSignedAgainByTheOuterRun) {
    int calls = 0;
    // Each clock read advances the seconds, so every signing gets a distinct name.
    rt::set_clock([&] {
        ++calls;
        return rt::DateTime{2026, 2, 1, 9, 5, calls, 0.25};
    });
    std::string nested_name;
    rt::doubles::RunAtYield at(1, [&] {
        w.Command2_Click();
        nested_name = w.imeslike;
    });
    w.Command2_Click();
    ASSERT_TRUE(at.ran());
    EXPECT_FALSE(nested_name.empty());
    // The outer run signs after the nested one, so its name comes from a later clock read.
    EXPECT_NE(w.imeslike, nested_name);
    EXPECT_EQ(w.nn, 7);
    EXPECT_EQ(w.delaj, 1);
}

TEST_F(GyrelleTest, StartsWithSolidFillAndABlankCanvas) {
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_TRUE(w.imeslike.empty());
    EXPECT_EQ(w.canvas.point(400, 300), rt::kDefaultBackColor);
    EXPECT_EQ(w.i0, 400);
    EXPECT_EQ(w.j0, 300);
}

TEST_F(GyrelleTest, SavesPrintsAndMailsThePicture) {
    // The shared check opens, draws and outputs the picture; the last argument is the delaj value
    // expected afterwards.
    frame_program_check::opens_draws_and_outputs<Gyrelle>(drive_c() + "/ridor", 1);  // delaj stays 1
}

TEST_F(GyrelleTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Gyrelle>(2);
}

// Per layer the random numbers go p, c, b, db, fi1, r1; then per stroke dx, dy. The
// strokes follow the curve point, the offsets (kind 4) and the arm (kind 5).
TEST_F(GyrelleTest, DrawsEachLayersValuesThenEachStrokesOffsetsInOrder) {
    for (int kind : {4, 5}) {
        SCOPED_TRACE(kind);
        RecordingCanvas rec;
        // The generator is copied before drawing so that the replay sees the same draws
        // draw_layers consumed.
        rt::Random replay = rt::rng();
        w.draw_layers(rec, kind);
        ASSERT_EQ(rec.strokes.size(), 100000u);
        const auto rnd = [&] { return static_cast<double>(replay.rnd()); };
        for (size_t layer = 0; layer < 5; ++layer) {
            double p = std::floor(rnd() * 300 + 10);
            const double c = rnd() * 1.2 + 1.8;
            double b = rnd() * 6.28;
            const double db = (rnd() * 1.5 + 1.5) / 100000;
            double fi = rnd() * 6.28;
            const double arm = std::floor(rnd() * 50 + 20);
            double a = 5;
            for (size_t step = 0; step < 20000; ++step) {
                b += db;
                a += 0.9;
                const double x = (c * std::cos(b + std::sin(a)) + 4) * 100;
                const double y = (3 - c * std::sin(b + std::cos(a))) * 100;
                // dx and dy are drawn for every stroke, even in kind 5, which keeps later layers'
                // draws aligned.
                const double dx = std::floor(rnd() * 60 - 30), dy = std::floor(rnd() * 60 - 30);
                fi += 0.01;
                p += 0.003;
                const auto& s = rec.strokes[layer * 20000 + step];
                // p rises 0.003 per stroke, so over 20000 strokes the colour row moves 60 rows,
                // for example from 10 to 70.
                ASSERT_EQ(s.colour, w.palette_strip.point(20, p)) << layer << " " << step;
                ASSERT_NEAR(s.x, x, 1e-9) << layer << " " << step;
                ASSERT_NEAR(s.y, y, 1e-9) << layer << " " << step;
                ASSERT_NEAR(s.x2, x + (kind == 4 ? dx : arm * std::cos(fi)), 1e-9) << layer << " " << step;
                ASSERT_NEAR(s.y2, y + (kind == 4 ? dy : arm * std::sin(fi)), 1e-9) << layer << " " << step;
            }
        }
    }
}

}  // namespace
