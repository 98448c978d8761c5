#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "frame_test_support.h"
#include "orbit_test_support.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "platform/lanes.h"
#include "programs/glyphora/glyphora.h"
#include "threads_and_lanes.h"

using glyphora::Form1;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long kBlack = 0;
constexpr long kWhite = rt::rgb(255, 255, 255);
constexpr long kMarker = rt::rgb(1, 2, 3);

class Glyphora : public frame_test::FrameTest {
protected:
    // A window that has drawn its first picture from `text`.
    std::unique_ptr<Form1> opened(const std::string& text) {
        dialogs.answers.push_back(text);
        auto w = std::make_unique<Form1>();
        w->Form_Load();
        return w;
    }
    // The hash of the picture of `text` drawn in `mode`, headless.
    uint64_t picture_in_mode(const char* text, int mode) {
        Form1 w;
        w.set_size(700, 525);
        w.canvas.fill_style = rt::FillStyle::Solid;
        dialogs.answers = {text};
        w.ask_seed_text();
        w.make_ramp_palette();
        w.draw_pattern_in_mode(mode);
        return frame_test::picture_hash(w.canvas);
    }
    rt::doubles::ScriptedDialogs dialogs;
};

// A window set up for one position at a time: the palette entries are chosen
// so that ret = grt = blt = 50 pi, which puts P 150 pixels straight above the
// position, in the grey (157, 157, 157).
std::unique_ptr<Form1> single_position(int mode) {
    auto w = std::make_unique<Form1>();
    w->set_size(700, 525);
    for (auto& entry : w->orbit_palette) {
        entry[1] = 25 * kPi;
        entry[2] = 25 * kPi;
        entry[3] = 50 * kPi;
    }
    w->canvas.fill_style = rt::FillStyle::Solid;
    w->canvas.fill_color = kMarker;
    w->canvas.set_back_color(kBlack);
    w->nac = mode;
    w->rr = 10;
    w->fr = 1;
    w->r = kPi / 2;
    w->fit = kPi / 2;
    w->fi1 = 0.25;
    w->barva = 5;
    w->i = 300;
    w->j = 400;
    return w;
}
constexpr long kGrey = rt::rgb(157, 157, 157);

}  // namespace

TEST_F(Glyphora, OpensBlackAsksTheTextAndDrawsACaptionedPicture) {
    auto w = opened("orvik");
    EXPECT_EQ(w->form.widget()->windowTitle().toStdString(), "glyphora");
    frame_test::expect_buttons({{w->Command3, "save on C:\\ridor", {616, 600, 113, 17}},
                                {w->Command5, "repeat", {656, 576, 73, 17}},
                                {w->Command2, "exit", {696, 624, 33, 17}}});
    EXPECT_EQ(w->Picture1->geometry(), QRect(32, 24, 700, 525));
    for (rt::PictureView* v : w->form.views()) EXPECT_NE(&v->picture(), &w->save_copy);
    EXPECT_TRUE(std::filesystem::is_directory(ridor_file("")));

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].prompt, "ENTER YOUR NAME OR ANY TEXT (max 100 chr)\rprogram is case sensitive");
    EXPECT_EQ(dialogs.asked[0].x_twips, 800);
    EXPECT_EQ(dialogs.asked[0].y_twips, 5000);
    EXPECT_EQ(w->t, "orvik");
    EXPECT_EQ(w->imeslike, "T20260201090503");
    EXPECT_GE(w->nac, 1);
    EXPECT_LE(w->nac, 18);

    // the window black with a white "*" in its corner
    const rt::Picture& window = w->form.surface();
    EXPECT_EQ(frame_test::pixel(window, 600, 300), kBlack);
    EXPECT_GT(orbit_test::count_colour(window, kWhite, 0, 20), 0);
    // the caption: black text and its white copy one pixel lower right
    EXPECT_GT(orbit_test::count_colour(w->canvas, kWhite, 491, 515), 30);
    EXPECT_GT(frame_test::colours_of(w->canvas).size(), 20u) << "a flat picture";
}

