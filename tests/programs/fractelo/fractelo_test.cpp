#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/testing/doubles.h"
#include "platform/random.h"
#include "programs/fractelo/fractelo.h"
#include "threads_and_lanes.h"

using frame_test::pixel;
using fractelo::Form1;

namespace {

class Fractelo : public frame_test::ProgramTest<Form1> {};

// The plane point under canvas pixel (px, py) in the current view.
std::pair<double, double> plane(const Form1& w, double px, double py) {
    return {(px + w.di) / w.zoomx1 - w.zoomx2, w.zoomy2 - (py + w.dj) / w.zoomy1};
}

int red(long c) { return static_cast<int>(c & 0xff); }
int green(long c) { return static_cast<int>((c >> 8) & 0xff); }
int blue(long c) { return static_cast<int>((c >> 16) & 0xff); }
double mod255(double v) { return rt::Mod(v, 255).v; }

// The render as the window's fields give it, escape after escape and colour after
// colour, one point at a time; `at_column_100` (if any) runs after column 100 took
// its cr, as a handler at that column's yield would.
rt::Picture pixel_by_pixel(Form1& w, const std::function<void(Form1&)>& at_column_100 = nullptr) {
    fractelo::Colouring colouring;
    rt::Picture want(w.canvas.outer_width(), w.canvas.outer_height(), false);
    fractelo::Channels channel;
    for (double px = 0; px <= w.wid; ++px) {
        const double cr = (px + w.di) / w.zoomx1 - w.zoomx2;
        if (px == 100 && at_column_100) at_column_100(w);
        colouring.prepare(w.colouring_factors());
        for (double py = 0; py <= w.hei; ++py) {
            colouring.colour(fractelo::iterate(cr, w.zoomy2 - (py + w.dj) / w.zoomy1), channel);
            want.pset(px, py, static_cast<long>(rt::RGB(channel.red.value, channel.green.value, channel.blue.value).v));
        }
    }
    return want;
}

}  // namespace

TEST_F(Fractelo, StartUpDrawsTheFullViewSignedWithItsStatusLine) {
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "Form1");
    EXPECT_EQ(w.Command4->geometry(), QRect(176, 16, 105, 17));
    EXPECT_EQ(w.Picture1->geometry(), QRect(48, 48, 800, 600));
    EXPECT_TRUE(std::filesystem::is_directory(ridor_file("")));
    EXPECT_EQ(w.zoomx1, 200);
    EXPECT_EQ(w.zoomy1, 150);
    EXPECT_GE(w.b, 1);
    EXPECT_LE(w.b, 9);
    for (double m : {w.m1, w.m2, w.m3}) {
        EXPECT_GE(m, 150);
        EXPECT_LE(m, 304);
    }
    // (0, 0) shows c = (-2, 2) and stops at 3; (400, 300) is c = 0, inside.
    const auto [cr0, ci0] = plane(w, 0, 0);
    EXPECT_EQ(cr0, -2);
    EXPECT_EQ(ci0, 2);
    EXPECT_EQ(fractelo::iterate(cr0, ci0).n, 3);
    const auto [cr1, ci1] = plane(w, 400, 300);
    EXPECT_EQ(fractelo::iterate(cr1, ci1).n, 200);
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    for (int y : {560, 572, 585}) EXPECT_EQ(pixel(w.canvas, 12, y), rt::rgb(255, 255, 255)) << y;
    EXPECT_NE(frame_test::colours_of(w.form.surface()).size(), 1u);  // the status line
    EXPECT_EQ(frame_test::picture_hash(w.canvas), 5275900443021371145ULL) << "golden start-up picture";
}

TEST_F(Fractelo, ModeLineSpacing) {
    EXPECT_EQ(fractelo::mode_line(4, 10), "mode =  4                    magnification  10  times");
    EXPECT_EQ(fractelo::mode_line(1, 1e15), "mode =  1                    magnification  1E+15  times");
}

TEST_F(Fractelo, AClickMovesTheClickedPointToTheCentreTenTimesLarger) {
    w.Picture1_MouseDown(1, 0, 400, 300);
    EXPECT_EQ(w.f1, 10);
    EXPECT_EQ(w.zoomx1, 2000);
    EXPECT_DOUBLE_EQ(w.zoomx2, 0.2);
    EXPECT_EQ(w.di, 0);
    EXPECT_EQ(w.dj, 0);
    for (auto [x, y] : {std::pair{123.0, 456.0}, {799.0, 0.0}, {17.0, 599.0}}) {
        const auto before = plane(w, x, y);
        w.Picture1_MouseDown(2, 0, x, y);
        const auto after = plane(w, 400, 300);
        EXPECT_NEAR(after.first, before.first, 1e-12);
        EXPECT_NEAR(after.second, before.second, 1e-12);
    }
    EXPECT_EQ(w.f1, 10000);
}

