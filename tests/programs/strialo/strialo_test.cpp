/*
 * Tests the Strialo program by recording every stroke it draws through its trace pointer and
 * checking the geometry of each pass. A picture is kPasses passes, and each pass draws three
 * figures in a fixed order: a spiral fan, a rose fan and an epicycle chain. The tests therefore
 * slice the stroke list by the per-figure counts and check each slice on its own. One test presses
 * New at a yield in the middle of a picture. Another replays a copy of the random generator to
 * predict each figure's first stroke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "frame_program_check.h"
#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/testing/doubles.h"
#include "programs/strialo/strialo.h"

using strialo::Strialo;
using strialo::Stroke;

namespace {

// Strokes per figure in one pass; kPass (126 + 126 + 315 = 567) is the stride between passes in
// the trace, so pass p starts at index p * kPass.
constexpr size_t kSpiral = 126, kRose = 126, kEpicycle = 315, kPass = kSpiral + kRose + kEpicycle;

double length(const Stroke& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }

// For n of 0 or 1 the loop never runs and the result is true without comparing anything.
bool one_colour(const Stroke* s, size_t n) {
    for (size_t k = 1; k < n; ++k)
        if (s[k].colour != s[0].colour) return false;
    return true;
}

}  // namespace

class StrialoTest : public frame_test::FrameTest {};

TEST_F(StrialoTest, OpensDrawsSignsSavesPrintsAndMails) {
    frame_program_check::opens_draws_and_outputs<Strialo>(drive_c() + "/ridor", 0);
}

TEST_F(StrialoTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Strialo>(4);
}

TEST_F(StrialoTest, TenPassesOfSpiralFanRoseFanAndEpicycleStrokes) {
    Strialo w;
    w.Form_Load();
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Transparent);  // start-up B
    std::vector<Stroke> strokes;
    // With trace set, every drawn stroke is appended here; the vector is cleared before each
    // picture so indices restart at 0.
    w.trace = &strokes;
    // Gathers the sign pair of the spiral step over every pass of all three pictures, so the final
    // check can require each of the four diagonal directions.
    std::set<std::pair<int, int>> diagonals;
    for (int picture = 0; picture < 3; ++picture) {
        strokes.clear();
        // Yield count before the click; the difference afterwards must be kPasses, one yield per
        // pass.
        const long yields = rt::do_events_count();
        w.Command2_Click();
        EXPECT_EQ(rt::do_events_count() - yields, Strialo::kPasses);
        ASSERT_EQ(strokes.size(), Strialo::kPasses * kPass);  // 5,670

        for (int pass = 0; pass < Strialo::kPasses; ++pass) {
            SCOPED_TRACE(::testing::Message() << "picture " << picture << " pass " << pass);
            // This pass's three slices: the spiral at pass * 567, the rose 126 strokes later, the
            // epicycle 252 strokes later.
            const Stroke* spiral = &strokes[pass * kPass];
            const Stroke* rose = spiral + kSpiral;
            const Stroke* epicycle = rose + kRose;
            EXPECT_TRUE(one_colour(spiral, kSpiral));
            EXPECT_TRUE(one_colour(rose, kRose));
            EXPECT_TRUE(one_colour(epicycle, kEpicycle));

            // Spiral fan: the starts slide out along one diagonal, half a pixel a step.
            const double sx = spiral[1].x1 - spiral[0].x1, sy = spiral[1].y1 - spiral[0].y1;
            EXPECT_NEAR(std::fabs(sx), 0.5, 1e-9);
            EXPECT_NEAR(std::fabs(sy), 0.5, 1e-9);
            diagonals.insert({sx > 0 ? 1 : -1, sy > 0 ? 1 : -1});
            for (size_t k = 1; k < kSpiral; ++k) {
                ASSERT_NEAR(spiral[k].x1 - spiral[k - 1].x1, sx, 1e-9);
                ASSERT_NEAR(spiral[k].y1 - spiral[k - 1].y1, sy, 1e-9);
            }
            // The centre is where the start was half a pixel before the first stroke
            // minus the start radius (20..29) along the diagonal.
            const double r0 = 0.5;
            // Since |sx| and |sy| are 0.5, 2 * sx is ±1, so each trial radius r puts the centre r
            // + 0.5 pixels back along both axes; e.g. x1 = 330.5, sx = 0.5, r = 22 gives cx = 308.
            // A trial is kept only if the first stroke's end lies exactly r + 0.5 from it.
            double centre_x = 0, centre_y = 0;
            for (double r = 20; r <= 29; ++r) {
                const double cx = spiral[0].x1 - (r + r0) * 2 * sx, cy = spiral[0].y1 - (r + r0) * 2 * sy;
                if (std::fabs(std::hypot(spiral[0].x2 - cx, spiral[0].y2 - cy) - (r + r0)) < 1e-9) {
                    centre_x = cx, centre_y = cy;
                }
            }
            // A centre x of 0 stands for "none found"; a real centre lies in 50..749, so it can
            // never be 0.
            ASSERT_NE(centre_x, 0) << "no start radius 20..29 fits the first stroke";
            EXPECT_EQ(centre_x, std::floor(centre_x));
            EXPECT_GE(centre_x, 50);
            EXPECT_LE(centre_x, 749);
            EXPECT_GE(centre_y, 50);
            EXPECT_LE(centre_y, 549);
            const double last_r = std::hypot(spiral[kSpiral - 1].x2 - centre_x, spiral[kSpiral - 1].y2 - centre_y);
            // 125 steps of half a pixel each add 62.5 to the radius between the first and last
            // stroke.
            EXPECT_NEAR(last_r - std::hypot(spiral[0].x2 - centre_x, spiral[0].y2 - centre_y), 62.5, 1e-9);

            // Rose fan: all from one centre, never farther than A + B <= 168.
            for (size_t k = 0; k < kRose; ++k) {
                ASSERT_EQ(rose[k].x1, rose[0].x1);
                ASSERT_EQ(rose[k].y1, rose[0].y1);
                // 168 is the largest A plus the largest B: A comes from 50..99 and B from 20..69,
                // as drawn in the replay test.
                ASSERT_LE(length(rose[k]), 168 + 1e-9);
            }
            EXPECT_GE(rose[0].x1, 50);
            EXPECT_LE(rose[0].x1, 749);

            // Epicycle strokes: the second arm (40..69 long) turning 0.05 a stroke
            // from a start angle of 0.05, hung on the first arm's tip.
            const double arm = length(epicycle[0]);
            EXPECT_GE(std::round(arm), 40);
            EXPECT_LE(std::round(arm), 69);
            for (size_t k = 0; k < kEpicycle; ++k) {
                // The turn is k + 1 steps because even the first stroke is already at 0.05: k = 0
                // gives 0.05 and k = 314 gives 15.75.
                const double turn = 0.05 * static_cast<double>(k + 1);
                ASSERT_NEAR(epicycle[k].x2 - epicycle[k].x1, arm * std::cos(turn), 1e-6);
                ASSERT_NEAR(epicycle[k].y2 - epicycle[k].y1, arm * std::sin(turn), 1e-6);
            }
        }
    }
    EXPECT_EQ(diagonals.size(), 4u);  // all four diagonals occur
    // delaj must be back at 0 once all three clicks have returned.
    EXPECT_EQ(w.delaj, 0);
}

TEST_F(StrialoTest, NewDuringAPassRunsAWholePictureThenTheOuterRunDrawsItsRemainingPasses) {
    Strialo w;
    w.Form_Load();
    std::vector<Stroke> strokes;
    w.trace = &strokes;
    size_t before_inner = 0, after_inner = 0;
    std::string inner_name;
    // At the fourth yield, after three passes (3 * 567 strokes), New is clicked again and runs a
    // whole nested picture. The test clock is then moved on, so the outer run names its file
    // differently.
    rt::doubles::RunAtYield press_new(4, [&] {
        before_inner = strokes.size();
        w.Command2_Click();
        after_inner = strokes.size();
        inner_name = w.imeslike;
        frame_test::test_time().second = 4;
    });
    w.Command2_Click();
    EXPECT_EQ(before_inner, 3 * kPass);
    // The nested picture adds a full ten passes, and the outer one still finishes its remaining
    // seven, giving twice a picture in total.
    EXPECT_EQ(after_inner - before_inner, Strialo::kPasses * kPass);
    EXPECT_EQ(strokes.size(), 2 * Strialo::kPasses * kPass);
    EXPECT_EQ(inner_name, "IMG-20260201090503.bmp");
    // The outer run names its file again when it ends, using the later clock second.
    EXPECT_EQ(w.imeslike, "IMG-20260201090504.bmp");
    EXPECT_EQ(w.delaj, 0);
}

// Per figure the random numbers go: the colour's sample point, the centre, then
// the figure's own values (a0, r, sx, sy; A, B, m; r1, r2, fi3), in that order.
TEST_F(StrialoTest, DrawsEachFiguresSamplePointCentreAndValuesInOrder) {
    Strialo w;
    w.Form_Load();
    std::vector<Stroke> strokes;
    w.trace = &strokes;
    // A copy of the program's generator, reseeded the way the click reseeds it, produces the same
    // numbers in the same order. The test can then recompute each figure from them.
    rt::Random replay = rt::rng();
    replay.randomize_timer();  // the generator's reseed, at the same moment
    const auto rnd = [&] { return static_cast<double>(replay.rnd()); };
    // draw(n, k) is floor(rnd * n + k): draw(700, 50) gives 50..749 and draw(2, 1) gives 1 or 2.
    const auto draw = [&](double n, double k) { return std::floor(rnd() * n + k); };
    w.Command2_Click();
    ASSERT_EQ(strokes.size(), Strialo::kPasses * kPass);

    double x = 0, y = 0;
    long colour = 0;
    // Every figure first uses four numbers: two for the colour's sample point and two for its
    // centre.
    const auto start_figure = [&] {
        const double sample_x = draw(700, 50), sample_y = draw(500, 50);
        colour = w.colour_field.point(sample_x, sample_y);
        x = draw(700, 50);
        y = draw(500, 50);
    };
    const auto expect_stroke = [&](const Stroke& s, double x1, double y1, double x2, double y2) {
        EXPECT_EQ(s.colour, colour);
        EXPECT_NEAR(s.x1, x1, 1e-9);
        EXPECT_NEAR(s.y1, y1, 1e-9);
        EXPECT_NEAR(s.x2, x2, 1e-9);
        EXPECT_NEAR(s.y2, y2, 1e-9);
    };
    for (int pass = 0; pass < Strialo::kPasses; ++pass) {
        SCOPED_TRACE(pass);
        const Stroke* spiral = &strokes[pass * kPass];
        start_figure();
        // The start radius is 20..29 plus 0.5, and a0 is an angle in [0, 6.28).
        const double a0 = rnd() * 6.28, r = draw(10, 20) + 0.5;
        const double sx = draw(2, 1) == 1 ? 1 : -1, sy = draw(2, 1) == 1 ? 1 : -1;
        // The first spiral stroke starts r along each axis in the sign directions and ends at
        // radius r at angle a0.
        expect_stroke(spiral[0], x + r * sx, y + r * sy, x + r * std::cos(a0), y + r * std::sin(a0));

        start_figure();
        const double a = draw(50, 50), b = draw(50, 20), m = draw(5, 3);
        const double r1 = a + b * std::sin(m * 0.05);
        // spiral[kSpiral + 1] is the rose's second stroke, at angle 0.05, with radius A + B sin(m
        // * 0.05); e.g. A = 60, B = 30, m = 4 gives about 65.96.
        expect_stroke(spiral[kSpiral + 1], x, y, x + r1 * std::cos(0.05), y + r1 * std::sin(0.05));

        start_figure();
        // The first arm is 50..89 and the second 40..69; the first epicycle stroke starts at the
        // first arm's tip and points at angle 0.05.
        const double arm1 = draw(40, 50), arm2 = draw(30, 40), fi3 = rnd() * 6.28;
        const double px = x + arm1 * std::cos(fi3), py = y + arm1 * std::sin(fi3);
        expect_stroke(spiral[kSpiral + kRose], px, py, px + arm2 * std::cos(0.05), py + arm2 * std::sin(0.05));
    }
}