TEST_F(Glyphora, TheSeedOfATextIsItsLengthTimesItsCodesPlusLength) {
    struct Case {
        const char* text;
        double seed;
        int length;
    };
    const Case cases[] = {
        {"", 4396645, 0},        {"a", 4396743, 1},       {"A", 4396711, 1},
        {"ab", 4397043, 2},      {"ba", 4397043, 2},      {"\u010d", 4396878, 1},
        {"c\u030c", 4396878, 1}, {"\u20ac", 4396774, 1},  {"\u30a2", 4396709, 1},
    };
    Form1 w;
    for (const Case& c : cases) {
        dialogs.answers = {c.text};
        w.ask_seed_text();
        EXPECT_EQ(w.seed, c.seed) << c.text;
        EXPECT_EQ(w.dolz, c.length) << c.text;
        // the generator starts afresh from the seed
        rt::Random twin;
        twin.randomize(c.seed);
        EXPECT_EQ(rt::rnd(), twin.rnd()) << c.text;
    }
    EXPECT_EQ(w.text_codes[1], 63);  // the last text's character is not on the code page
}

TEST_F(Glyphora, ATextOfMoreThanAHundredCharactersIsAskedAgain) {
    const std::string hundred(100, 'x');
    Form1 w;
    dialogs.answers = {hundred + "y", std::string(99, 'x') + "\u010d\u010d", hundred};
    w.ask_seed_text();
    EXPECT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(w.t, hundred);
    EXPECT_EQ(w.seed, 4396645 + 100.0 * 100 * (120 + 100));
}

TEST_F(Glyphora, TheSameTextGivesTheSamePictureAndItsLettersInAnyOrderTooAboveTheCaption) {
    auto ab = opened("ab");
    const uint64_t whole = frame_test::picture_hash(ab->canvas);
    const uint64_t above = orbit_test::rows_hash(ab->canvas, 489);
    auto ba = opened("ba");
    EXPECT_EQ(orbit_test::rows_hash(ba->canvas, 489), above);
    EXPECT_NE(frame_test::picture_hash(ba->canvas), whole);  // the caption differs
    dialogs.answers = {"ab"};
    ba->Command5_Click();
    EXPECT_EQ(frame_test::picture_hash(ba->canvas), whole);
    dialogs.answers = {"abc"};
    ba->Command5_Click();
    EXPECT_NE(orbit_test::rows_hash(ba->canvas, 489), above);
}

TEST_F(Glyphora, RampChannelsClimbAndWrapToOne) {
    Form1 w;
    w.re = 255;
    w.gr = 10;
    w.bl = 254;
    w.ramp_from(1.4, 0.5, 1.0);
    struct Case {
        int entry, channel;
        double value;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 2.4}, {2, 1, 3.8}, {0, 2, 10.5}, {489, 2, 255}, {490, 2, 1}, {601, 2, 56.5},
                          {0, 3, 255}, {1, 3, 1}};
    for (const Case& c : cases) EXPECT_NEAR(w.orbit_palette[c.entry][c.channel], c.value, 1e-9) << c.entry;
    for (int k = 602; k <= 610; ++k) EXPECT_EQ(w.orbit_palette[k][1], 0);
}

