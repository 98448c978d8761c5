/*
 * Tests the Tilmora program, whose picture is kFans fans of 6283 lines, each fan drawn from one
 * centre out to a polar curve. The local helpers recompute the curve's radius for each mode and
 * variant, and tell a fan's mode from the length of its first line. The tests check single fans
 * drawn directly, whole pictures against the colour field's colours and centre ranges, and a New
 * pressed at a yield. A last test replays the random generator and predicts every line. Fixed tick
 * values make the generator's timer reseed repeatable, so each counter value always gives the same
 * picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "frame_program_check.h"
#include "frame_test_support.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/testing/doubles.h"
#include "programs/tilmora/tilmora.h"

using tilmora::Curve;
using tilmora::Stroke;
using tilmora::Tilmora;

namespace {

// Angles run from 0 in steps of 0.001, and 6283 steps cover 0 through 6.282.
constexpr size_t kLinesPerFan = 6283;

// The radius the curve asks for at angle e, before mode 2's clamp.
double curve_radius(const Curve& c, double n, double e) {
    // Variant 2 adds a second term to every mode: a cos(5e) factor, a sin(m e) factor, or a p
    // sin(3e) term.
    const bool second = c.variant == 2;
    switch (c.mode) {
        // A rose: |r| never exceeds a.
        case 1: return c.a * std::sin(n * e) * (second ? std::cos(5 * e) : 1.0);
        // tan makes this unbounded near its poles; callers apply the clamp to ±2A themselves.
        case 2: return c.a + c.p * std::tan(n * e) * (second ? std::sin(c.m * e) : 1.0);
        // At e = 0 this is a + p for both variants, since sin 0 is 0.
        default: return c.a + c.p * std::cos(n * e) + (second ? c.p * std::sin(3 * e) : 0.0);
    }
}

// The mode a fan's first line (angle 0) gives away: length 0 for a rose, A (50..79)
// for a tangent star, A + p (90..138) for a cosine rosette.
int mode_of_fan(const Stroke& first) {
    const double r = std::hypot(first.x2 - first.x1, first.y2 - first.y1);
    // A rose starts at 0, a star at A in 50..79, below 85, and a rosette at A + p of at least 90;
    // thresholds of 1 and 85 separate the three.
    return r < 1 ? 1 : (r < 85 ? 2 : 3);
}

}  // namespace

class TilmoraTest : public frame_test::FrameTest {};

TEST_F(TilmoraTest, OpensDrawsSignsSavesPrintsAndMails) {
    frame_program_check::opens_draws_and_outputs<Tilmora>(drive_c() + "/ridor", 0);
}

TEST_F(TilmoraTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Tilmora>(7);
}

TEST_F(TilmoraTest, AFanIs6283LinesAlongTheCurveFromItsCentre) {
    struct Case {
        Curve c;
        double n;
    };
    // The cases cover both variants of each mode, with small and large n.
    const Case cases[] = {
        {{1, 1, 99, 0, 0}, 3},  {{1, 1, 70, 0, 0}, 12}, {{1, 2, 85, 0, 0}, 7},   {{2, 1, 50, 14, 0}, 12},
        {{2, 2, 79, 5, 19}, 3}, {{2, 2, 60, 14, 5}, 8}, {{3, 1, 70, 39, 0}, 3},  {{3, 1, 99, 20, 0}, 12},
        {{3, 2, 70, 39, 0}, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << k.c.mode << " variant " << k.c.variant << " n " << k.n);
        Tilmora w;
        std::vector<Stroke> lines;
        w.trace = &lines;
        w.i = 300;
        w.j = 250;
        w.nn = k.n;
        w.barva = 0x123456;
        // fan_lines is called on a window that was never loaded; only the fields set above feed
        // it.
        w.fan_lines(k.c);
        ASSERT_EQ(lines.size(), kLinesPerFan);  // e = 0 .. 6.282; 6.283 itself is not drawn

        double longest = 0, least = 1e9;
        int turned = 0;
        for (size_t line = 0; line < lines.size(); ++line) {
            const Stroke& s = lines[line];
            ASSERT_EQ(s.x1, 300);
            ASSERT_EQ(s.y1, 250);
            ASSERT_EQ(s.colour, 0x123456);
            // e is computed from the index here, so small rounding differences are absorbed by the
            // 1e-6 tolerances.
            const double e = 0.001 * static_cast<double>(line);
            const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
            const double along = dx * std::cos(e) + dy * std::sin(e);  // signed radius
            // The component across the ray must be zero, so the end lies on the ray at angle e,
            // either forwards or backwards.
            ASSERT_NEAR(-dx * std::sin(e) + dy * std::cos(e), 0, 1e-6) << "off the ray at e " << e;
            double want = curve_radius(k.c, k.n, e);
            // Mode 2 draws any radius beyond ±2A as +2A; e.g. A = 50 and r = -130 is drawn 100
            // forwards and counted as turned.
            if (k.c.mode == 2 && std::fabs(want) > 2 * k.c.a) {
                turned += want < 0;
                want = 2 * k.c.a;  // both sides of the clamp give +2A
            }
            // The tolerance grows with |want|, since tan can make the radius large.
            ASSERT_NEAR(along, want, 1e-6 * std::max(1.0, std::fabs(want))) << "at e " << e;
            longest = std::max(longest, along);
            least = std::min(least, along);
        }
        switch (k.c.mode) {
            case 1:
                EXPECT_LE(longest, k.c.a + 1e-9);
                if (k.c.variant == 1) {
                    // With 0.001 steps, sin(n e) gets within 0.01 / A of 1, so the longest petal
                    // comes within 0.01 of A.
                    EXPECT_NEAR(longest, k.c.a, 0.01);  // petals reach A
                }
                break;
            case 2:
                EXPECT_NEAR(longest, 2 * k.c.a, 1e-9);  // the clamp is reached, never passed
                EXPECT_GE(least, -2 * k.c.a);
                EXPECT_GT(turned, 0);  // radii below -2A were drawn forwards
                EXPECT_LT(least, 0);   // radii between -2A and 0 backwards
                break;
            case 3:
                if (k.c.variant == 1) {
                    EXPECT_GE(least, k.c.a - k.c.p - 1e-9);
                    EXPECT_LE(longest, k.c.a + k.c.p + 1e-9);
                }
                break;
        }
    }
}

TEST_F(TilmoraTest, APictureIsFiftyFansOfOneCentreAndOneFieldColourEach) {
    Tilmora w;
    w.Form_Load();
    // Every colour in the 700 x 500 sampling rectangle; each fan's colour must be one of them.
    std::set<long> field_colours;  // where the colours are sampled: 50..749 x 50..549
    for (int y = 50; y <= 549; ++y)
        for (int x = 50; x <= 749; ++x) field_colours.insert(frame_test::pixel(w.colour_field, x, y));

    std::vector<Stroke> lines;
    w.trace = &lines;
    const long yields = rt::do_events_count();
    w.Command2_Click();
    // One yield per fan.
    EXPECT_EQ(rt::do_events_count() - yields, Tilmora::kFans);
    ASSERT_EQ(lines.size(), Tilmora::kFans * kLinesPerFan);
    const bool star = w.curve.mode == 2;
    // Star centres are drawn in 50..749 by 50..549, and other centres in -20..729 by -20..529.
    const double lo_x = star ? 50 : -20, hi_x = star ? 749 : 729, lo_y = star ? 50 : -20, hi_y = star ? 549 : 529;
    for (size_t fan = 0; fan < Tilmora::kFans; ++fan) {
        const Stroke& first = lines[fan * kLinesPerFan];
        EXPECT_EQ(mode_of_fan(first), w.curve.mode);
        EXPECT_TRUE(field_colours.count(first.colour)) << first.colour;
        EXPECT_GE(first.x1, lo_x);
        EXPECT_LE(first.x1, hi_x);
        EXPECT_GE(first.y1, lo_y);
        EXPECT_LE(first.y1, hi_y);
        for (size_t k = 1; k < kLinesPerFan; ++k) {
            const Stroke& s = lines[fan * kLinesPerFan + k];
            ASSERT_TRUE(s.x1 == first.x1 && s.y1 == first.y1 && s.colour == first.colour) << "fan " << fan;
        }
    }
    EXPECT_EQ(w.delaj, 0);
}

TEST_F(TilmoraTest, NewDuringAFanRunsAWholePictureThenTheOuterRunGoesOnInItsOwnMode) {
    // Tries counter values until the two pictures differ in mode, so the test can
    // tell whose fans are whose; the sequence is fixed, so this always ends alike.
    for (uint64_t counter = 1; counter <= 20; ++counter) {
        // The counter fixes the reseed, so each value always gives the same pair of pictures.
        rt::set_ticks([counter] { return counter; });
        Tilmora w;
        w.Form_Load();
        std::vector<Stroke> lines;
        w.trace = &lines;
        int outer_mode = 0, inner_mode = 0;
        std::string inner_name;
        // New is pressed at the tenth yield, after nine whole fans, so the nested picture's lines
        // begin at 9 * 6283.
        constexpr long kAtFan = 10;
        rt::doubles::RunAtYield press_new(kAtFan, [&] {
            outer_mode = w.curve.mode;
            w.Command2_Click();
            inner_mode = w.curve.mode;
            inner_name = w.imeslike;
            frame_test::test_time().second = 4;  // the outer run ends a second later
        });
        w.Command2_Click();
        // With equal modes the two pictures' fans cannot be told apart, so the next counter is
        // tried.
        if (outer_mode == inner_mode) continue;

        ASSERT_EQ(lines.size(), 2 * Tilmora::kFans * kLinesPerFan);
        const size_t inner_from = (kAtFan - 1) * kLinesPerFan, inner_to = inner_from + Tilmora::kFans * kLinesPerFan;
        for (size_t fan = 0; fan < 2 * Tilmora::kFans; ++fan) {
            const size_t at = fan * kLinesPerFan;
            // Lines from inner_from up to inner_to belong to the nested picture; the outer
            // picture's fans come before and after them.
            const bool inner = at >= inner_from && at < inner_to;
            EXPECT_EQ(mode_of_fan(lines[at]), inner ? inner_mode : outer_mode) << "fan " << fan;
        }
        EXPECT_EQ(inner_name, "IMG-20260201090503.bmp");
        EXPECT_EQ(w.imeslike, "IMG-20260201090504.bmp");  // signed again at the outer end
        EXPECT_EQ(w.delaj, 0);
        return;
    }
    FAIL() << "no counter value gave two modes";
}

// The random numbers go, in this order: mode, variant; then per fan the colour's
// sample point, the centre, A, n and (by mode) p and m.
TEST_F(TilmoraTest, DrawsModeVariantThenPerFanSamplePointCentreAndCurveValues) {
    std::set<int> modes;
    for (uint64_t counter : {1, 2, 3, 4, 5, 6}) {
        rt::set_ticks([counter] { return counter; });
        Tilmora w;
        w.Form_Load();
        std::vector<Stroke> lines;
        w.trace = &lines;
        rt::Random replay = rt::rng();
        replay.randomize_timer();  // the generator's reseed, at the same moment
        const auto draw = [&](double n, double k) { return std::floor(static_cast<double>(replay.rnd()) * n + k); };
        w.Command2_Click();
        ASSERT_EQ(lines.size(), Tilmora::kFans * kLinesPerFan);

        Curve c;
        // The mode is 1..3 and the variant 1 or 2, drawn once per picture before any fan.
        c.mode = static_cast<int>(draw(3, 1));
        c.variant = static_cast<int>(draw(2, 1));
        modes.insert(c.mode);
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " variant " << c.variant);
        for (size_t fan = 0; fan < Tilmora::kFans; ++fan) {
            const double sample_x = draw(700, 50), sample_y = draw(500, 50);
            const bool star = c.mode == 2;
            // The centre ranges depend on the mode, matching the picture test's bounds.
            const double x = star ? draw(700, 50) : draw(750, -20), y = star ? draw(500, 50) : draw(550, -20);
            c.a = star ? draw(30, 50) : draw(30, 70);
            const double n = draw(10, 3);
            // p is drawn only for modes 2 and 3, and m only for mode 2, so a rose fan uses fewer
            // numbers than the others.
            if (c.mode != 1) c.p = star ? draw(10, 5) : draw(20, 20);
            if (star) c.m = draw(15, 5);
            double e = 0;
            // e is built by repeated addition of 0.001 here, not as 0.001 * k.
            for (size_t k = 0; k < kLinesPerFan; ++k, e += 0.001) {
                const Stroke& s = lines[fan * kLinesPerFan + k];
                ASSERT_EQ(s.x1, x) << "fan " << fan;
                ASSERT_EQ(s.y1, y) << "fan " << fan;
                ASSERT_EQ(s.colour, w.colour_field.point(sample_x, sample_y)) << "fan " << fan;
                double r = curve_radius(c, n, e);
                // The same clamp as in fan_lines: a star radius beyond ±2A becomes +2A.
                if (star && std::fabs(r) > 2 * c.a) r = 2 * c.a;
                ASSERT_NEAR(s.x2, x + r * std::cos(e), 1e-6) << "fan " << fan << " e " << e;
                ASSERT_NEAR(s.y2, y + r * std::sin(e), 1e-6) << "fan " << fan << " e " << e;
            }
        }
    }
    // The six counter values between them must give all three modes.
    EXPECT_EQ(modes.size(), 3u);
}
