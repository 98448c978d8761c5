#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/morvalo/morvalo.h"
#include "threads_and_lanes.h"

using morvalo::Form1;

namespace {

class MorvaloWarp : public frame_test::ProgramTest<Form1> {
public:
    // Work canvas colour x + 800 y names the source of every pixel; fixed warp values.
    void position_coded(double f, double d) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) w.work_canvas.put(x, y, rt::to_argb(x + 800L * y));
        w.canvas.set_back_color(kUnset);
        w.f = f;
        w.d = d;
        w.r1 = 120;
        w.r2 = 75;
        w.r3 = 140;
        w.d1 = 31;
        w.d2 = 47;
        w.d3 = -13;
        w.fi1 = 0.3;
        w.fi2 = 2.2;
        w.fi3 = 4.4;
        w.dfi1 = 2.1e-6;
        w.dfi2 = 1.7e-5;
        w.dfi3 = 9e-6;
    }
    static constexpr long kUnset = 0xFFFFFF;
};

struct Point {
    int x, y;
};

// Nearest pixel of the folded source point of step (i, j) with formula 2.
Point source_of(const Form1& w, double i, double j, double fi1, double fi2, double fi3) {
    const double di1 = w.r1 * std::cos(fi1), dj1 = w.r1 * std::sin(fi1);
    const double di2 = w.r2 * std::cos(fi2), dj2 = w.r2 * std::sin(fi2);
    const double di3 = w.r3 * std::cos(fi3), dj3 = w.r3 * std::sin(fi3);
    double id = 0, jd = 0;
    if (w.d == 3) {
        id = i + di1 + w.d2 / 10;
        jd = j + dj2 + w.d3 / 10;
    } else {
        id = i + di1 + di2 + di3 + (w.d == 2 ? w.d1 / 10 : 0);
        jd = j + dj1 + dj2 + dj3 + (w.d == 2 ? w.d2 / 10 : 0);
    }
    return {static_cast<int>(std::nearbyint(Form1::fold(id, 800))),
            static_cast<int>(std::nearbyint(Form1::fold(jd, 600)))};
}

bool inside(Point p) { return p.x >= 0 && p.x < 800 && p.y >= 0 && p.y < 600; }

}  // namespace

// Sampled pixels of both passes name the source that the phases (advanced before
// each step, on through pass 2), the combiner and the fold predict; a source
// outside leaves the pixel as it was.
TEST_F(MorvaloWarp, EachPixelTakesTheColourOfItsDisplacedFoldedSource) {
    for (double d : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(d);
        position_coded(2, d);
        double fi1 = w.fi1, fi2 = w.fi2, fi3 = w.fi3;
        const double s1 = w.dfi1, s2 = w.dfi2, s3 = w.dfi3;
        w.run_warp_passes();

        int checked = 0;
        for (int i = 0; i <= 800; ++i)
            for (int j = 0; j <= 600; ++j) {
                fi1 += s1;
                fi2 += s2;
                fi3 += s3;
                if ((i * 7 + j * 13) % 997 != 0 || i == 800 || j == 600) continue;
                const Point p = source_of(w, i, j, fi1, fi2, fi3);
                const long expected = inside(p) ? p.x + 800L * p.y : i + 800L * j;
                ASSERT_EQ(frame_test::pixel(w.work_canvas, i, j), expected) << i << "," << j;
                ++checked;
            }
        for (int j = 0; j <= 600; ++j)
            for (int i = 0; i <= 800; ++i) {
                fi1 += s1;
                fi2 += s2;
                fi3 += s3;
                if ((i * 11 + j * 5) % 499 != 0 || i == 800 || j == 600) continue;
                const Point p = source_of(w, i, j, fi1, fi2, fi3);
                const long expected = inside(p) ? frame_test::pixel(w.work_canvas, p.x, p.y) : kUnset;
                ASSERT_EQ(frame_test::pixel(w.canvas, i, j), expected) << i << "," << j;
                ++checked;
            }
        EXPECT_GT(checked, 1000);
        EXPECT_DOUBLE_EQ(w.fi1, fi1);
        EXPECT_EQ(w.i, 801);
        EXPECT_EQ(w.j, 601);
        EXPECT_EQ(w.cikel, 2);
    }
}

// f outside 1..13 runs formula 1, d outside 1..3 combiner 1; formula 5 with a zero
// divisor keeps that amplitude 0, as a zero base amplitude would.
namespace {

struct FallbackCase {
    const char* name;
    double f, d, f_same, d_same;
    double bb2, r2_same;
};
void PrintTo(const FallbackCase& k, std::ostream* os) { *os << k.name; }
const FallbackCase kFallbackCases[] = {
    {"f 0", 0, 1, 1, 1, 1, 75},     {"f 14", 14, 1, 1, 1, 1, 75},      {"d 0", 6, 0, 6, 1, 1, 75},
    {"d 4", 6, 4, 6, 1, 1, 75},     {"bb2 0", 5, 1, 5, 1, 0, 0},
};

}  // namespace