TEST_F(Glyphora, EachModeDrawsItsFigureAndTakesItsDrawsPerPosition) {
    struct Case {
        int mode;
        int draws;                 // generator draws per position
        int dx, dy;                // a pixel relative to P = (300, 250)
        long expected;             // its colour after one position (kMarker: the old fill colour)
        long fill_after;           // the canvas's fill colour afterwards
    };
    const Case cases[] = {
        {1, 0, 0, 150, kGrey, kMarker},  {2, 0, 0, 0, kMarker, kMarker},    {2, 0, 1, 0, kGrey, kMarker},
        {3, 0, 0, 150, kGrey, kMarker},  {4, 0, 0, 0, kBlack, kBlack},      {4, 0, 0, -10, kGrey, kBlack},
        {5, 0, 0, 0, kGrey, kGrey},      {6, 1, 0, 0, kBlack, kBlack},      {7, 1, 0, 0, kGrey, kGrey},
        {8, 1, 0, 0, kBlack, kGrey},     {9, 40, 0, 150, kBlack, kMarker},  {10, 40, 0, 150, kBlack, kGrey},
        {11, 40, 0, 150, kBlack, kMarker}, {12, 0, 0, 75, kGrey, kMarker},  {13, 0, 0, 0, kGrey, kMarker},
        {14, 0, 0, 120, kGrey, kMarker}, {15, 1, 0, 150, kBlack, kMarker}, {16, 0, 20, 20, kMarker, kMarker},
        {16, 0, 0, 20, kGrey, kMarker},  {17, 0, 0, 0, kGrey, kMarker},     {18, 20, 0, 0, kGrey, kMarker},
    };
    for (const Case& c : cases) {
        auto w = single_position(c.mode);
        rt::rng().reset();
        rt::randomize(11);
        rt::Random twin;
        twin.randomize(11);
        for (int k = 0; k < c.draws; ++k) twin.rnd();
        w->plot_pixel_by_mode();
        EXPECT_EQ(frame_test::pixel(w->canvas, 300 + c.dx, 250 + c.dy), c.expected) << "mode " << c.mode;
        EXPECT_EQ(w->canvas.fill_color, c.fill_after) << "mode " << c.mode;
        EXPECT_EQ(rt::rnd(), twin.rnd()) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(w->rr, 10.001) << "mode " << c.mode;
        EXPECT_GT(orbit_test::count_colour(w->canvas, kGrey), 0) << "mode " << c.mode;
    }
}

TEST_F(Glyphora, WalksDrawCirclesOnlyWhereTheCanvasIsBlack) {
    for (int mode : {10, 11}) {
        auto w = single_position(mode);
        w->canvas.set_back_color(kWhite);
        w->plot_pixel_by_mode();
        EXPECT_EQ(orbit_test::count_colour(w->canvas, kGrey), 0) << mode;
        // outside the canvas reads no colour, which is not black
        w->canvas.set_back_color(kBlack);
        w->j = 900;
        w->plot_pixel_by_mode();
        EXPECT_EQ(orbit_test::count_colour(w->canvas, kGrey), 0) << mode;
    }
}

// A line whose run counts past 32 bits is drawn as the canvas draws it: mode
// 12's line from the position to P, with P 150 units off at an angle of one
// radian and the canvas stretched along x, so that both ends lie past a billion
// pixels, one each side, and the line crosses the canvas.
TEST_F(Glyphora, ALineTooLongForThirtyTwoBitsIsTheCanvasLine) {
    auto w = single_position(12);
    for (auto& entry : w->orbit_palette) entry[1] = entry[2] = 25, entry[3] = 50;  // ret = grt = blt = 50
    const double px = 300 + 150 * std::sin(1.0), py = 400 + 150 * std::cos(1.0);
    auto scaled = [&](rt::Picture& p) { p.set_scale((300 + px) / 2 - 350e-8, 0, 700e-8, 525); };
    scaled(w->canvas);
    w->plot_pixel_by_mode();
    rt::Picture twin(700, 525, false);
    twin.set_back_color(kBlack);
    scaled(twin);
    const rt::Picture::LineRun run = twin.raster().line(300, 400, px, py);
    ASSERT_GT(std::max({std::llabs(run.e), std::llabs(run.major), std::llabs(run.minor)}), INT32_MAX);
    const long grey = rt::rgb(50, 50, 50);
    twin.line(300, 400, px, py, grey);
    EXPECT_GT(orbit_test::count_colour(twin, grey), 0);
    EXPECT_EQ(frame_test::picture_hash(w->canvas), frame_test::picture_hash(twin));
}

