/*
 * Tests Accordel's arm drawing by passing a RecordingCanvas to draw_arms and reading back every
 * line it asks for. The lines come as 801 background verticals and then five per step for kSteps
 * steps. Strokes are checked for geometry, for colours sampled from colour_field at clamped
 * points, and for the random-number order, which is replayed from a copy of rt::rng. Other cases
 * use RunAtYield to call Command2_Click or Command6_Click from inside a run, checking how the
 * outer run stops or recolours. The fixture leaves delaj at 1 before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frame_program_check.h"
#include "frame_test_support.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/accordel/accordel.h"

namespace {

using accordel::Accordel;

// All three 8-bit channels at 255.
constexpr long kWhite = 16777215;
constexpr size_t kBackgroundLines = 801;  // i = 0..800

// Keeps every line call in order, so the tests can index strokes by position: the background lines
// first, then five entries per step.
struct RecordingCanvas {
    struct Line {
        double x1, y1, x2, y2;
        long colour;
    };
    std::vector<Line> lines;
    void line(double x1, double y1, double x2, double y2, long c) { lines.push_back({x1, y1, x2, y2, c}); }
};

// Yields nothing, so draw_arms runs every step without letting events in. The nested-run tests
// pass rt::do_events instead.
const auto no_yield = [] {};

class AccordelTest : public frame_test::ProgramTest<Accordel> {
protected:
    AccordelTest() : ProgramTest(0.25, 777) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        w.delaj = 1;  // as "new" leaves it
    }
    // The colour the strokes are expected to take under a given point.
    long field_at(double x, double y) const { return w.colour_field.point(x, y); }
};

TEST_F(AccordelTest, LightBackgroundThen20000StrokesOfFiveLines) {
    RecordingCanvas rec;
    w.draw_arms(rec, no_yield);
    ASSERT_EQ(rec.lines.size(), kBackgroundLines + 5u * Accordel::kSteps);

    // one light tint, a vertical line per column 0..800 over rows 0..600
    const long tint = rec.lines[0].colour;
    for (size_t k = 0; k < kBackgroundLines; ++k) {
        const auto& l = rec.lines[k];
        ASSERT_EQ(l.x1, static_cast<double>(k));
        ASSERT_EQ(l.x2, l.x1);
        ASSERT_EQ(l.y1, 0);
        ASSERT_EQ(l.y2, 600);
        ASSERT_EQ(l.colour, tint);
    }
    for (int shift : {0, 8, 16}) EXPECT_GE((tint >> shift) & 0xff, 120) << shift;

    // each stroke: five lines between the chain's tip (a, b) and the two-arm tip (c, d),
    // coloured by the field under (a, b) taken into 1..795 x 1..595
    for (size_t k = kBackgroundLines; k < rec.lines.size(); k += 5) {
        const auto* l = &rec.lines[k];
        const double a = l[0].x1, b = l[0].y1, c = l[0].x2, d = l[0].y2;
        // The base line, then copies moved by one pixel: the start in x, the end in y, both in x,
        // both in y.
        const double expected[5][4] = {{a, b, c, d},         {a + 1, b, c, d},    {a, b, c, d + 1},
                                                   {a + 1, b, c + 1, d}, {a, b + 1, c, d + 1}};
        // The sample point is kept inside the field: for example, a = -3 samples at x = 1 and a =
        // 900 samples at x = 795.
        const long colour = field_at(std::clamp(a, 1.0, 795.0), std::clamp(b, 1.0, 595.0));
        for (int n = 0; n < 5; ++n) {
            ASSERT_EQ(l[n].x1, expected[n][0]);
            ASSERT_EQ(l[n].y1, expected[n][1]);
            ASSERT_EQ(l[n].x2, expected[n][2]);
            ASSERT_EQ(l[n].y2, expected[n][3]);
            ASSERT_EQ(l[n].colour, colour);
        }
        // the third arm is at most 2 x 99 long, stretched by 1.3
        ASSERT_LE(std::abs(a - c), 2 * 99 * 1.3 + 1e-9);
        ASSERT_LE(std::abs(b - d), 2 * 99 + 1e-9);
    }
    EXPECT_EQ(w.delaj, 1);  // only the whole generator resets it
}

TEST_F(AccordelTest, TipsBeyondTheEdgesSampleTheFieldAtTheClampedPoint) {
    struct Case {
        double i0, j0, sx, sy;
    };
    // the tips lie at most 3 x 198 x 1.3 from the centre
    const Case cases[] = {{-1000, -1000, 1, 1}, {2000, 2000, 795, 595}, {-1000, 2000, 1, 595}, {2000, -1000, 795, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.i0 << "," << k.j0);
        w.i0 = k.i0;
        w.j0 = k.j0;
        RecordingCanvas rec;
        w.draw_arms(rec, no_yield);
        ASSERT_EQ(rec.lines.size(), kBackgroundLines + 5u * Accordel::kSteps);
        const long colour = field_at(k.sx, k.sy);
        // A negative value would mean the point lies off the field.
        ASSERT_GE(colour, 0);
        for (size_t n = kBackgroundLines; n < rec.lines.size(); ++n) ASSERT_EQ(rec.lines[n].colour, colour);
    }
}

TEST_F(AccordelTest, NewDrawsASignedPictureAndResetsDelaj) {
    const long yields = rt::do_events_count();
    w.Command2_Click();
    // Command2_Click yields exactly once per step.
    EXPECT_EQ(rt::do_events_count() - yields, Accordel::kSteps);
    EXPECT_EQ(w.delaj, 0);
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    // Points near the bottom left and bottom right must come out white.
    EXPECT_EQ(w.canvas.point(10, 560), kWhite);
    EXPECT_EQ(w.canvas.point(790, 585), kWhite);
    // nothing of the canvas is left in the window's grey
    int grey = 0;
    // Samples every fourth pixel each way.
    for (int y = 0; y < w.canvas.height(); y += 4)
        for (int x = 0; x < w.canvas.width(); x += 4) grey += w.canvas.point(x, y) == rt::kDefaultBackColor;
    EXPECT_EQ(grey, 0);
}

// The outer run stops at the first step after a nested run has reset delaj, having
// finished the step in progress from the arms the nested run left behind.
TEST_F(AccordelTest, NestedNewStopsTheOuterRunAfterOneMoreStroke) {
    double nested_fi1 = 0, nested_dfi1 = 0, nested_fi3 = 0, nested_dfi3 = 0;
    const long yields = rt::do_events_count();
    RecordingCanvas rec;
    {
        rt::doubles::RunAtYield at(100, [&] {
            w.Command2_Click();
            nested_fi1 = w.fi1, nested_dfi1 = w.dfi1;
            nested_fi3 = w.fi3, nested_dfi3 = w.dfi3;
        });
        w.draw_arms(rec, [] { rt::do_events(); });
        ASSERT_TRUE(at.ran());
    }
    // The outer run yields 100 times and the nested run yields kSteps times, so the outer run
    // makes no further yields after the nested one returns.
    EXPECT_EQ(rt::do_events_count() - yields, 100 + Accordel::kSteps);
    // The nested run draws on w.canvas, not on rec, so rec holds only the outer run's 100 strokes.
    EXPECT_EQ(rec.lines.size(), kBackgroundLines + 5u * 100);
    // The outer run advanced each angle just once more, starting from the nested run's final
    // values.
    EXPECT_DOUBLE_EQ(w.fi1, nested_fi1 + nested_dfi1);
    EXPECT_DOUBLE_EQ(w.fi3, nested_fi3 + nested_dfi3);
    EXPECT_EQ(w.delaj, 0);
}

TEST_F(AccordelTest, NestedNewOnTheRealCanvasEndsWithASecondSignature) {
    int calls = 0;
    // Each call returns a later time, with the sixth field counting the calls, so the two runs
    // read different times.
    rt::set_clock([&] {
        ++calls;
        return rt::DateTime{2026, 2, 1, 9, 5, calls, 0.25};
    });
    std::string nested_name;
    rt::doubles::RunAtYield at(2, [&] {
        w.Command2_Click();
        nested_name = w.imeslike;
    });
    const long yields = rt::do_events_count();
    w.Command2_Click();
    ASSERT_TRUE(at.ran());
    EXPECT_EQ(rt::do_events_count() - yields, 2 + Accordel::kSteps);
    EXPECT_FALSE(nested_name.empty());
    // The outer run sets its own name after the nested run has finished, so the picture ends with
    // the outer run's signature.
    EXPECT_NE(w.imeslike, nested_name);
    EXPECT_EQ(w.delaj, 0);
}

TEST_F(AccordelTest, ChangePaletteMidRunRecoloursTheRestOfTheStrokes) {
    RecordingCanvas rec;
    // The palette changes at the 50th yield, which comes before the 50th stroke is drawn.
    rt::doubles::RunAtYield at(50, [&] { w.Command6_Click(); });
    w.draw_arms(rec, [] { rt::do_events(); });
    ASSERT_TRUE(at.ran());
    ASSERT_EQ(rec.lines.size(), kBackgroundLines + 5u * Accordel::kSteps);
    // Starts at 0-based stroke 49, the first stroke drawn after the change.
    for (size_t k = kBackgroundLines + 5 * 49; k < rec.lines.size(); k += 5) {
        const auto& l = rec.lines[k];
        ASSERT_EQ(l.colour, field_at(std::clamp(l.x1, 1.0, 795.0), std::clamp(l.y1, 1.0, 595.0)));
    }
}

TEST_F(AccordelTest, ExitClickedWhileDrawingEndsTheProgramAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Accordel>(5);
}

TEST_F(AccordelTest, StartsWithTransparentFillAndChangesPaletteWithTheDarkStrip) {
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Transparent);
    EXPECT_TRUE(w.imeslike.empty());
    EXPECT_EQ(w.canvas.point(400, 300), rt::kDefaultBackColor);

    // twin starts from a reset rng, so its Form_Load must match the fixture's start-up exactly.
    Accordel twin;  // the same start-up
    rt::rng().reset();
    twin.Form_Load();
    ASSERT_EQ(twin.palette_strip.image(), w.palette_strip.image());
    rt::rng().reset();
    // Command6_Click from a reset rng must equal painting the dark strip and then the field from
    // the same reset state.
    w.Command6_Click();
    rt::rng().reset();
    twin.paint_palette_strip_dark();
    twin.paint_colour_field();
    EXPECT_EQ(twin.palette_strip.image(), w.palette_strip.image());
    EXPECT_EQ(twin.colour_field.image(), w.colour_field.image());
    // Changing the palette leaves the canvas untouched.
    EXPECT_EQ(w.canvas.point(400, 300), rt::kDefaultBackColor);
}

TEST_F(AccordelTest, SavesPrintsAndMailsThePicture) {
    frame_program_check::opens_draws_and_outputs<Accordel>(drive_c() + "/ridor", 0);
}

// The random numbers go: the background's sample point; fi1..fi3, r1..r3,
// dfi1..dfi3, m1..m3. Each stroke runs from the three-arm tip to the two-arm tip.
TEST_F(AccordelTest, DrawsBackgroundPointThenArmsInOrderAndJoinsTheTwoTips) {
    RecordingCanvas rec;
    // A copy taken before drawing, so replaying it gives the same sequence draw_arms consumes.
    rt::Random replay = rt::rng();
    w.draw_arms(rec, no_yield);
    ASSERT_EQ(rec.lines.size(), kBackgroundLines + 5u * Accordel::kSteps);
    const auto rnd = [&] { return static_cast<double>(replay.rnd()); };

    // For rnd in [0, 1) this gives a point in 5..794 by 5..594.
    const double bx = std::floor(790 * rnd() + 5), by = std::floor(590 * rnd() + 5);
    const long sampled = field_at(bx, by);
    // Each channel is raised by 120 and capped at 255: for example, 30 becomes 150 and 200 becomes
    // 255.
    const auto light = [](long channel) { return std::min<long>(channel + 120, 255); };
    // The channels are packed as red + 256 green + 65536 blue.
    EXPECT_EQ(rec.lines[0].colour, light(sampled & 255) + 256 * light((sampled >> 8) & 255) +
                                       65536 * light((sampled >> 16) & 255));

    double fi[3], len[3], dfi[3], m[3];
    // Angles fall in 0..6.283, lengths in 50..99, angle steps in (2..4)/3000 and multipliers in
    // 1..6.
    for (double& v : fi) v = rnd() * 6.283;
    for (double& v : len) v = std::floor(rnd() * 50 + 50);
    for (double& v : dfi) v = (rnd() * 2 + 2) / 3000;
    for (double& v : m) v = rnd() * 5 + 1;
    for (size_t step = 0; step < Accordel::kSteps; ++step) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            // The angles advance before the arms are computed, so even the first stroke uses fi +
            // dfi.
            fi[k] += dfi[k];
            const double arm = (1 + std::sin(m[k] * fi[k])) * len[k];
            x[k] = arm * std::cos(fi[k]) * 1.3;
            y[k] = arm * std::sin(fi[k]);
        }
        const auto& l = rec.lines[kBackgroundLines + 5 * step];
        // The stroke starts at the centre (400, 300) plus all three arms and ends at the centre
        // plus the first two arms.
        ASSERT_NEAR(l.x1, 400 + x[0] + x[1] + x[2], 1e-9) << step;
        ASSERT_NEAR(l.y1, 300 + y[0] + y[1] + y[2], 1e-9) << step;
        ASSERT_NEAR(l.x2, 400 + x[0] + x[1], 1e-9) << step;
        ASSERT_NEAR(l.y2, 300 + y[0] + y[1], 1e-9) << step;
    }
}

}  // namespace