// One row per fallback, so the rows run side by side.
class MorvaloWarpFallback : public MorvaloWarp, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(MorvaloWarpFallback, MatchesItsDefaultRun) {
    const FallbackCase& k = GetParam();
    position_coded(k.f, k.d);
    w.bb1 = 300;
    w.bb2 = k.bb2;
    w.bb3 = 1000;
    w.run_warp_passes();
    const QImage got = w.canvas.snapshot();
    position_coded(k.f_same, k.d_same);
    w.bb1 = 300;
    w.bb2 = 1;
    w.bb3 = 1000;
    w.r2 = k.r2_same;
    w.run_warp_passes();
    EXPECT_TRUE(got == w.canvas.snapshot());
    EXPECT_NE(frame_test::pixel(w.canvas, 10, 10), kUnset);
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, MorvaloWarpFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST_F(MorvaloWarp, FormulaThreeDrawsSixNumbersAStepAndOthersNone) {
    for (double f : {3.0, 12.0}) {
        position_coded(f, 1);
        rt::Random twin = rt::rng();
        w.run_warp_passes();
        const long steps = 2L * 801 * 601;
        for (long k = 0; k < (f == 3 ? 6 * steps : 0); ++k) twin.rnd();
        EXPECT_EQ(twin.state(), rt::rng().state()) << f;
    }
}

// "def +" during a warp: the nested warp leaves i and j one past, so the
// interrupted pass 1 ends after one more column; its pass 2 runs whole.
TEST_F(MorvaloWarp, ANestedWarpEndsTheInterruptedPass) {
    position_coded(2, 1);
    const long start = rt::do_events_count();
    rt::doubles::RunAtYield nested(1, [this] { w.Command7_Click(); });
    w.run_warp_passes();
    ASSERT_TRUE(nested.ran());
    EXPECT_EQ(rt::do_events_count() - start, 1 + (801 + 601) + 601);
}

// Before any picture "def +" warps the blank work canvas: formula 1, combiner 1.
TEST_F(MorvaloWarp, DefPlusBeforeAPictureWarpsTheBlankWorkCanvas) {
    w.canvas.set_back_color(kUnset);
    w.Command7_Click();
    EXPECT_EQ(w.f, 0);
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{rt::kDefaultBackColor});
}

namespace {
struct WarpResult {
    QImage canvas, work;
    std::vector<double> fields;
    std::vector<double> at_yield;  // the fields as a handler at the chosen yield saw them
    uint64_t rng;
    bool operator==(const WarpResult&) const = default;
};
void PrintTo(const WarpResult& r, std::ostream* os) {
    *os << "fields " << ::testing::PrintToString(r.fields) << ", at the yield " << ::testing::PrintToString(r.at_yield)
        << ", generator " << r.rng;
}

std::vector<double> warp_fields(const Form1& w) {
    return {w.fi1, w.fi2, w.fi3, w.r1, w.r2, w.r3, w.barvap, w.re1, w.gr1, w.bl1, w.d1, w.d2, w.d3,
            w.di1, w.dj1, w.di2, w.dj2, w.id, w.jd, w.barva, w.i, w.j, w.cikel};
}

// The passes as they ran before their lines were computed ahead: step after step.
void passes_step_by_step(Form1& w) {
    w.deform_source.copy_from(w.work_canvas);
    w.cikel = 1;
    rt::for_loop(w.i, 0, w.sir, [&] {
        rt::do_events();
        rt::for_loop(w.j, 0, w.vis, [&] { w.deform_composition_pixel(); });
    });
    w.cikel = 2;
    w.deform_source.copy_from(w.work_canvas);
    rt::for_loop(w.j, 0, w.vis, [&] {
        rt::do_events();
        rt::for_loop(w.i, 0, w.sir, [&] { w.deform_composition_pixel(); });
    });
}
}  // namespace

namespace {
// The warp set up for formula f and combiner d at `seed`, its passes run step by
// step or computed ahead, and `change` run at the k-th yield after the fields it
// saw are noted.
WarpResult warp_run(MorvaloWarp& t, Form1& w, int f, double d, int seed, bool step_by_step, long k,
                    const std::function<void()>& change) {
    t.position_coded(f, d);
    w.sir = 800;
    w.vis = 600;
    rt::rng().reset();
    rt::randomize(seed);
    w.bb1 = 300;
    w.bb2 = f == 5 ? 0 : 7000;  // formula 5 with a failing division
    w.bb3 = 1000;
    w.bb4 = 60;
    w.bb5 = 200;
    w.bb6 = 700;
    w.bb7 = 9;
    w.i1 = 100, w.j1 = 50, w.i2 = 700, w.j2 = 300, w.i3 = 400, w.j3 = 580;
    w.fi1 = rt::rnd() * 6.283;
    w.dfi1 = (rt::rnd() * 9 + 5) / 500000.0;
    WarpResult r;
    rt::doubles::RunAtYield at(k, [&] {
        r.at_yield = warp_fields(w);
        if (change) change();
    });
    if (step_by_step) passes_step_by_step(w);
    else w.run_warp_passes();
    r.canvas = w.canvas.snapshot();
    r.work = w.work_canvas.snapshot();
    r.fields = warp_fields(w);
    r.rng = rt::rng().state();
    return r;
}
}  // namespace