// A walk worked out at once, in lanes or not, takes the generator's draws one
// step after another, sums them in order from P (the points it gives) and lands
// on the pixels the canvas maps each point to: across scaled and shifted maps,
// points on pixel halves, off the canvas, past 16 bits and past a billion, walks
// that pass a power of two (where a step's sum rounds) and come back, and P that
// failed.
TEST(GlyphoraWalk, PointsAndPixelsAreThoseOfTheStepByStepWalk) {
    using glyphora::kWalkSteps;
    const rt::Picture::PixelMap maps[] = {{0, 0, 1, 1}, {-50.5, 20.25, 0.75, 1.5}, {3, -7, 1e-3, 250}};
    const double starts[] = {300.5,   -0.5,  0.49999999999999994, 2.5,    -3.5,          699.25, 32767.5,
                             32760.4, 1e9 - 40, -1e9 + 30,           2e9,    1.0 / 3 + 400, 1e300, -7.75};
    rt::Random seeds;
    seeds.randomize(99);
    auto expected_pixel = [](int p) { return p >= 0 && p <= INT16_MAX ? p : -1; };
    test_support::for_each_lane_width([&] {
        int resummed = 0;  // walks whose points are not the start plus a running sum
        for (const rt::Picture::PixelMap& map : maps)
            for (const int reach : {2, 4})
                for (int n = 0; n < 400; ++n) {
                    const uint64_t from = seeds.state();
                    seeds.rnd();
                    // Every third walk from just past a pixel's half below a power of two: a
                    // sum past the power rounds onto the half, and a pixel changes if the walk
                    // comes back. Every third from the half itself, which the sums keep.
                    const int m = 5 + n % 6;
                    const double half = std::ldexp(1.0, m) - 2.5;
                    const double near_two = n % 3 == 1 ? half + std::ldexp(1.0, m - 53) : half;
                    const double u0 = n < 14 ? starts[n] : n % 3 ? near_two : (seeds.rnd() - 0.2) * 900;
                    const double v0 = n < 14 ? starts[13 - n] : n % 3 ? -near_two : (seeds.rnd() - 0.2) * 700;
                    glyphora::walk_points w;
                    ASSERT_TRUE(glyphora::walk_steps(from, rt::Real(u0), rt::Real(v0), reach, map, w));
                    resummed += !w.sums_exact;
                    rt::Random one;
                    one.set_state(from);
                    double u = u0, v = v0;
                    for (int k = 0; k < kWalkSteps; ++k) {
                        u = u + (one.below(2 * reach + 1) - reach);
                        v = v + (one.below(2 * reach + 1) - reach);
                        double wu = 0, wv = 0;
                        glyphora::walk_point(w, u0, v0, k, wu, wv);
                        ASSERT_EQ(wu, u) << k;
                        ASSERT_EQ(wv, v) << k;
                        ASSERT_EQ(w.x[k], expected_pixel(map.px(u))) << u << " " << k;
                        ASSERT_EQ(w.y[k], expected_pixel(map.py(v))) << v << " " << k;
                    }
                }
        EXPECT_GT(resummed, 0);
        glyphora::walk_points failed;
        EXPECT_FALSE(glyphora::walk_steps(1, rt::Real::fail(), rt::Real(5), 4, maps[0], failed));
    });
}

TEST_F(Glyphora, TheRadiusSwingsBetweenThreeAndTwentyFive) {
    struct Case {
        double rr, fr, rr_after, fr_after;
    };
    const Case cases[] = {{25.0, 1, 25.001, -1}, {3.0005, -1, 2.9995, 1}, {12, -1, 11.999, -1}};
    for (const Case& c : cases) {
        auto w = single_position(1);
        w->rr = c.rr;
        w->fr = c.fr;
        w->plot_pixel_by_mode();
        EXPECT_NEAR(w->rr, c.rr_after, 1e-12);
        EXPECT_EQ(w->fr, c.fr_after);
    }
}

TEST_F(Glyphora, BoxesFillWithTheColourThePreviousPictureLeft) {
    // The same text draws the same boxes in mode 16; only their insides show the
    // fill colour: black in a fresh window, the last colour after a mode-5 picture.
    dialogs.answers = {"x", "x", "x"};
    Form1 w;
    w.set_size(300, 200);  // a part of the scan is enough
    w.canvas.fill_style = rt::FillStyle::Solid;
    auto picture = [&](int mode) {
        w.ask_seed_text();
        w.make_ramp_palette();
        w.draw_pattern_in_mode(mode);
    };
    picture(16);
    const rt::Picture fresh = w.canvas;
    picture(5);
    const long left = w.canvas.fill_color;
    ASSERT_NE(left, kBlack);
    picture(16);
    long insides = 0, others = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 700; ++x) {
            const long a = frame_test::pixel(fresh, x, y), b = frame_test::pixel(w.canvas, x, y);
            if (a == b) continue;
            if (a == kBlack && b == left) ++insides;
            else ++others;
        }
    EXPECT_GT(insides, 10000);
    EXPECT_EQ(others, 0);
}