TEST_F(Fractelo, BackRedrawsTheStartUpPictureWithTheSameColouring) {
    const uint64_t start = frame_test::picture_hash(w.canvas);
    const double b = w.b;
    const float fn1 = w.fn1;
    w.Picture1_MouseDown(1, 0, 100, 100);
    EXPECT_NE(frame_test::picture_hash(w.canvas), start);
    w.Command2_Click();
    EXPECT_EQ(w.f1, 1);
    EXPECT_EQ(w.b, b);
    EXPECT_EQ(w.fn1, fn1);
    EXPECT_EQ(frame_test::picture_hash(w.canvas), start);
}

TEST_F(Fractelo, AZoomPastTheDoubleRangeIsIgnored) {
    w.zoomx1 = 1e308;
    const uint64_t before = frame_test::picture_hash(w.canvas);
    const double f1 = w.f1;
    w.Picture1_MouseDown(1, 0, 10, 10);
    EXPECT_EQ(w.zoomx1, 1e308);
    EXPECT_EQ(w.f1, f1);
    EXPECT_EQ(frame_test::picture_hash(w.canvas), before);
}

TEST_F(Fractelo, ModesTwoAndThreeSaturate) {
    // Inside the set n = 200: 200 x 1.4 = 280 -> red 280 Mod 300 = 280, drawn 255.
    w.fn1 = 1.4f;
    w.m1 = 300;
    w.m2 = 250;
    w.m3 = 290;
    w.b = 2;
    w.Command2_Click();
    const long c = pixel(w.canvas, 400, 300);
    EXPECT_EQ(red(c), 255);
    EXPECT_EQ(green(c), 30);
    EXPECT_EQ(blue(c), 255);
}

TEST_F(Fractelo, ModesSevenToNineChainThroughTheColumn) {
    w.fn1 = 3.3f;
    w.fn2 = 7.7f;
    w.fn3 = 5.1f;
    for (int mode : {7, 8, 9}) {
        w.b = mode;
        w.Command2_Click();
        for (int py = 1; py < 560; py += 7) {
            const auto [cr, ci] = plane(w, 250, py);
            const double n = fractelo::iterate(cr, ci).n;
            const long above = pixel(w.canvas, 250, py - 1), here = pixel(w.canvas, 250, py);
            const int got = mode == 7 ? red(here) : mode == 8 ? green(here) : blue(here);
            const double want = mode == 7   ? mod255((n + green(above)) * w.fn1)
                                : mode == 8 ? mod255((n + blue(above)) * w.fn2)
                                            : mod255((n + red(here)) * w.fn3);
            EXPECT_EQ(got, want) << "mode " << mode << " row " << py;
        }
    }
}

TEST_F(Fractelo, SaveWritesTheCanvasUnderTheMomentOfSaving) {
    frame_test::test_time().second = 59;
    w.Command4_Click();
    EXPECT_EQ(w.imeslike, "IMG-20260201090559.bmp");
    QImage saved;
    ASSERT_TRUE(rt::load_picture(ridor_file("IMG-20260201090559.bmp"), saved).ok);
    EXPECT_EQ(saved.size(), QSize(800, 600));
    EXPECT_EQ(static_cast<long>(saved.pixel(400, 300) & 0xffffff),
              static_cast<long>(w.canvas.get(400, 300) & 0xffffff));
}