// Every formula and combiner, at several seeds: the lines computed ahead give what
// the step-by-step passes give, at one thread and at eight, formula 3's draws
// included, and a handler at a yield sees the same fields.
// One row per formula, so the rows run side by side.
class MorvaloWarpAhead : public MorvaloWarp, public ::testing::WithParamInterface<int> {};

TEST_P(MorvaloWarpAhead, LinesComputedAheadAtOneAndEightThreadsGiveTheStepByStepWarp) {
    const int f = GetParam();
    const int seed = 5 + 7 * f;
    const double d = 1 + f % 3;
    SCOPED_TRACE(testing::Message() << "formula " << f << " combiner " << d);
    auto run = [&](bool step_by_step) {
        return warp_run(*this, w, f, d, seed, step_by_step, seed * 37 % 1402 + 1, nullptr);
    };
    const WarpResult want = run(true);
    ASSERT_FALSE(want.at_yield.empty());
    EXPECT_TRUE(test_support::same_picture([&] { return run(false); }) == want);
}

INSTANTIATE_TEST_SUITE_P(Formulas, MorvaloWarpAhead, ::testing::Range(1, 14),
                         [](const ::testing::TestParamInfo<int>& info) { return "formula" + std::to_string(info.param); });

// A handler at a yield changes what the lines computed ahead were computed for: in
// the middle of a group (lines 0..63 of pass 1), with the next on the pool, or in
// pass 2. The rest of the warp is the step-by-step one.
namespace {
struct InputChange {
    const char* name;
    int f;
    double d;
    long yield;
    std::function<void(Form1&)> change;
};
void PrintTo(const InputChange& k, std::ostream* os) { *os << k.name; }
const InputChange kInputChanges[] = {
    {"half-swing", 1, 1, 40, [](Form1& w) { w.r2 += 17; }},
    {"phase", 4, 1, 40, [](Form1& w) { w.fi2 += 1; }},
    {"formula 2 to 3", 2, 1, 300, [](Form1& w) { w.f = 3; }},
    {"a draw under formula 3", 3, 1, 40, [](Form1&) { rt::rnd(); }},
    {"carried d1 under combiner 2", 1, 2, 100, [](Form1& w) { w.d1 = 77; }},
    {"the column back", 6, 1, 40, [](Form1& w) { w.i = 5; }},
    {"a centre in pass 2", 12, 1, 900, [](Form1& w) { w.i1 = 400; }},
    {"a divisor in pass 2", 13, 3, 1000, [](Form1& w) { w.bb7 = 3; }},
    {"the width", 1, 1, 40, [](Form1& w) { w.sir = 700; }},
    {"no rows", 3, 1, 40, [](Form1& w) { w.vis = -1; }},
    {"a nested warp", 2, 1, 40, [](Form1& w) { w.Command7_Click(); }},
    // A warp of no lines: only the picture the lines read differs afterwards.
    {"a copy into the source", 7, 1, 40,
     [](Form1& w) {
         const std::vector<double> fields = warp_fields(w);
         w.sir = -1;
         w.vis = -1;
         w.run_warp_passes();
         w.sir = 800;
         w.vis = 600;
         w.i = fields[20], w.j = fields[21], w.cikel = fields[22];
     }},
};
}  // namespace

// One row per change and thread count, so the rows run side by side and the
// sanitizer build can run the eight-thread rows alone (one thread has no race).
class MorvaloWarpChange : public MorvaloWarp,
                          public ::testing::WithParamInterface<std::tuple<InputChange, int>> {};

TEST_P(MorvaloWarpChange, AtAYieldGivesTheStepByStepWarp) {
    const auto& [k, threads] = GetParam();
    auto run = [&](bool step_by_step) {
        return warp_run(*this, w, k.f, k.d, 11, step_by_step, k.yield, [&] { k.change(w); });
    };
    const WarpResult want = run(true);
    ASSERT_FALSE(want.at_yield.empty());
    rt::set_pool_threads(threads);
    EXPECT_TRUE(run(false) == want) << threads << " threads";
    rt::set_pool_threads(0);
}

INSTANTIATE_TEST_SUITE_P(Changes, MorvaloWarpChange,
                         ::testing::Combine(::testing::ValuesIn(kInputChanges), ::testing::Values(1, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<InputChange, int>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             for (char& c : name)
                                 if (c == ' ' || c == '-') c = '_';
                             return name + "_at_" + std::to_string(std::get<1>(info.param)) + "_threads";
                         });