TEST_F(Glyphora, ArcsOfEqualAnglesLeaveTheirInsideAlone) {
    auto w = single_position(8);
    w->rr = 20;  // an ellipse of radius 100
    w->plot_pixel_by_mode();
    long inside = 0;
    for (int y = 240; y <= 260; ++y)
        for (int x = 290; x <= 310; ++x) inside += frame_test::pixel(w->canvas, x, y) != kBlack;
    EXPECT_EQ(inside, 0);
    EXPECT_GT(orbit_test::count_colour(w->canvas, kGrey), 40);
}

TEST_F(Glyphora, TheCaptionOfTheEmptyTextStartsWithBlanks) {
    auto white_at_start = [](const std::string& text) {
        Form1 w;
        w.canvas.set_back_color(kBlack);
        w.t = text;
        w.draw_text_caption();
        long white = 0;
        for (int y = 491; y <= 510; ++y)
            for (int x = 11; x <= 60; ++x) white += frame_test::pixel(w.canvas, x, y) == kWhite;
        return white;
    };
    EXPECT_GT(white_at_start("WWWWWW"), 0);
    EXPECT_EQ(white_at_start(""), 0);
}

TEST_F(Glyphora, SaveWritesTheCopyUnderThePicturesStampAndNeverAnotherPicturesFile) {
    auto w = opened("orvik");
    // saved later, named by the picture's start
    frame_test::test_time().second = 41;
    w->Command3_Click();
    frame_test::test_time().second = 3;
    const std::string file = ridor_file("T20260201090503.bmp");
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP"));
    EXPECT_EQ(saved.size(), QSize(700, 525));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w->canvas.image());
    // the mark under the canvas: two white pixels at its end, a black trail
    const rt::Picture& window = w->form.surface();
    for (const auto& [x, colour] : {std::pair{28, kBlack}, {29, kBlack}, {400, kBlack}, {729, kBlack},
                                    {730, kWhite}, {731, kWhite}, {732, kBlack}})
        EXPECT_EQ(frame_test::pixel(window, x, 563), colour) << x;

    // saving the same picture again rewrites its file
    w->canvas.pset(5, 5, kWhite);
    w->Command3_Click();
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP"));
    EXPECT_EQ(rt::from_argb(saved.pixel(5, 5)), kWhite);
    EXPECT_FALSE(std::filesystem::exists(ridor_file("T20260201090503-2.bmp")));
    // another picture of the same second goes beside it
    dialogs.answers = {"other"};
    w->Command5_Click();
    w->Command3_Click();
    EXPECT_TRUE(std::filesystem::exists(ridor_file("T20260201090503-2.bmp")));
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP"));
    EXPECT_EQ(rt::from_argb(saved.pixel(5, 5)), kWhite);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Glyphora, AFailingSaveIsReportedAndTheProgramGoesOn) {
    Form1 fresh;
    fresh.Command3_Click();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"no picture yet"});
    dialogs.messages.clear();

    auto w = opened("orvik");
    // a file where the folder should be
    std::filesystem::remove_all(ridor_file(""));
    QFile blocker(QString::fromStdString(drive_c() + "/ridor"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w->Command3_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("T20260201090503"), std::string::npos) << dialogs.messages[0];
    dialogs.answers = {"again"};
    w->Command5_Click();
    EXPECT_EQ(w->t, "again");
}

TEST_F(Glyphora, ASaveWhileDrawingLeavesThePictureWhole) {
    auto plain = opened("orvik");
    const uint64_t whole = frame_test::picture_hash(plain->canvas);
    dialogs.answers = {"orvik"};
    Form1 w;
    rt::doubles::RunAtYield save(100, [&] { w.Command3_Click(); });
    w.Form_Load();
    ASSERT_TRUE(save.ran());
    EXPECT_EQ(frame_test::picture_hash(w.canvas), whole);
    EXPECT_EQ(w.j, w.vis + 1);
    // the file holds the picture as far as it had come: its last rows still black
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(ridor_file("T20260201090503.bmp")), "BMP"));
    EXPECT_NE(saved.convertToFormat(QImage::Format_RGB32), w.canvas.image());
    EXPECT_EQ(saved.pixel(350, 520) & 0xffffffu, 0u);
}

