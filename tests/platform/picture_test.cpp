/*
 * Tests Picture, the drawing surface: its border, reading points, rounding and colour checks in
 * pset, lines, boxes, circles and arcs under each fill style, draw width, scale modes, printing
 * text and numbers, the BMP round trip through save_bmp and load_picture, and on x86-64 whether
 * drawing leaves AVX upper state in use. Most checks count pixels of one colour in a rectangle
 * with count.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/vector_state.h"

using namespace rt;

namespace {
// Colours are longs with red in the low byte and blue in the high one; kWhite, 2^24 - 1, is the
// largest valid colour.
constexpr long kRed = 255, kGreen = 255 * 256, kBlue = 255 * 65536, kWhite = 16777215;

// Count of pixels of one colour in a rectangle (inclusive).
int count(const Picture& p, long colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    // The -1 defaults extend the rectangle to the far edge.
    if (x1 < 0) x1 = p.width() - 1;
    if (y1 < 0) y1 = p.height() - 1;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += p.point(x, y) == colour;
    return n;
}
}  // namespace

TEST(Picture, BorderSizeBackColourAndPointOutside) {
    Picture p(800, 600);
    // The default constructor keeps 4 pixels per dimension out of the drawing area, so 800 x 600
    // gives 796 x 596; passing false keeps the full size.
    EXPECT_EQ(p.width(), 796);
    EXPECT_EQ(p.height(), 596);
    EXPECT_EQ(p.point(0, 0), kDefaultBackColor);
    EXPECT_EQ(p.point(795, 595), kDefaultBackColor);
    // Any point off the drawing area, including the border, reads as -1.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {796, 0}, {0, 596}, {799, 599}, {100000, 5}})
        EXPECT_EQ(p.point(x, y), -1) << x << "," << y;
    Picture plain(40, 30, false);
    EXPECT_EQ(plain.width(), 40);
    EXPECT_EQ(plain.height(), 30);
}

TEST(Picture, PsetClipsRoundsAndIgnoresInvalidColours) {
    Picture p(20, 20, false);
    p.pset(-1, 5, kRed);
    p.pset(20, 5, kRed);
    // Far-off coordinates are dropped, not wrapped onto the picture.
    p.pset(5, 1e12, kRed);
    EXPECT_EQ(count(p, kRed), 0);
    p.pset(2.5, 3.5, kRed);  // halves to even: (2, 4)
    EXPECT_EQ(p.point(2, 4), kRed);
    // Colours below 0 or above kWhite are ignored, while 0 (black) is drawn.
    p.pset(7, 7, -5);
    p.pset(7, 7, 16777216);
    EXPECT_EQ(p.point(7, 7), kDefaultBackColor);
    p.pset(7, 7, 0);
    EXPECT_EQ(p.point(7, 7), 0);
}

// Scale units go to the nearest pixel with halves to even, as nearbyint does, on
// both sides of zero and up to the coordinate limit.
TEST(Picture, NearestPixelIsNearbyint) {
    Picture p(20, 20, false);
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 and flooring would give 1,
    // but nearbyint gives 0.
    std::vector<double> xs = {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                              999999999.5, -999999998.5, 123456.50000000001, -0.0, 3.0};
    uint32_t s = 7;
    for (int n = 0; n < 20000; ++n) {
        // A linear congruential step gives a repeatable spread of values: a third reach about
        // ±32768, the rest a thousandth of that.
        s = s * 1664525u + 1013904223u;
        xs.push_back((static_cast<int32_t>(s) / 65536.0) * (n % 3 == 0 ? 1 : 0.001));
    }
    for (const double x : xs) EXPECT_EQ(p.px(x), static_cast<int>(std::nearbyint(x))) << x;
}

TEST(Picture, LineDrawsBothEndPointsAndClips) {
    Picture p(50, 50, false);
    p.set_back_color(0);
    p.line(3, 4, 10, 4, kWhite);
    // Both end points count: x from 3 to 10 is 8 pixels.
    EXPECT_EQ(count(p, kWhite), 8);
    EXPECT_EQ(p.point(3, 4), kWhite);
    EXPECT_EQ(p.point(10, 4), kWhite);
    p.line(20, 30, 20, 20, kRed);  // reversed direction
    // y from 30 down to 20 is 11 pixels.
    EXPECT_EQ(count(p, kRed), 11);
    p.line(0, 0, 9, 9, kGreen);  // diagonal: one pixel per step
    EXPECT_EQ(count(p, kGreen), 10);
    EXPECT_EQ(p.point(9, 9), kGreen);
    // far outside end points: the visible part is drawn, quickly
    p.line(-1e7, 40, 1e7, 40, kBlue);
    EXPECT_EQ(count(p, kBlue, 0, 40, 49, 40), 50);
    // The position moves to the end point as given, even though it lies far off the picture.
    EXPECT_EQ(p.current_x, 1e7);
}

TEST(Picture, BoxAndFilledBox) {
    Picture p(30, 30, false);
    p.set_back_color(0);
    p.box(2, 2, 6, 5, kRed);
    // Top and bottom rows of 5, plus 2 side pixels on each of the 2 inner rows, make 14.
    EXPECT_EQ(count(p, kRed), 5 * 2 + 2 * 2);  // outline of a 5 x 4 box
    EXPECT_EQ(p.point(4, 3), 0);
    p.fill_style = FillStyle::Solid;
    p.fill_color = kBlue;
    // Solid fill paints the inside in fill_color; the outline keeps the draw colour.
    p.box(10, 10, 14, 13, kRed);
    EXPECT_EQ(p.point(12, 11), kBlue);
    EXPECT_EQ(p.point(10, 10), kRed);
    p.box_filled(20, 20, 22, 22, kGreen);
    EXPECT_EQ(count(p, kGreen), 9);
}

TEST(Picture, CircleAspectRadiusZeroAndFill) {
    Picture p(200, 200, false);
    p.set_back_color(0);
    // aspect below 1: radius is the horizontal semi-axis
    p.circle(100, 100, 40, kRed, 0.5);
    EXPECT_EQ(p.point(140, 100), kRed);
    EXPECT_EQ(p.point(60, 100), kRed);
    EXPECT_EQ(p.point(100, 80), kRed);
    EXPECT_EQ(p.point(100, 120), kRed);
    EXPECT_EQ(count(p, kRed, 141, 0, 199, 199), 0);
    EXPECT_EQ(count(p, kRed, 0, 0, 199, 79), 0);
    p.cls();
    // aspect above 1: radius is the vertical semi-axis
    p.circle(100, 100, 40, kRed, 2);
    EXPECT_EQ(p.point(100, 60), kRed);
    EXPECT_EQ(p.point(100, 140), kRed);
    EXPECT_EQ(p.point(120, 100), kRed);
    EXPECT_EQ(count(p, kRed, 121, 0, 199, 199), 0);
    EXPECT_EQ(count(p, kRed, 0, 0, 199, 59), 0);
    // outline is closed: every row from top to bottom has a pixel
    for (int y = 60; y <= 140; ++y) EXPECT_GT(count(p, kRed, 0, y, 199, y), 0) << y;
    p.cls();
    p.circle(50, 50, 0, kGreen);
    EXPECT_EQ(count(p, kGreen), 1);
    EXPECT_EQ(p.point(50, 50), kGreen);
    // solid fill with FillColor, outline in the draw colour; transparent leaves the inside
    p.cls();
    p.circle(100, 100, 20, kRed);
    EXPECT_EQ(p.point(100, 100), 0);
    p.fill_style = FillStyle::Solid;
    p.fill_color = kBlue;
    p.circle(100, 100, 20, kRed);
    EXPECT_EQ(p.point(100, 100), kBlue);
    // Radius 20 puts the outline at x 120, filled up to 119 and back colour at 121.
    EXPECT_EQ(p.point(119, 100), kBlue);
    EXPECT_EQ(p.point(120, 100), kRed);
    EXPECT_EQ(p.point(121, 100), 0);
    // an arc with equal angles is the whole outline
    p.cls();
    p.fill_style = FillStyle::Transparent;
    p.arc(100, 100, 30, kGreen, 1, 1);
    EXPECT_EQ(p.point(130, 100), kGreen);
    EXPECT_EQ(p.point(70, 100), kGreen);
    p.cls();
    // Angles are radians counted counter-clockwise, and y grows downward, so the first quadrant
    // reaches up to (100, 70) and nothing left of the centre.
    p.arc(100, 100, 30, kGreen, 0, 1.5707963);  // first quadrant only
    EXPECT_EQ(p.point(130, 100), kGreen);
    EXPECT_EQ(p.point(100, 70), kGreen);
    EXPECT_EQ(count(p, kGreen, 0, 0, 99, 199), 0);
}

TEST(Picture, DrawWidthClsAndBackColour) {
    Picture p(40, 40, false);
    p.set_back_color(0);
    p.draw_width = 3;
    p.line(10, 20, 30, 20, kRed);
    // Width 3 covers rows 19 to 21 around y 20; row 23 stays clear.
    EXPECT_EQ(p.point(20, 19), kRed);
    EXPECT_EQ(p.point(20, 21), kRed);
    EXPECT_EQ(p.point(20, 23), 0);
    p.current_x = 5;
    p.set_back_color(kBlue);  // setting it clears
    EXPECT_EQ(count(p, kBlue), 40 * 40);
    // Clearing also resets the position.
    EXPECT_EQ(p.current_x, 0);
}

TEST(Picture, TwipsAndUserScale) {
    Picture p(100, 100, false);
    p.set_twips();
    p.pset(15 * 10, 15 * 20, kRed);
    // pset and point both take scale units, so (150, 300) twips reads back the pixel written.
    // scale_width 1500 is the 100-pixel width at 15 twips per pixel.
    EXPECT_EQ(p.point(150, 300), kRed);
    EXPECT_DOUBLE_EQ(p.scale_width(), 1500);
    // Left -2, top 2, width 4 and height -4 put (0, 0) at the centre with y up, which is pixel
    // (50, 50) once back in pixels.
    p.set_scale(-2, 2, 4, -4);  // model coordinates, y up
    p.pset(0, 0, kGreen);
    EXPECT_EQ(p.point(0, 0), kGreen);
    p.set_pixels();
    EXPECT_EQ(p.point(50, 50), kGreen);
}

TEST(Picture, PrintDrawsTextAndMovesThePosition) {
    Picture p(300, 100, false);
    p.set_back_color(kWhite);
    p.font_size = 12;
    p.current_x = 15;
    p.current_y = 20;
    p.print("generative art");
    EXPECT_GT(count(p, 0, 15, 20, 299, 40), 30);  // black text below and right of the position
    EXPECT_EQ(count(p, 0, 0, 0, 299, 19), 0);
    EXPECT_EQ(count(p, 0, 0, 0, 14, 99), 0);
    // A plain print ends the line: x returns to 0 and y moves down.
    EXPECT_EQ(p.current_x, 0);
    EXPECT_GT(p.current_y, 30);
    const double y = p.current_y;
    // With the second argument true the position stays on the line and x advances.
    p.print("*", true);
    p.print("*", true);
    EXPECT_EQ(p.current_y, y);
    EXPECT_GT(p.current_x, 0);
}

TEST(Picture, NumbersPrintAsLinesOfText) {
    // Non-negative numbers get a leading space, negative ones a sign, and all a trailing space. No
    // zero goes before the point, and -0 prints as 0. Exponent form starts at 1e15 and below 1e-4,
    // with 15 significant digits.
    const std::pair<double, const char*> cases[] = {
        {5, " 5 "},
        {-2.5, "-2.5 "},
        {0.5, " .5 "},
        {-0.25, "-.25 "},
        {-0.0, " 0 "},
        {1000, " 1000 "},
        {1e14, " 100000000000000 "},
        {1e15, " 1E+15 "},
        {-1e15, "-1E+15 "},
        {1.5e-7, " 1.5E-07 "},
        {0.0001, " .0001 "},
        {0.00001, " 1E-05 "},
        {123456789012345678.0, " 1.23456789012346E+17 "},
        {1.0 / 3, " .333333333333333 "},
        {2.5e100, " 2.5E+100 "},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(number_text(v), text) << v;
    Picture p(300, 100, false);
    p.print_number(1e15, true);
    // The position advances by the width of the printed text.
    EXPECT_DOUBLE_EQ(p.current_x, p.text_width(" 1E+15 "));
}

TEST(Picture, ArcWithEqualAnglesIsTheWholeOutlineUnfilledUnderSolidFill) {
    struct Case {
        double angle, aspect;
    };
    for (const Case c : {Case{2, 0.4}, Case{1, 1}, Case{0, 3.2}}) {
        Picture outline(200, 200, false), arc(200, 200, false);
        outline.circle(100, 100, 50, kRed, c.aspect);  // transparent: the outline alone
        arc.fill_style = FillStyle::Solid;
        arc.fill_color = kBlue;
        arc.arc(100, 100, 50, kRed, c.angle, c.angle, c.aspect);
        // Equal angles give exactly the circle's outline, with no fill even under solid fill, and
        // leave the position at the centre.
        EXPECT_EQ(arc.image(), outline.image()) << c.angle;
        EXPECT_EQ(count(arc, kBlue), 0);
        EXPECT_EQ(arc.current_x, 100);
    }
}

TEST(Picture, BmpRoundTripIsPixelIdentical) {
    QTemporaryDir dir;
    // Maps the C: drive onto the temporary directory.
    setenv("RIDOR_DRIVE_C", dir.path().toStdString().c_str(), 1);
    Picture p(800, 600);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) p.pset(x, y, (x * 7 + y * 13) % 256 + 256 * (x % 256) + 65536 * (y % 256));
    ASSERT_TRUE(make_folder("C:\\ridor"));
    const FileResult saved = save_bmp(p, "C:\\ridor\\round.bmp");
    ASSERT_TRUE(saved.ok) << saved.error;
    QImage back;
    // The same file under a differently cased, forward-slash spelling of its path must load.
    const FileResult loaded = load_picture("c:/RIDOR/round.bmp", back);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(back.width(), 796);
    ASSERT_EQ(back.height(), 596);
    int diff = 0;
    for (int y = 0; y < 596; ++y)
        for (int x = 0; x < 796; ++x) diff += from_argb(back.pixel(x, y)) != p.point(x, y);
    EXPECT_EQ(diff, 0);
    // header: 24-bit, bottom-up, size of the drawing area
    QFile f(dir.path() + "/ridor/round.bmp");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // 14 + 40 header bytes, then 596 rows of 796 * 3 = 2388 bytes, already a multiple of 4.
    EXPECT_EQ(b.size(), 54 + 596 * ((796 * 3 + 3) & ~3));
    EXPECT_EQ(static_cast<unsigned char>(b[28]), 24);
}

#if defined(__x86_64__)
#include <cpuid.h>
// XINUSE bit 2: the upper halves of the AVX registers hold data. Left set after
// drawing, it makes every later libm call in a per-pixel loop pay a transition
// penalty.
static bool upper_state_known(unsigned& xinuse) {
    unsigned a, b, c, d;
    // Leaf 0xd, subleaf 1, EAX bit 2 reports XGETBV with ECX = 1, which reads the in-use state.
    if (!__get_cpuid_count(0xd, 1, &a, &b, &c, &d) || !(a & 4)) return false;  // no XGETBV with ECX=1
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    xinuse = lo;
    return true;
}

TEST(Picture, DrawingLeavesNoDirtyUpperVectorState) {
    unsigned xinuse = 0;
    if (!upper_state_known(xinuse)) GTEST_SKIP() << "XINUSE not readable on this processor";
    QImage dirtier(64, 64, QImage::Format_RGB32);
    auto dirty = [&] {
        dirtier.fill(0xff102030);  // known to leave the upper halves in use
        upper_state_known(xinuse);
        return (xinuse & 4) != 0;
    };
    // Without a way to dirty the state, a clean reading would prove nothing.
    if (!dirty()) GTEST_SKIP() << "this Qt build leaves the vector state clean";
    Picture p(800, 600);
    QImage img(10, 10, QImage::Format_ARGB32);
    const std::pair<const char*, std::function<void()>> ops[] = {
        {"construction", [&] { Picture q(200, 100); }},
        {"cls", [&] { p.cls(); }},
        {"back colour", [&] { p.set_back_color(255); }},
        {"print", [&] { p.print("text"); }},
        {"draw image", [&] { p.draw_image(img, 3, 3); }},
        {"resize", [&] { p.resize(700, 500); }},
        {"filled disc", [&] {
             p.fill_style = FillStyle::Solid;
             p.circle(300, 200, 90, 255);
         }},
    };
    for (const auto& [what, op] : ops) {
        // Starts each operation from a clean state, so only its own effect is measured.
        clear_vector_state();
        op();
        upper_state_known(xinuse);
        EXPECT_EQ(xinuse & 4, 0u) << what;
    }
}
#endif