TEST(FracteloEscape, VectorLanesGiveWhatThePointByPointLoopGives) {
    if (rt::processor_lanes() < rt::Lanes::avx2) GTEST_SKIP() << "no AVX2 here";
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // c = -2 and c = 2i meet the bound exactly (|z|^2 = 4); big, infinite and NaN
    // points overflow or fail the test at once; the rest leave at every step count.
    struct Column {
        double cr;
        std::vector<double> ci;
    };
    std::vector<Column> columns = {
        {-2, {0, 0, 1e-300, -0.0}},
        {0, {2, -2, 1, 0.5, 1e200, -1e300, inf, -inf, nan, 0}},
        {0.25, {0, 1e-9, -1e-9, 0.5}},
        {-0.75, {0.1, 0.01, 0.001, 0}},
        {nan, {0, 1}},
        {1e308, {1e308}},
        {0, {}},
        {-1.5, {0.0}},
    };
    Column sweep{-0.7435, {}};
    for (int k = 0; k < 397; ++k) sweep.ci.push_back(0.1314 + k * 1e-5);  // across the boundary
    columns.push_back(sweep);
    for (const Column& c : columns) {
        const int count = static_cast<int>(c.ci.size());
        test_support::for_each_lane_width([&] {
            std::vector<fractelo::Escape> column(count);
            fractelo::iterate_column(c.cr, c.ci.data(), count, column.data());
            for (int k = 0; k < count; ++k) {
                const fractelo::Escape one = fractelo::iterate(c.cr, c.ci[k]);
                EXPECT_EQ(column[k].n, one.n) << c.cr << " " << c.ci[k];
                EXPECT_EQ(std::memcmp(&column[k].zi, &one.zi, sizeof(double)), 0) << c.cr << " " << c.ci[k];
            }
        });
        std::set<int> steps;
        for (int k = 0; k < count; ++k) steps.insert(fractelo::iterate(c.cr, c.ci[k]).n);
        if (count > 300) { EXPECT_GT(steps.size(), 40u) << "the sweep should leave at many step counts"; }
    }
    EXPECT_EQ(fractelo::iterate(-2, 0).n, 3);  // 0, -2, 2: |z|^2 = 4 ends it
}

TEST_F(Fractelo, VectorLanesAndTheScalarLoopDrawTheSamePictures) {
    if (rt::processor_lanes() < rt::Lanes::avx2) GTEST_SKIP() << "no AVX2 here";
    // Views: the full one, one on the boundary (points leave at all step counts)
    // and one inside the set; colourings from several seeds, all nine modes.
    const std::vector<std::pair<double, double>> clicks[] = {{}, {{170, 250}, {405, 310}}, {{400, 300}, {400, 300}}};
    for (int seed = 1; seed <= 9; ++seed) {
        rt::rng().reset();
        rt::randomize(seed);
        w.draw_colouring();
        w.b = seed;  // every mode once
        const auto& view = clicks[seed % 3];
        test_support::same_picture(
            [&] {
                w.reset_view();
                for (auto [x, y] : view) w.Picture1_MouseDown(1, 0, x, y);
                if (view.empty()) w.render_mandelbrot();
                return frame_test::picture_hash(w.canvas);
            },
            "seed " + std::to_string(seed) + " view " + std::to_string(view.size()));
    }
}

TEST_F(Fractelo, OneThreadAndEightDrawTheSamePictures) {
    test_support::same_picture([&] {
        std::vector<uint64_t> seeds;
        for (int seed = 0; seed < 3; ++seed) {
            rt::rng().reset();
            rt::randomize(seed + 20);
            w.draw_colouring();
            w.b = 7 + seed;  // modes that carry a channel down the column
            w.reset_view();
            if (seed == 1) w.Picture1_MouseDown(1, 0, 170, 250);
            else w.render_mandelbrot();
            seeds.push_back(frame_test::picture_hash(w.canvas));
        }
        return seeds;
    });
}

// Every mode, with plain factors and with factors whose Mods fail at the larger step
// counts (so that some pixels keep a channel the pixel before left): the colours
// worked out ahead are those of the colouring run pixel after pixel, at 1 and 8
// threads. A row per set of factors and mode, so the rows run side by side.
namespace {
struct Factors {
    const char* name;
    float fn1, fn2, fn3;
    double m1, m2, m3;
};
void PrintTo(const Factors& k, std::ostream* os) { *os << k.name; }
}  // namespace

class FracteloColours : public Fractelo, public ::testing::WithParamInterface<std::tuple<Factors, int>> {};

TEST_P(FracteloColours, WorkedOutAheadAreThoseOfThePixelByPixelColouring) {
    const auto& [k, mode] = GetParam();
    const int above_band = static_cast<int>(w.hei) - 45;  // the signature is drawn below
    w.fn1 = k.fn1, w.fn2 = k.fn2, w.fn3 = k.fn3;
    w.m1 = k.m1, w.m2 = k.m2, w.m3 = k.m3;
    w.b = mode;
    w.reset_view();
    const QImage want = pixel_by_pixel(w).image().copy(0, 0, 800, above_band);
    const QImage drawn = test_support::same_picture([&] {
        w.reset_view();
        w.render_mandelbrot();
        return w.canvas.image().copy(0, 0, 800, above_band);
    });
    EXPECT_EQ(drawn, want);
}