TEST_F(Glyphora, ARepeatWhileDrawingEndsTheInterruptedPictureAfterOneMoreRow) {
    // What a repeat inside the yield of row 100 leaves: the nested picture, then
    // the interrupted one's row vis + 1 with the nested state, then its caption.
    auto expected = opened("inner");
    expected->j = expected->vis + 1;
    expected->scan_row([&] { expected->plot_pixel_by_mode(); });
    expected->draw_text_caption();

    dialogs.answers = {"outer"};
    Form1 w;
    rt::doubles::RunAtYield repeat(100, [&] {
        dialogs.answers = {"inner"};
        w.Command5_Click();
    });
    w.Form_Load();
    ASSERT_TRUE(repeat.ran());
    EXPECT_EQ(w.j, w.vis + 2);
    EXPECT_EQ(w.t, "inner");
    EXPECT_TRUE(frame_test::same_pixels(w.canvas, expected->canvas));
}

TEST_F(Glyphora, ExitEndsTheProgramAtOnceWhileDrawing) { orbit_test::exit_while_drawing_ends_at_once<Form1>(); }

namespace {
struct AheadCase {
    const char* text;
    int mode;
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.text << " in mode " << c.mode; }
}  // namespace

// One row per case, so the rows run side by side.
class GlyphoraAhead : public Glyphora, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(GlyphoraAhead, OneThreadAndEightDrawTheSamePictures) {
    const AheadCase& c = GetParam();
    test_support::same_picture([&] { return picture_in_mode(c.text, c.mode); }, c.text);
}

// Formulas 15, 13 with index formula 3, and 11: columns, rows and points
// that fail; modes that read the canvas, take draws, walk, need the angle
// turned, or draw a triangle's lines worked out ahead (15's from a draw).
INSTANTIATE_TEST_SUITE_P(Cases, GlyphoraAhead,
                         ::testing::Values(AheadCase{"text62", 11}, AheadCase{"text496", 18},
                                           AheadCase{"text589", 3}, AheadCase{"orvik drevan", 10},
                                           AheadCase{"text589", 9}, AheadCase{"text62", 14},
                                           AheadCase{"text589", 15}),
                         [](const ::testing::TestParamInfo<AheadCase>& info) {
                             return "mode" + std::to_string(info.param.mode);
                         });

// The figures that take draws (the walks, the ellipses' aspects, mode 15's
// triangles, mode 18's strokes) are worked out ahead from the generator's state
// at a row's start: a draw taken at a yield moves every figure after it, on one
// thread and on eight. One row per mode that takes draws.
class GlyphoraAheadWalks : public Glyphora, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(GlyphoraAheadWalks, ADrawAtAYieldMovesTheWalksAfterIt) {
    const AheadCase& c = GetParam();
    auto picture = [&](bool draw_at_yield) {
        rt::doubles::RunAtYield draw(200, [&] {
            if (draw_at_yield) rt::rnd();
        });
        return picture_in_mode(c.text, c.mode);
    };
    const uint64_t drawn = test_support::same_picture([&] { return picture(true); });
    rt::set_pool_threads(8);
    EXPECT_NE(picture(false), drawn);
    rt::set_pool_threads(0);
}

INSTANTIATE_TEST_SUITE_P(Walks, GlyphoraAheadWalks,
                         ::testing::Values(AheadCase{"text62", 11}, AheadCase{"orvik drevan", 10},
                                           AheadCase{"text589", 9}, AheadCase{"text62", 15},
                                           AheadCase{"text496", 6}, AheadCase{"text589", 7},
                                           AheadCase{"text62", 8}, AheadCase{"text496", 18}),
                         [](const ::testing::TestParamInfo<AheadCase>& info) {
                             return "mode" + std::to_string(info.param.mode);
                         });

// Guards against accidental change: a text always gives this picture. An
// intended change of the engine or the modes updates the value.
TEST_F(Glyphora, GoldenPicture) {
    auto w = opened("orvik drevan");
    EXPECT_EQ(w->nac, 10);
    EXPECT_EQ(orbit_test::rows_hash(w->canvas, 489), 15367686052917184305u);
}
