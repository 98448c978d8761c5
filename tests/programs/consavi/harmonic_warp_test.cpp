#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/parallel.h"
#include "platform/random.h"
#include "programs/consavi/harmonic_warp.h"

TEST(HarmonicWarp, ReflectionAtTheBorders) {
    struct Case {
        double p, size, want;
    };
    const Case cases[] = {
        {-3, 900, 8},  {2, 900, 7},  {5, 900, 5},       {895, 900, 895},
        {902, 900, 888}, {1102, 1100, 1088}, {400, 900, 400}, {-594, 900, 599},
    };
    for (const Case& c : cases) EXPECT_EQ(harmonic_warp::reflect(c.p, c.size), c.want) << c.p << " in " << c.size;
}

TEST(HarmonicWarp, ReadPointsStayInsideForAnyParameters) {
    rt::Random g;
    g.randomize(7);
    for (auto [sir, vis] : {std::pair{900.0, 675.0}, {1500.0, 1100.0}, {900.0, 40.0}}) {
        for (int trial = 0; trial < 200; ++trial) {
            harmonic_warp::warp_vars v;
            const bool extreme = trial % 2;
            v.fi1 = g.rnd() * 6.283;
            v.fi2 = g.rnd() * 6.283;
            v.fi3 = g.rnd() * 6.283;
            v.r1 = v.r2 = v.r3 = extreme ? 99 : std::floor(g.rnd() * 50 + 50);
            v.dfi1 = v.dfi2 = v.dfi3 = extreme ? 28e-6 : 1e-6;
            // a pixel of the pass, also past the picture (the last column and row, or
            // a bigger picture's pixels after a nested size change)
            const double i = std::floor(g.rnd() * 1501), j = std::floor(g.rnd() * 1101);
            harmonic_warp::warp_step(v, i, j, sir, vis);
            EXPECT_GE(v.i2, 5);
            EXPECT_LE(v.i2, sir - 5);
            EXPECT_GE(v.j2, 5);
            EXPECT_LE(v.j2, vis - 5);
        }
    }
}

// Passes whose row count leaves one row in the last group, or fills it: each row is
// warp_step's, and after the pass nothing holds the pool (forcing its size returns).
TEST(HarmonicWarp, RowsAheadAreTheStepsAndLeaveThePoolFree) {
    for (double sir : {16.0, 31.0, 40.0}) {
        rt::set_pool_threads(8);
        harmonic_warp::warp_vars ahead, step;
        ahead.fi1 = step.fi1 = 0.3;
        ahead.fi2 = step.fi2 = 1.7;
        ahead.fi3 = step.fi3 = 4.1;
        ahead.r1 = step.r1 = 60;
        ahead.r2 = step.r2 = 71;
        ahead.r3 = step.r3 = 99;
        ahead.dfi1 = step.dfi1 = 3e-5;
        ahead.dfi2 = step.dfi2 = 2e-5;
        ahead.dfi3 = step.dfi3 = 1e-5;
        const double vis = 700;
        harmonic_warp::Row row;
        double i = 0, j = 0, si = 0, sj = 0;
        for (i = 0; i <= sir; i = i + 1) {
            row.run(ahead, harmonic_warp::Along::j, j, 0, vis, i, sir, vis, [&] {
                harmonic_warp::warp_step(step, i, sj, sir, vis);
                ASSERT_EQ(ahead.i2, step.i2) << i << " " << j;
                ASSERT_EQ(ahead.j2, step.j2) << i << " " << j;
                sj = sj + 1;
            });
            sj = 0;
            si = i;
        }
        EXPECT_EQ(ahead.fi1, step.fi1);
        EXPECT_EQ(ahead.di2, step.di2);
        EXPECT_EQ(si, sir);
        rt::set_pool_threads(1);  // would wait for ever on work left out
    }
    rt::set_pool_threads(0);
}
