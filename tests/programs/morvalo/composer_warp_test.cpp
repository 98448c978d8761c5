#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/morvalo/morvalo.h"

using morvalo::Form1;

namespace {

class MorvaloComposer : public frame_test::ProgramTest<Form1> {
protected:
    // Kinds are recorded instead of drawn, so each call's repetition shows.
    void record_kinds() {
        w.on_kind = [this](int k) { calls.push_back({k, w.n}); };
    }
    struct Call {
        int kind;
        double n;
    };
    std::vector<Call> calls;
};

double whole(rt::Random& g, double times, double plus) { return std::floor(static_cast<double>(g.rnd()) * times + plus); }

// The generator as it stands after `skip` further draws from a reset.
rt::Random after_draws(long skip) {
    rt::Random g;
    for (long k = 0; k < skip; ++k) g.rnd();
    return g;
}

// A point of the reset sequence from which the composer's flags come out as 23
// zeros: 14 draws for row, divisors and centres, then a run of 23 below one half.
long start_of_zero_flags() {
    rt::Random g;
    long run = 0;
    for (long k = 0;; ++k) {
        run = g.rnd() < 0.5f ? run + 1 : 0;
        if (run == 23 && k - 22 >= 14) return k - 22 - 14;
    }
}

}  // namespace

// Every draw of the composer in order, from a twin of the generator: a first set of
// 23 zero flags is drawn again, and the kinds of the second set run in catalogue
// order once per repetition, one "l" each.
TEST_F(MorvaloComposer, DrawsReplayFromATwinGeneratorAndZeroFlagsAreDrawnAgain) {
    record_kinds();
    rt::rng() = after_draws(start_of_zero_flags());
    rt::Random twin = rt::rng();
    w.make_image_name();
    w.compose_objects();

    const double row = whole(twin, 500, 1);
    const double bb[7] = {whole(twin, 200, 200),  whole(twin, 40000, 0), whole(twin, 40000, 0), whole(twin, 300, 50),
                          whole(twin, 900, 50),   whole(twin, 2000, 50), whole(twin, 10, 5)};
    const double expected_bb[7] = {w.bb1, w.bb2, w.bb3, w.bb4, w.bb5, w.bb6, w.bb7};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(bb[k], expected_bb[k]) << "bb" << k + 1;
    const double centres[6] = {whole(twin, 800, 1), whole(twin, 600, 1), whole(twin, 800, 1),
                               whole(twin, 600, 1), whole(twin, 800, 1), whole(twin, 600, 1)};
    const double got[6] = {w.i1, w.j1, w.i2, w.j2, w.i3, w.j3};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(centres[k], got[k]) << "centre value " << k;

    int sets = 0, flags[24] = {}, chosen = 0;
    do {
        ++sets;
        chosen = 0;
        for (int k = 1; k <= 23; ++k) chosen += flags[k] = static_cast<int>(whole(twin, 2, 0));
    } while (chosen == 0);
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(w.kksk, chosen);
    EXPECT_EQ(w.f, whole(twin, 13, 1));
    EXPECT_EQ(w.d, whole(twin, 3, 1));

    std::vector<int> expected_kinds;
    for (int rep = 1; rep <= w.no; ++rep)
        for (int k = 1; k <= 23; ++k)
            if (flags[k]) expected_kinds.push_back(k);
    ASSERT_EQ(calls.size(), expected_kinds.size());
    for (size_t c = 0; c < calls.size(); ++c) {
        EXPECT_EQ(calls[c].kind, expected_kinds[c]);
        EXPECT_EQ(calls[c].n, 1 + static_cast<double>(c / static_cast<size_t>(chosen)));
    }
    EXPECT_EQ(w.n, w.no + 1);

    // The background alone warps into itself; it came from strip row 1..500.
    const long background = w.palette_strip.point(10, row);
    EXPECT_EQ(frame_test::pixel(w.work_canvas, 400, 300), background);
    EXPECT_EQ(frame_test::pixel(w.canvas, 400, 100), background);

    // The marks: one "l" per repetition from (300, 30), then the warp's 27 "#".
    rt::Picture marks{1024, 768, false};
    marks.current_x = 300;
    marks.current_y = 30;
    for (int rep = 1; rep <= w.no; ++rep) marks.print("l", true);
    for (int k = 0; k < 27; ++k) marks.print("#", true);
    EXPECT_DOUBLE_EQ(w.window_surface.current_x, marks.current_x);
    EXPECT_EQ(w.window_surface.current_y, 30);

    // Then the warp's twelve: phases, amplitudes, steps.
    for (int k = 0; k < 12; ++k) twin.rnd();
    EXPECT_EQ(twin.state(), rt::rng().state());
}

// A strip painting at a yield inside the first repetition leaves n at 101: the
// composer ends after that repetition.
TEST_F(MorvaloComposer, NewPaletteDuringACompositionEndsItAfterTheCurrentRepetition) {
    w.on_kind = [this](int k) {
        calls.push_back({k, w.n});
        rt::do_events();
    };
    rt::doubles::RunAtYield palette(1, [this] { w.Command10_Click(); });
    w.generate_image();
    ASSERT_TRUE(palette.ran());
    EXPECT_GE(w.no, 2);
    EXPECT_EQ(static_cast<double>(calls.size()), w.kksk);
    EXPECT_EQ(w.n, 102);
}

// "loop" inside "loop": one "stop" ends both, each after its current picture.
TEST_F(MorvaloComposer, OneStopEndsNestedLoops) {
    int pictures = 0;
    double last_n = 0;
    w.on_kind = [&](int) {
        if (w.n == 1 && last_n != 1) ++pictures;
        last_n = w.n;
        if (pictures == 1 && w.delaj == 1) w.Command4_Click();
    };
    rt::doubles::RunAtYield inner(1, [this] { w.Command1_Click(); });
    w.Command1_Click();
    ASSERT_TRUE(inner.ran());
    EXPECT_EQ(w.delaj, 0);
    EXPECT_EQ(pictures, 2);
}