INSTANTIATE_TEST_SUITE_P(Factors, FracteloColours,
                         ::testing::Combine(::testing::Values(Factors{"plain", 3.3f, 7.7f, 5.1f, 300, 250, 290},
                                                              // modes 2 and 3: green always fails
                                                              Factors{"failing", 1.5e8f, 3.3f, 4.1e7f, 300, 0, 290}),
                                            ::testing::Range(1, 11)),
                         [](const ::testing::TestParamInfo<std::tuple<Factors, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_mode" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A handler at the yield of column 100 changes one input of the render: from that
// column on the pixels are those of the pixel-by-pixel render with the change made
// there (column 100 keeps the cr its loop took before the yield), at 1 and 8 threads.
// A row per input, so the rows run side by side.
namespace {
struct Change {
    const char* name;
    void (*make)(Form1&);
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FracteloChange : public Fractelo, public ::testing::WithParamInterface<Change> {};

TEST_P(FracteloChange, AtAYieldDrawsTheColumnsFromThereAsThePixelByPixelRender) {
    const Change& change = GetParam();
    auto start = [&] {
        w.wid = 800, w.hei = 600;
        w.reset_view();
        w.fn1 = 3.3f, w.fn2 = 7.7f, w.fn3 = 5.1f;
        w.b = 7;
    };
    start();
    // Left of the narrower width, above the lower signature.
    const QImage want = pixel_by_pixel(w, change.make).image().copy(0, 0, 700, 455);
    const QImage drawn = test_support::same_picture([&] {
        start();
        {
            rt::doubles::RunAtYield at(101, [&] { change.make(w); });
            w.render_mandelbrot();
            EXPECT_TRUE(at.ran());
        }
        return w.canvas.image().copy(0, 0, 700, 455);
    });
    EXPECT_EQ(drawn, want);
    w.wid = 800, w.hei = 600;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FracteloChange,
    ::testing::Values(Change{"di", [](Form1& f) { f.di += 37; }}, Change{"dj", [](Form1& f) { f.dj -= 21; }},
                      Change{"zoomx1", [](Form1& f) { f.zoomx1 *= 1.5; }},
                      Change{"zoomx2", [](Form1& f) { f.zoomx2 = 1.7; }},
                      Change{"zoomy1", [](Form1& f) { f.zoomy1 *= 0.8; }},
                      Change{"zoomy2", [](Form1& f) { f.zoomy2 = 1.1; }}, Change{"wid", [](Form1& f) { f.wid = 700; }},
                      Change{"hei", [](Form1& f) { f.hei = 500; }}, Change{"fn2", [](Form1& f) { f.fn2 = 2.9f; }},
                      Change{"mode", [](Form1& f) { f.b = 9; }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(Fractelo, ExitEndsTheProgramDuringTheRender) {
    // Pressed while the columns ahead are out on the pool, at one thread and at eight.
    for (const int threads : {1, 8}) {
        rt::set_pool_threads(threads);
        EXPECT_EXIT(
            {
                rt::doubles::RunAtYield exit_inside(100, [&] { w.Command3->click(); });
                w.render_mandelbrot();
            },
            ::testing::ExitedWithCode(0), "")
            << threads << " threads";
    }
}

TEST_F(Fractelo, AZoomAtAYieldDrawsTheRestOfTheColumnsInTheNewView) {
    // The zoomed view drawn whole, then the same zoom clicked during the 100th
    // column of a render of the full view: the interrupted render goes on in the
    // new view, so from column 100 on it draws what the whole zoomed view shows.
    w.b = 3;
    test_support::same_picture([&] {
        w.reset_view();
        w.Picture1_MouseDown(1, 0, 300, 200);
        const QImage zoomed = w.canvas.image().copy(100, 0, 700, 560);
        w.reset_view();
        {
            rt::doubles::RunAtYield click(100, [&] { w.Picture1_MouseDown(1, 0, 300, 200); });
            w.render_mandelbrot();
            EXPECT_TRUE(click.ran());
        }
        const QImage interrupted = w.canvas.image().copy(100, 0, 700, 560);
        EXPECT_EQ(interrupted, zoomed);
        return interrupted;
    });
}
