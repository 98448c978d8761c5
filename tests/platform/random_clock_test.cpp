#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/lanes.h"
#include "threads_and_lanes.h"

using namespace rt;

TEST(Random, ResetAndSeedRepeatsASequence) {
    Random a, b;
    a.rnd();  // a different history before the reset
    a.reset();
    a.randomize(12345);
    b.reset();
    b.randomize(12345);
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(a.rnd(), b.rnd());
    b.reset();
    b.randomize(12346);
    a.reset();
    a.randomize(12345);
    int same = 0;
    for (int k = 0; k < 100; ++k) same += a.rnd() == b.rnd();
    EXPECT_LT(same, 3);
}

TEST(Random, ValuesAreSingle24BitInUnitInterval) {
    Random r;
    double sum = 0;
    std::vector<int> bins(10);
    for (int k = 0; k < 100000; ++k) {
        const float v = r.rnd();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const double scaled = static_cast<double>(v) * 16777216.0;
        ASSERT_EQ(scaled, std::floor(scaled));
        sum += v;
        ++bins[static_cast<int>(v * 10)];
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
    for (int b : bins) EXPECT_NEAR(b, 10000, 600);
    // Int(Rnd * 7 + 1) covers 1..7 exactly
    std::set<int> seen;
    for (int k = 0; k < 1000; ++k) seen.insert(static_cast<int>(std::floor(r.rnd() * 7 + 1)));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Random, AWholeDrawBelowASpanIsTheFloorOfTheScaledDraw) {
    Random a;
    a.randomize(5);
    for (int span : {1, 2, 5, 9, 255, 1000003, 1 << 29}) {
        for (int k = 0; k < 20000; ++k) {
            Random b = a;
            const int whole = a.below(span);
            ASSERT_EQ(whole, std::floor(static_cast<double>(b.rnd()) * span)) << span;
            ASSERT_EQ(a.state(), b.state());
        }
    }
}

TEST(Random, TheStateSomeDrawsOnIsKnownWithoutDrawing) {
    Random a;
    a.randomize(77);
    for (uint64_t n : {0ull, 1ull, 2ull, 1000ull}) {
        Random b = a;
        for (uint64_t k = 0; k < n; ++k) b.rnd();
        EXPECT_EQ(Random::state_after(a.state(), n), b.state()) << n;
        Random c;
        c.set_state(Random::state_after(a.state(), n));
        EXPECT_EQ(c.rnd(), b.rnd()) << n;  // and goes on with the same values
    }
}

// The draws a walk takes ahead, in lanes or one at a time, are the ones the
// generator gives: every span a step can have and the widest, runs that fill
// the lanes and runs that end part way, states that wrap round.
TEST(Random, DrawsTakenAheadAreTheGeneratorsDraws) {
    Random seeds;
    seeds.randomize(31);
    std::vector<uint64_t> states{0, ~0ull, ~0ull - 3 * 0x9e3779b97f4a7c15ULL};
    for (int k = 0; k < 300; ++k) states.push_back(seeds.state()), seeds.rnd();
    test_support::for_each_lane_width([&] {
        for (const uint64_t state : states)
            for (const int span : {1, 2, 5, 9, 1000003, 1 << 29})
                for (const int count : {0, 1, 7, 8, 13, 40, 41}) {
                    std::vector<int> ahead(static_cast<size_t>(count) + 1, -7);
                    Random::below_draws(state, span, ahead.data(), count);
                    Random one;
                    one.set_state(state);
                    for (int k = 0; k < count; ++k)
                        ASSERT_EQ(ahead[k], one.below(span)) << state << " " << span << " " << k;
                    EXPECT_EQ(ahead[count], -7);  // nothing past the run
                }
    });
}

TEST(Clock, InjectedClockGivesStampsAndSeconds) {
    set_clock([] { return DateTime{2026, 2, 1, 9, 5, 3, 0.25}; });
    EXPECT_EQ(stamp14(), "20260201090503");
    EXPECT_DOUBLE_EQ(seconds_since_midnight(), 9 * 3600 + 5 * 60 + 3.25);
    // two timer seeds within one second still differ (high-resolution mix)
    Random a, b;
    a.randomize_timer();
    b.randomize_timer();
    EXPECT_NE(a.state(), b.state());
    set_clock(nullptr);
    const DateTime t = now();
    EXPECT_GE(t.year, 2024);
    EXPECT_EQ(stamp14().size(), 14u);
}
